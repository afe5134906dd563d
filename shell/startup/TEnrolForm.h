#pragma once
// The first-run set-up ("注册窗口"), shown instead of the log-on while the
// database holds no administrator. It records the company (the root row
// "G001" of the company tree), creates the first administrator with every
// right, keeps the chosen input method, lets the administrator set the
// numbering and feature switches, and writes the catalogue of report
// templates. OK logs the new administrator on; closing it ends the program.

#include "shell/startup/DialogKeys.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace Ui {
class TEnrolForm;
}
class QPushButton;
namespace qz {
class TQZComboBox;
class TQZEdit;
}

namespace shell {

// One row of the template catalogue SYS_PRINT_NAME_TABLE (PRINT_TYPE "M").
struct TemplateCatalogueRow {
    QString printId;
    QString printIndex;
    QString printName;
};
// The sixteen rows the set-up writes, in their order.
const QList<TemplateCatalogueRow> &templateCatalogueRows();

// The (group, program) pairs the first administrator gets every right for:
// group 1 programs 1-7, group 2 1-7, group 3 1-6, group 4 1-6, group 5 1-2.
struct RightPair {
    int groupId = 0;
    int programId = 0;
};
QList<RightPair> administratorRightPairs();

// What the set-up window collects, already trimmed.
struct EnrolData {
    QString companyName;
    QString postcode;
    QString fax;
    QString phone;
    QString address;
    QString userId;
    QString userName;
    QString password;
};

// Writes the registration in one transaction: the company row "G001"
// (updated when it exists, else inserted; PRIOR_ID "G002", ORDER_ID 1), the
// administrator (any user of that number replaced, the password stored
// hashed) and the rights (every user's rights removed, then the 28 rows of
// the administrator, all "是"). On any failure nothing is written and the
// message for the user is returned ("单位名称注册错误" for the company row,
// "用户注册错误" for the rest, each followed on its own line by the engine's
// reason); an empty text on success.
QString RegisterEnrolment(const EnrolData &data);

// Posts the catalogue rows that are missing (by PRINT_ID), one by one, then
// writes the templates that come with the catalogue where they are missing
// (reports::seedShippedTemplates). `progress` hears the catalogue row number
// (1 to 16) as it goes. False when a row or a template could not be written;
// the rows posted before it stay.
bool WriteTemplateCatalogue(const std::function<void(int)> &progress = {});

} // namespace shell

class TEnrolForm : public shell::TKeyedDialog {
    Q_OBJECT
public:
    // FormCreate: colours, lengths and the list of input methods.
    explicit TEnrolForm(QWidget *parent = nullptr);
    ~TEnrolForm() override;

    qz::TQZEdit *companyNameEdit() const;
    qz::TQZEdit *postcodeEdit() const;
    qz::TQZEdit *faxEdit() const;
    qz::TQZEdit *phoneEdit() const;
    qz::TQZEdit *addressEdit() const;
    qz::TQZEdit *userIdEdit() const;
    qz::TQZEdit *userNameEdit() const;
    qz::TQZEdit *passwordEdit() const;
    qz::TQZEdit *confirmEdit() const;
    qz::TQZComboBox *imeBox() const;
    QPushButton *okButton() const;
    QPushButton *closeButton() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Button_OkClick();
    void Button_CloseClick();
    // The inputs in their order on the window.
    QList<qz::TQZEdit *> edits() const;

    std::unique_ptr<Ui::TEnrolForm> ui;
};

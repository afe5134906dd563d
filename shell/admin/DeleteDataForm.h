#pragma once
// The deletion of old data ("数据删除选择窗口"): empties all complaint
// records, all return-visit records, the reminders of one year, or all
// business data together with the document folder, then packs the
// database. The statements of a choice run in one transaction: either
// everything of the choice is deleted or nothing is.
//
// A business window on TQZBaseForm owned by the main window (non-modal,
// freed on close), placed and shown by its per-window component like the
// other business windows; the component tells the main window when it
// shows and closes, so that the main window opens no other window meanwhile.

#include "core/OwnedPicker.h"
#include "core/QZThread.h"
#include "shell/admin/QZPackTable.h"
#include "shell/forms/BaseForms.h"

#include <QStringList>
#include <QWidget>
#include <memory>

namespace Ui {
class TDeleteDataForm;
}
class QPushButton;
class TYearForm;
namespace qz {
class TRadioGroup;
}

class TDeleteDataForm : public TQZBaseForm {
    Q_OBJECT
public:
    // The group and program whose add right enables the choices.
    static inline const QString GroupCaption = QStringLiteral("系统管理");
    static inline const QString ProgramCaption = QStringLiteral("过时数据删除");

    explicit TDeleteDataForm(QWidget *owner = nullptr);
    ~TDeleteDataForm() override;

    qz::TRadioGroup *radioGroup() const;
    QPushButton *okButton() const;
    QPushButton *closeButton() const;
    // The year window, once it was needed (nullptr before).
    TYearForm *yearForm() const { return m_yearForm.made(); }
    qz::TQZThread &waitWindow() { return m_wait; }

    void Button_okClick();
    void Button_CloseClick();

    // The tables a choice empties, in the order they are emptied (choice 2
    // deletes only the reminders of its year).
    static QStringList tablesOfChoice(int choice);
    // Runs the deletions of a choice in one transaction on the program's
    // database; the stored files of the document and picture rows it deletes
    // stay in the document folder. False, with nothing deleted, when any
    // statement fails.
    static bool deleteChoice(int choice, int year);

    void FormCreate() override;
    void FormShow() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool loadAddRight();

    std::unique_ptr<Ui::TDeleteDataForm> ui;
    qz::TQZThread m_wait;
    TQZPackTable m_pack;
    qz::OwnedPicker<TYearForm> m_yearForm;
};

namespace shell {
// The main window's command "过时数据删除": creates the window owned by
// `owner` and shows it.
TDeleteDataForm *OpenDeleteDataForm(QWidget *owner);
} // namespace shell

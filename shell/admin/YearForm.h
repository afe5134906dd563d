#pragma once
// The year window of the old-data deletion ("删除年份输入窗口"): asks for
// the four-digit year whose reminders are deleted.

#include <QDialog>
#include <memory>

namespace Ui {
class TYearForm;
}
class QPushButton;
namespace qz {
class TQZEdit;
}

class TYearForm : public QDialog {
    Q_OBJECT
public:
    explicit TYearForm(QWidget *parent = nullptr);
    ~TYearForm() override;

    // The year typed, trimmed.
    QString year() const;

    qz::TQZEdit *yearEdit() const;
    QPushButton *okButton() const;
    QPushButton *closeButton() const;

    // "确定": refuses an empty year and one that is not four digits, each
    // with its warning and the focus back in the edit.
    void Button_okClick();

private:
    std::unique_ptr<Ui::TYearForm> ui;
};

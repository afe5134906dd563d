#pragma once
// The module-title dialog: renames the return-visit or the complaint module.
// The caller sets exactly one of DemandTitle and TruckTitle (the current
// title), shows the dialog modally and frees it. "保存" stores the trimmed
// title as the names of the module's two programs (manager window and
// statistics) and, when both were renamed, takes it into the program-wide
// captions and the main window's menu items and tool-button hint.

#include <QDialog>
#include <QString>

#include <memory>

class QPushButton;
namespace qz {
class TQZEdit;
}
namespace Ui {
class TSetTitleNameForm;
}

class TSetTitleNameForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetTitleNameForm(QWidget *owner = nullptr);
    ~TSetTitleNameForm() override;

    // The title of at most this many GBK bytes.
    static constexpr int MaxTitleBytes = 18;

    QString DemandTitle;
    QString TruckTitle;

    qz::TQZEdit *QZEdit1;
    QPushButton *Button_ok;
    QPushButton *Button_Close;

    void FormShow();
    void Button_okClick();
    void Button_CloseClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // Renames the manager (group 1) and statistics (group 2) programs of one
    // module; true when both went through.
    static bool renameModule(const QString &title, int managerProgram, int statsProgram);

    std::unique_ptr<Ui::TSetTitleNameForm> ui;
};

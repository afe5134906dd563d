#pragma once
// "部门选择窗口": picks one node of the company and department tree. The
// caller sets RootID and RootName before each show and reads DeptID and
// DeptName after OK. The tree is kept between shows while the last pick was
// the root; otherwise it is rebuilt with the root selected.

#include <QDialog>
#include <QString>

#include <memory>

class QPushButton;
class QTreeWidgetItem;
namespace qz {
class TQZTreeView;
}
namespace Ui {
class TSelectDeptForm;
}

class TSelectDeptForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectDeptForm(QWidget *owner = nullptr);
    ~TSelectDeptForm() override;

    QString RootID;
    QString RootName;
    QString DeptID;
    QString DeptName;

    qz::TQZTreeView *QZTreeView;
    QPushButton *Button_ok;
    QPushButton *Button_Close;

    void FormShow();
    void Button_okClick();
    void Button_CloseClick();
    void QZTreeViewChange(QTreeWidgetItem *node);
    void QZTreeViewDblClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setupTreeStatements();

    std::unique_ptr<Ui::TSelectDeptForm> ui;
};

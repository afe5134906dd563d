#pragma once
// The shape of the small dialogs that edit one column of a table in a grid
// and pick a row (the pick-list editor, the designer's template list): the
// grid and the edit of the value column on a cached query, and the buttons
// 增加 编辑 删除 保存 取消 全部 确定 关闭 with their function keys (F5 to F9,
// F12; F3 and, where the window says so, Enter for OK while browsing).
// Saving writes the edit's text to its column; OK needs a current row;
// closing is refused while a row is being edited.
//
// A window derives from it, builds its .ui (which names the controls as
// the members below), calls SetUpList and connects the add, edit and
// delete buttons it offers to its own handlers.

#include <QDialog>

#include <functional>

class QPushButton;
class TQZDataSource;
class TQZNDBGrid;
class TQZQuery;
namespace platform {
class UpdateSql;
}
namespace qz {
class TQZDBEdit;
}

class TQZListPickDialog : public QDialog {
    Q_OBJECT
public:
    ~TQZListPickDialog() override;

    qz::TQZDBEdit *QZDBEdit1 = nullptr;
    TQZNDBGrid *DBGrid = nullptr;
    QPushButton *button_Ok = nullptr, *button_close = nullptr, *button_add = nullptr, *button_edit = nullptr,
                *button_delete = nullptr, *button_save = nullptr, *button_cancel = nullptr, *button_All = nullptr;
    TQZQuery *Query = nullptr;
    TQZDataSource *DS = nullptr;
    platform::UpdateSql *UpdateSQL1 = nullptr;

    void button_saveClick();
    void button_cancelClick();
    void button_OkClick();
    void button_closeClick();

    void reject() override;

protected:
    explicit TQZListPickDialog(QWidget *parent);

    // Takes the controls of the window's .ui and wires the query, the data
    // source, the grid, the edit and the buttons that every such window has.
    template <typename Ui> void SetUpList(Ui *ui)
    {
        QZDBEdit1 = ui->QZDBEdit1;
        DBGrid = ui->DBGrid;
        button_Ok = ui->button_Ok;
        button_close = ui->button_close;
        button_add = ui->button_add;
        button_edit = ui->button_edit;
        button_delete = ui->button_delete;
        button_save = ui->button_save;
        button_cancel = ui->button_cancel;
        button_All = ui->button_All;
        wireList();
    }
    // Connects a button to a handler of the window, guarded.
    void onClick(QPushButton *button, std::function<void()> handler);

    bool editing() const;
    // Runs once, when the window is first shown.
    virtual void FormShow() {}
    // Follows the data source's state: OK only while adding is possible.
    virtual void DSStateChange();
    // Enter presses OK while browsing; off where a search box takes Enter.
    bool EnterPicks = true;

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void wireList();
    bool m_shown = false;
};

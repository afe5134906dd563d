#pragma once
// "报表模板标题录入编辑选择窗口": asks for the title under which the template
// designer records a template in the catalogue. The caller reads the edit's
// text after OK (result 1); "关闭[F12]" ends with result 2.

#include <QDialog>

#include <memory>

class QPushButton;
namespace qz {
class TQZEdit;
}
namespace Ui {
class TSavePrintTableForm;
}

class TSavePrintTableForm : public QDialog {
    Q_OBJECT
public:
    explicit TSavePrintTableForm(QWidget *parent = nullptr);
    ~TSavePrintTableForm() override;

    qz::TQZEdit *QZEdit1 = nullptr; // the title, at most 50 characters
    QPushButton *button_Ok = nullptr;
    QPushButton *button_close = nullptr;

    QString Title() const;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void button_OkClick();

    std::unique_ptr<Ui::TSavePrintTableForm> ui;
};

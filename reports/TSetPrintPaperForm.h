#pragma once
// "自定义纸张大小设置窗口": width and height of a user-defined paper in
// millimetres. "确定" refuses an empty width or height; "关闭" closes with 2.

#include <QDialog>
#include <memory>

namespace Ui {
class TSetPrintPaperForm;
}
namespace qz {
class TQZEdit;
}
class QPushButton;

class TSetPrintPaperForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetPrintPaperForm(QWidget *parent = nullptr);
    ~TSetPrintPaperForm() override;

    qz::TQZEdit *widthEdit() const;  // "纸张宽度"
    qz::TQZEdit *heightEdit() const; // "纸张高度"
    QPushButton *okButton() const;
    QPushButton *closeButton() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Button_OkClick();

    std::unique_ptr<Ui::TSetPrintPaperForm> ui;
};

#pragma once
// "生日字段选择设置窗口": the administrator picks the birthday column among
// the captions the caller puts into the list. The caller reads the list's
// text afterwards, whatever way the dialog ended.

#include <QDialog>
#include <memory>

namespace Ui {
class TSetClientForm;
}
class QPushButton;
namespace qz {
class TQZComboBox;
}

class TSetClientForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetClientForm(QWidget *owner = nullptr);
    ~TSetClientForm() override;

    qz::TQZComboBox *QZComboBox1; // choice only
    QPushButton *Button_ok;       // "确定", also Esc

    void FormShow();
    void Button_okClick();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    std::unique_ptr<Ui::TSetClientForm> ui;
};

#pragma once
// "事务提醒设置窗口": the current user's switch "启动事务提醒" (the reminder
// prompt at start-up). "确定" or Esc writes the switch and closes; the
// window has no close box.

#include <QDialog>
#include <memory>

class QCheckBox;
class QPushButton;
namespace Ui {
class TSetAwakeAutoIDForm;
}

class TSetAwakeAutoIDForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetAwakeAutoIDForm(QWidget *parent = nullptr);
    ~TSetAwakeAutoIDForm() override;

    QCheckBox *CheckBox1;
    QPushButton *Button1;

    void Button1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    std::unique_ptr<Ui::TSetAwakeAutoIDForm> m_ui;
};

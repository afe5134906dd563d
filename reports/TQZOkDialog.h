#pragma once
// A small question window with a 确定 button that checks the answer
// (Button_okClick ends the window with Accepted when it is good) and a 关闭
// button that cancels; Esc presses 确定, as these windows were laid out. A
// window derives from it and hands over its two buttons.

#include <QDialog>

class QPushButton;

class TQZOkDialog : public QDialog {
    Q_OBJECT
public:
    QPushButton *Button_ok = nullptr;
    QPushButton *Button_Close = nullptr;

    virtual void Button_okClick() = 0;

protected:
    explicit TQZOkDialog(QWidget *parent) : QDialog(parent) {}

    // Connects 确定 to Button_okClick and 关闭 to cancelling.
    void SetUpButtons(QPushButton *ok, QPushButton *close);
    void reject() override;
};

#pragma once
// Keeps a button disabled while the window it opened is open, and enables
// it again also when opening or running that window fails.

#include <QWidget>

namespace products {

class ButtonHold {
public:
    explicit ButtonHold(QWidget *button) : m_button(button) { m_button->setEnabled(false); }
    ~ButtonHold() { m_button->setEnabled(true); }
    ButtonHold(const ButtonHold &) = delete;
    ButtonHold &operator=(const ButtonHold &) = delete;

private:
    QWidget *m_button;
};

} // namespace products

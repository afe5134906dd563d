#pragma once
// A small dialog whose "确定" is also its cancel button: Esc presses it
// (`pressOk`); only the title bar's close button, or `cancel`, closes with
// cancel. Base of the cost price window and the type picker.

#include <QDialog>

class TOkOnEscapeDialog : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;

protected:
    // What "确定" does.
    virtual void pressOk() = 0;
    // Closes the dialog with cancel.
    void cancel();
    void reject() override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_closing = false;
};

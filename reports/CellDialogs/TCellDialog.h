#pragma once
// The frame of the designer's cell dialogs: a fixed-size dialog without the
// help button, with an OK and a Cancel button.

#include <QDialog>

#include <functional>

class QPushButton;

class TCellDialog : public QDialog {
    Q_OBJECT
public:
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;

protected:
    explicit TCellDialog(QWidget *parent) : QDialog(parent) {}

    enum class Placement { AsLaidOut, ScreenCentre };

    // After the form is built: fixes the size, takes the two buttons (OK
    // runs `onOk`, by default accepting; Cancel rejects) and places the
    // dialog.
    void SetUpCellDialog(QPushButton *ok, QPushButton *cancel, Placement placement,
                         const std::function<void()> &onOk = {});
};

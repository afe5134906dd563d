#pragma once
// Base of the page-setup dialogs. The ordinary constructor with an owner is
// refused ("不允许调用该方法"); the dialogs are made with the constructor that
// takes FromDefinition, which builds them from their form definition.

#include <QDialog>

class TLudrixForm : public QDialog {
    Q_OBJECT
public:
    struct FromDefinition {};

    // Refused: throws platform::Error "不允许调用该方法".
    explicit TLudrixForm(QWidget *owner);
    TLudrixForm(QWidget *owner, FromDefinition);
};

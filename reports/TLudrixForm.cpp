#include "reports/TLudrixForm.h"

#include "platform/data/Errors.h"

TLudrixForm::TLudrixForm(QWidget *owner) : QDialog(owner)
{
    throw platform::Error(QStringLiteral("不允许调用该方法"));
}

TLudrixForm::TLudrixForm(QWidget *owner, FromDefinition) : QDialog(owner) {}

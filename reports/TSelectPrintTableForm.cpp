#include "reports/TSelectPrintTableForm.h"

#include <QPushButton>

TSelectPrintTableForm::TSelectPrintTableForm(QWidget *owner) : QDialog(owner)
{
    Button_Excel = new QPushButton(QStringLiteral("导到Excel"), this);
    Button_Excel->setEnabled(false);
    Button_Close = new QPushButton(QStringLiteral("关闭[F12]"), this);
    QZExcel = new TQZExcel(this);
}

TSelectPrintTableForm::~TSelectPrintTableForm() = default;

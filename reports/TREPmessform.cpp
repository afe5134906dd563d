/*
 * Shows a page number in a dialog with a title but no buttons, repainting directly because a busy
 * caller may not reach the event loop.
 */
#include "reports/TREPmessform.h"

#include "ui_REPmessform.h"

TREPmessform::TREPmessform(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TREPmessform>())
{
    ui->setupUi(this);
    // No title-bar buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

TREPmessform::~TREPmessform() = default;

void TREPmessform::setPageNumber(int page)
{
    ui->Label3->setText(QString::number(page));
    if (isVisible())
        repaint();
}

QString TREPmessform::pageText() const { return ui->Label3->text(); }

/*
 * QDialog's close event itself ends in reject, so a flag raised by cancel and closeEvent separates
 * real closing from Esc.
 */
#include "products/TOkOnEscapeDialog.h"

#include <QCloseEvent>

void TOkOnEscapeDialog::cancel()
{
    m_closing = true;
    QDialog::reject();
    m_closing = false;
}

void TOkOnEscapeDialog::reject()
{
    if (m_closing)
        QDialog::reject();
    else
        pressOk();
}

void TOkOnEscapeDialog::closeEvent(QCloseEvent *event)
{
    m_closing = true;
    QDialog::closeEvent(event);
    m_closing = false;
}

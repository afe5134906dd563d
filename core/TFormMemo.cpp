/*
 * Sets up a window holding a memo and a picture control and hands both out, so the caller binds
 * them to data and chooses which one to show.
 */
#include "core/TFormMemo.h"

#include "platform/ui/DataControls.h"
#include "ui_TFormMemo.h"

#include <QGuiApplication>
#include <QScreen>

namespace qz {

TFormMemo::TFormMemo(QWidget *parent) : QDialog(parent), ui(new Ui::TFormMemo)
{
    ui->setupUi(this);
    // A dialog-style window with only its system menu, above the others.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowStaysOnTopHint);
    // The picture starts hidden, so the memo is what shows until a caller switches.
    ui->DBImage1->hide();
}

TFormMemo::~TFormMemo()
{
    delete ui;
}

platform::DbMemo *TFormMemo::DBMemo1() const
{
    return ui->DBMemo1;
}

platform::DbImage *TFormMemo::DBImage1() const
{
    return ui->DBImage1;
}

void TFormMemo::showEvent(QShowEvent *event)
{
    // Only the first show centres the window; later ones leave it where the user moved it.
    if (!m_centred) {
        m_centred = true;
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            QRect r = frameGeometry();
            r.moveCenter(screen->availableGeometry().center());
            move(r.topLeft());
        }
    }
    QDialog::showEvent(event);
}

} // namespace qz

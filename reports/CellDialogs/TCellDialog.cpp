/*
 * Finishes a cell dialog once its form is built: sets the window flags, freezes the size, wires OK
 * and Cancel, and centres the window if asked.
 */
#include "reports/CellDialogs/TCellDialog.h"

#include "reports/CellDialogs/DialogPlacement.h"

#include <QPushButton>

void TCellDialog::SetUpCellDialog(QPushButton *ok, QPushButton *cancel, Placement placement,
                                  const std::function<void()> &onOk)
{
    setWindowFlags((windowFlags() | Qt::Dialog) & ~Qt::WindowContextHelpButtonHint);
    setFixedSize(sizeHint());
    OkButton = ok;
    CancelButton = cancel;
    // A given onOk replaces accept(), so that handler has to close the dialog itself.
    if (onOk)
        connect(OkButton, &QPushButton::clicked, this, onOk);
    else
        connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    if (placement == Placement::ScreenCentre)
        qz::centerOnScreen(this);
}

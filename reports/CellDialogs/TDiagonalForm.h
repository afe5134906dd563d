#pragma once
// The diagonal lines of the selected cells. It always starts with every box
// clear, so OK without a tick removes the diagonals.

#include "reports/CellDialogs/TCellDialog.h"

class QCheckBox;
class QPushButton;
namespace Ui {
class TDiagonalForm;
}

class TDiagonalForm : public TCellDialog {
    Q_OBJECT
public:
    explicit TDiagonalForm(QWidget *parent = nullptr);
    ~TDiagonalForm() override;

    QCheckBox *LeftDiagonal1 = nullptr;
    QCheckBox *LeftDiagonal2 = nullptr;
    QCheckBox *LeftDiagonal3 = nullptr;
    QCheckBox *RightDiagonal1 = nullptr;
    QCheckBox *RightDiagonal2 = nullptr;
    QCheckBox *RightDiagonal3 = nullptr;

    // The ticked lines as the cell's diagonal bits: 1, 2, 4 for the left
    // lines, 256, 512, 1024 for the right ones.
    int DiagonalBits() const;

private:
    Ui::TDiagonalForm *ui;
};

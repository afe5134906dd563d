#pragma once
// The borders of the selected cells: a shown flag and a width (1 or 2) for
// each side. "添加全部" ticks all four sides, "取消全部" clears them; the
// widths stay as they are. The designer sets the controls from the current
// cell before showing it.

#include "reports/CellDialogs/TCellDialog.h"

class QCheckBox;
class QPushButton;
class QSpinBox;
namespace Ui {
class TBorderForm;
}

class TBorderForm : public TCellDialog {
    Q_OBJECT
public:
    explicit TBorderForm(QWidget *parent = nullptr);
    ~TBorderForm() override;

    QCheckBox *LeftLine = nullptr;
    QCheckBox *TopLine = nullptr;
    QCheckBox *RightLine = nullptr;
    QCheckBox *BottomLine = nullptr;
    QSpinBox *SpinEdit1 = nullptr; // left width
    QSpinBox *SpinEdit2 = nullptr; // top width
    QSpinBox *SpinEdit3 = nullptr; // right width
    QSpinBox *SpinEdit4 = nullptr; // bottom width
    QPushButton *AddAllButton = nullptr;
    QPushButton *ClearAllButton = nullptr;

private:
    void setAll(bool shown);

    Ui::TBorderForm *ui;
};

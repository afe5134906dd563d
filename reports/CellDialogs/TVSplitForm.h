#pragma once
// How many columns the selected cell is split into (2 to 50).

#include "reports/CellDialogs/TCellDialog.h"

class QPushButton;
class QSpinBox;
namespace Ui {
class TVSplitForm;
}

class TVSplitForm : public TCellDialog {
    Q_OBJECT
public:
    explicit TVSplitForm(QWidget *parent = nullptr);
    ~TVSplitForm() override;

    QSpinBox *VSplitCount = nullptr; // starts at 2

    int SplitCount() const;

private:
    Ui::TVSplitForm *ui;
};

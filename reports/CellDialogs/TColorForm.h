#pragma once
// The text and fill colours of the selected cells, chosen in the colour
// dialog and shown on a sample panel before OK. The sample starts white
// with the default text colour.

#include "reports/CellDialogs/TCellDialog.h"

#include <cstdint>

class QLabel;
class QPushButton;
namespace Ui {
class TColorForm;
}

class TColorForm : public TCellDialog {
    Q_OBJECT
public:
    explicit TColorForm(QWidget *parent = nullptr);
    ~TColorForm() override;

    QLabel *Panel1 = nullptr; // the sample, text "颜色设置"
    QPushButton *ForeColorButton = nullptr; // "前景色"
    QPushButton *BackColorButton = nullptr; // "背景色"

    // The sample's colours as Windows RGB values (0x00BBGGRR).
    std::uint32_t TextColor() const;
    std::uint32_t BackColor() const;
    void SetTextColor(std::uint32_t color);
    void SetBackColor(std::uint32_t color);

private:
    void pick(bool text);

    Ui::TColorForm *ui;
};

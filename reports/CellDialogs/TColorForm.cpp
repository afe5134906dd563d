/*
 * Keeps the chosen text and fill colours in the sample panel's palette alone: the setters write
 * them there, the getters read them back, and each button runs pick() to change one of the two.
 */
#include "reports/CellDialogs/TColorForm.h"

#include "core/Color.h"
#include "platform/ui/DialogPresenter.h"

#include "ui_TColorForm.h"

TColorForm::TColorForm(QWidget *parent) : TCellDialog(parent), ui(new Ui::TColorForm)
{
    ui->setupUi(this);
    Panel1 = ui->Panel1;
    ForeColorButton = ui->ForeColorButton;
    BackColorButton = ui->BackColorButton;
    SetBackColor(0xFFFFFF);
    SetTextColor(0x000000);
    connect(ForeColorButton, &QPushButton::clicked, this, [this] { pick(true); });
    connect(BackColorButton, &QPushButton::clicked, this, [this] { pick(false); });
    SetUpCellDialog(ui->OkButton, ui->CancelButton, Placement::ScreenCentre);
}

TColorForm::~TColorForm()
{
    delete ui;
}

std::uint32_t TColorForm::TextColor() const
{
    return qz::colorToBgr(Panel1->palette().color(QPalette::WindowText));
}

std::uint32_t TColorForm::BackColor() const
{
    return qz::colorToBgr(Panel1->palette().color(QPalette::Window));
}

void TColorForm::SetTextColor(std::uint32_t color)
{
    // The palette is copied, changed in one role and set back as a whole, so the fill colour set
    // earlier survives a change of the text colour.
    QPalette pal = Panel1->palette();
    pal.setColor(QPalette::WindowText, qz::colorFromBgr(color));
    Panel1->setPalette(pal);
}

void TColorForm::SetBackColor(std::uint32_t color)
{
    QPalette pal = Panel1->palette();
    pal.setColor(QPalette::Window, qz::colorFromBgr(color));
    Panel1->setPalette(pal);
}

void TColorForm::pick(bool text)
{
    // Seeds the colour dialog with the colour now on the sample; a false result returns before
    // either setter, which leaves the sample as it was.
    QColor color = qz::colorFromBgr(text ? TextColor() : BackColor());
    if (!platform::DialogPresenter::current().chooseColor(color, this))
        return;
    if (text)
        SetTextColor(qz::colorToBgr(color));
    else
        SetBackColor(qz::colorToBgr(color));
}

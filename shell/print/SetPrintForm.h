#pragma once
// The margin dialog of the print preview: top and left margins typed in
// millimetres, bottom and right following from the totals handed over
// (bottom = vertical total - top, right = horizontal total - left).

#include <QDialog>

namespace Ui {
class SetPrintForm;
}

class TSetPrintForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetPrintForm(QWidget *parent = nullptr);
    ~TSetPrintForm() override;

    // In: the report's margins and the two totals; out (after OK): the
    // entered margins, whole millimetres.
    double TopMargin = 0;
    double BottomMargin = 0;
    double LeftMargin = 0;
    double RightMargin = 0;
    int VerticalMarginTotal = 0;
    int HorizontalMarginTotal = 0;

    // Shows the four margins in the edits and puts the focus on the top edit.
    void showMargins();

private:
    void topChanged(const QString &text);
    void leftChanged(const QString &text);
    void confirm();
    bool refuse(const QString &message, QWidget *focus);

    Ui::SetPrintForm *ui;
};

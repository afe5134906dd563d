#pragma once
// "产品配件销售明细窗口": the accessory lines behind one row of the accessory
// sales totals, read-only, with the links of the current line: its sale
// card, the sale's documents and the member card.

#include "records/TQZDrillDownForm.h"

class TShowClientAdjunctForm : public records::TQZDrillDownForm {
    Q_OBJECT
public:
    explicit TShowClientAdjunctForm(QWidget *owner = nullptr);

    QString &LinesSQL = ListSQL;
    QPushButton *SpeedButton4, *SpeedButton2, *SpeedButton3;

    void FormCreate() override;
    void LoadLines() { LoadList(); }
    void SpeedButton4Click();
    void SpeedButton2Click();
    void SpeedButton3Click();

private:
    qz::TFieldsDataArrayPtr m_fields;
};

#pragma once
// "产品销售收款明细窗口": the payments behind one row of the payment
// statistics, read-only (unverified rows coloured as in the payment
// windows), with the links of the current payment: its sale card, the
// sale's documents, the member card and the member's reminders.

#include "records/TQZDrillDownForm.h"

class TShowClientPayMoneyForm : public records::TQZDrillDownForm {
    Q_OBJECT
public:
    explicit TShowClientPayMoneyForm(QWidget *owner = nullptr);

    QPushButton *ButtonSale, *ButtonFile, *ButtonClient, *ButtonAwake;

    void FormCreate() override;
    void ButtonSaleClick();
    void ButtonFileClick();
    void ButtonClientClick();
    void ButtonAwakeClick();

private:
    QString rowText(const char *field) const;
    qz::TFieldsDataArrayPtr m_fields;
};

#pragma once
// "产品销售明细窗口": the sales behind one row of the sales statistics,
// read-only, with the links of the current sale: its accessory lines, its
// payments (payments may be entered and verified there; the listed sale
// shows the new paid and unpaid amounts), its documents, the member card
// and the member's reminders.

#include "records/TQZDrillDownForm.h"

class TSelectClientSellMneyEditForm;
namespace platform {
class Query;
}

class TShowClientEndproductForm : public records::TQZDrillDownForm {
    Q_OBJECT
public:
    explicit TShowClientEndproductForm(QWidget *owner = nullptr);
    ~TShowClientEndproductForm() override;

    TSelectClientSellMneyEditForm *PaymentDialog = nullptr; // created on first use
    platform::Query *QyEndProductType;
    QPushButton *ButtonAdjunct, *ButtonPay, *ButtonFile, *ButtonClient, *ButtonAwake;

    void FormCreate() override;
    void ButtonAdjunctClick();
    void ButtonPayClick();
    void ButtonFileClick();
    void ButtonClientClick();
    void ButtonAwakeClick();

private:
    QString rowText(const char *field) const;
    qz::TFieldsDataArrayPtr m_fields;
};

#pragma once
// "产品销售数据统计报表窗口": sales totals by product, by member or by
// salesperson, narrowed by the product-type tree and the find dialog; the
// banded reports RepSumMoney, RepSumClient and RepSumEmployee; the
// drill-down to the sales behind the current row.

#include "records/TQZStatsForm.h"
#include "sales/SaleStatsPickers.h"

class TShowClientEndproductForm;

class TClientSellQueryForm : public records::TQZStatsForm {
    Q_OBJECT
public:
    explicit TClientSellQueryForm(QWidget *owner = nullptr);
    ~TClientSellQueryForm() override;

    TQZQuery *QySumClient = nullptr;
    TQZQuery *QySumEmployee = nullptr;
    TShowClientEndproductForm *ShowList = nullptr; // created on first use, kept
    qz::TFieldsDataArrayPtr FindFields;

    void FormCreate() override;
    void SpeedButton4Click() override;
    void FindFormDialogPopupWindow(QString &value, QString &id, QString &fieldName) override;

protected:
    void PrepareGroupings() override;

private:
    sales::SaleStatsPickers m_pickers;
};

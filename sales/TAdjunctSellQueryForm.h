#pragma once
// "产品配件销售资料查询窗口": the accessory lines of sales with their sale's
// date, product and member, within a node of the accessory type tree and
// the accessory find, in a chosen order; links to the sale card, the sale's
// documents and the member card; the template print.

#include "records/TQZStatsForm.h"
#include "sales/SaleStatsPickers.h"

class TAdjunctSellQueryForm : public records::TQZStatsForm {
    Q_OBJECT
public:
    explicit TAdjunctSellQueryForm(QWidget *owner = nullptr);

    qz::TFieldsDataArrayPtr FindFields;

    void FormCreate() override;
    void button_printClick() override;
    void FindFormDialogPopupWindow(QString &value, QString &id, QString &fieldName) override;
    void SpeedButton4Click() override;
    void SpeedButton2Click();
    void SpeedButton3Click();

protected:
    // The order is asked by each loading of the list while none is set (a
    // cancelled question comes again at the next node or find), not at the
    // show or the find themselves; once chosen it stays.
    void AskOrderAtShow() override {}
    void RunGrouping(int index) override;

private:
    sales::SaleStatsPickers m_pickers;
};

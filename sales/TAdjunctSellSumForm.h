#pragma once
// "产品配件销售资料统计报表窗口": accessory sales totals over the accessory
// type tree, either one row per type of the chosen node and of each child's
// subtree (built under the wait window into rows held in memory) or one row
// per accessory name; the find with its member sub-selects; the drill-down
// to the lines behind a row; the two template prints.

#include "records/TQZStatsForm.h"
#include "sales/SaleStatsPickers.h"

namespace platform {
class Query;
}
namespace qz {
class TQZThread;
}

class TAdjunctSellSumForm : public records::TQZStatsForm {
    Q_OBJECT
public:
    explicit TAdjunctSellSumForm(QWidget *owner = nullptr);

    TQZQuery *QyTypeSum;          // the totals by type, in memory
    platform::Query *QyAdjunctType;
    qz::TQZThread *QZThread1;
    qz::TFieldsDataArrayPtr FindFields;

    void FormCreate() override;
    void SpeedButton4Click() override;
    void button_printClick() override;
    void FindFormDialogPopupWindow(QString &value, QString &id, QString &fieldName) override;
    // The totals by type of the selected node.
    void BuildTypeSums();

protected:
    void RunGrouping(int index) override;
    void OpenCancelled() override;

private:
    void openTypeSums();
    // `withoutJoin`: the condition that stands for the join with the sale
    // (records::PartnerJoin), null while the join must stay.
    void appendSums(const QString &typeCondition, int bar, const QString *withoutJoin = nullptr);

    sales::SaleStatsPickers m_pickers;
};

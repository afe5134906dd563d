#pragma once
// "产品配件资料录入编辑窗口": the accessory lines of one sale, listed,
// added, edited and deleted under the sale's product name. The opener sets
// the rights, SellRecordID, EndproductName, the sale data set as the
// master of Query (and, where it prints, MasterPrintLink and SaleDataSet),
// calls OpenSaleAdjuncts and shows the window modally.

#include "core/OwnedPicker.h"
#include "sales/AdjunctLines.h"
#include "shell/forms/BaseForms.h"

#include <memory>

namespace Ui {
class TSelectEndproductAdjunctForm;
}
class TSelectAdjunctEditForm;
class TSelectAdjunctTypeForm;
namespace platform {
class Query;
}
namespace qz {
class TQZDBComboEdit;
class TQZDBEdit;
}
class QLabel;

class TSelectEndproductAdjunctForm : public TQZAppPopForm {
    Q_OBJECT
public:
    explicit TSelectEndproductAdjunctForm(QWidget *owner = nullptr);
    ~TSelectEndproductAdjunctForm() override;

    QString SellRecordID;
    QString EndproductName;
    QString MasterPrintLink;
    platform::DataSet *SaleDataSet = nullptr;

    platform::Query *QyAdjunctType;
    QLabel *Label1;
    qz::TQZDBEdit *QZDBEdit6, *QZDBEdit2, *QZDBEdit5, *QZDBEdit4, *QZDBEdit7, *QZDBEdit15;
    qz::TQZDBComboEdit *QZDBComboEdit9, *QZDBComboEdit29, *QZDBComboEdit1;

    // Shows the product name and reads the sale's lines.
    void OpenSaleAdjuncts();

    void FormCreate() override;
    void FormShow() override;
    void Button_PrintClick() override;
    void QZDBComboEdit29ButtonClick();
    void QZDBComboEdit29Select(bool &keepFocus);
    void QZDBComboEdit9ButtonClick();
    void QZDBComboEdit1ButtonClick();
    void QZDBComboEdit1Select(bool &keepFocus);

    // The pickers, created on first use (tests answer them).
    TSelectAdjunctEditForm *AdjunctPicker();
    TSelectAdjunctTypeForm *TypePicker();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pickAdjunct();
    void setType(const QString &typeId, const QString &typeName);
    void pickRepairDate();
    bool editing() const;

    std::unique_ptr<Ui::TSelectEndproductAdjunctForm> m_ui;
    qz::TFieldsDataArrayPtr m_fields;
    sales::AdjunctMoneyRules m_rules;
    qz::OwnedPicker<TSelectAdjunctEditForm> m_adjunctPicker;
    qz::OwnedPicker<TSelectAdjunctTypeForm> m_typePicker;
};

#pragma once
// "产品销售资料管理窗口": every sale of every member, joined with its member,
// by member region and find condition, in a chosen order. Sales are added
// (after finding the member by number or name), edited and verified in the
// sale dialog TShowClientEndproductNameEditForm, verified from the list,
// deleted with their accessory lines and document rows, printed through
// the report templates; the links open the member card, the sale's
// documents, the member's reminders, the sale's payments and its
// accessory lines. Cost price, cost and gain only with the money right.

#include "core/OwnedPicker.h"
#include "records/TQZManagerForm.h"
#include "products/TSelectTypeForm.h"
#include "shell/pickers/TSelectClientRegionForm.h"
#include "shell/pickers/TSelectEmployeeForm.h"

#include <QPointer>
#include <memory>

class QPushButton;
class TSelectClientRegionForm;
class TSelectClientSellMneyEditForm;
class TSelectEmployeeForm;
class TSelectEndproductTypeForm;
namespace platform {
class Query;
class UpdateSql;
}

class TClientEndproductForm : public TQZManagerForm {
    Q_OBJECT
public:
    explicit TClientEndproductForm(QWidget *owner = nullptr);
    ~TClientEndproductForm() override;

    platform::UpdateSql *UpStatus;
    platform::UpdateSql *UpMoney;
    platform::Query *QyEndProductType;
    QPushButton *SpeedButton1, *SpeedButton4, *SpeedButton6, *SpeedButton2, *SpeedButton3;

    qz::TFieldsDataArrayPtr Columns() const { return m_fields; }
    const qz::TPrintFieldsArray &PrintFields() const { return m_printFields; }
    // The Excel columns of the print (the money columns only with the money right).
    QList<QPair<QString, QString>> ExcelColumns() const;

    void FormCreate() override;
    void FormShow() override;
    void button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_checkClick() override;
    void button_printClick() override;

    TSelectEmployeeForm *employeePicker();
    TSelectEndproductTypeForm *typePicker();
    TSelectClientRegionForm *regionPicker();
    TSelectClientSellMneyEditForm *PaymentDialog = nullptr;

private:
    void buildColumns();
    void openSaleDialog(bool add, const QStringList &member);
    void openPayments();
    void openAdjuncts();

    qz::TFieldsDataArrayPtr m_fields;
    qz::TPrintFieldsArray m_printFields;
    qz::OwnedPicker<TSelectEmployeeForm> m_employeePicker;
    qz::OwnedPicker<TSelectEndproductTypeForm> m_typePicker;
    qz::OwnedPicker<TSelectClientRegionForm> m_regionPicker;
};

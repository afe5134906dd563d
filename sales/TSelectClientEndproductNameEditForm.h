#pragma once
// "会员购买产品资料录入编辑窗口" for one member found by number or name: new
// sales for that member in the sale edit panel, saved, verified (the member
// totals by statement, shown in the member window's row when the member is
// listed there), deleted with the purchases window's guard and cascade,
// with the sale's payments, documents and (read-only) accessory lines.
//
// EnterSaleForMember is what the member list and the birthday window run
// for "增加其他会员购买的产品资料".

#include "shell/forms/BaseForms.h"

#include <QPointer>
#include <memory>

class QLabel;
class TSaleEditPanel;
class TSelectEmployeeForm;
class TSelectEndproductTypeForm;
namespace platform {
class UpdateSql;
}
namespace Ui {
class TSelectClientEndproductNameEditForm;
}

class TSelectClientEndproductNameEditForm : public TQZBasePopEditShowForm {
    Q_OBJECT
public:
    explicit TSelectClientEndproductNameEditForm(QWidget *owner = nullptr);
    ~TSelectClientEndproductNameEditForm() override;

    // ---- Set by the caller ----------------------------------------------------------
    QPointer<TQZQuery> ClientQuery; // the member window's list on the member, or none
    QString ClientRecordID;
    QString ClientID;
    QString ClientName;
    TSelectEmployeeForm *EmployeePicker = nullptr;
    TSelectEndproductTypeForm *EndproductTypePicker = nullptr;

    TQZQuery *QyEndproduct;
    platform::UpdateSql *UpStatus;
    QLabel *LabelIdCaption, *LabelNameCaption, *LabelClientID, *LabelClientName;
    TSaleEditPanel *Panel;

    // Closes and reopens the sale query on its design statement (no row).
    void ReopenSaleQuery();
    // Appends a new sale for the member (generated values, then the member).
    void AppendSale();

    void FormShow() override;
    void Button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_OkClick() override; // "审核[F3]"

private:
    QString memberText(const char *column) const;
    std::unique_ptr<Ui::TSelectClientEndproductNameEditForm> m_ui;
    qz::TFieldsDataArrayPtr m_fields;
};

namespace sales {
// "增加其他会员购买的产品资料": finds a member with TSetPosClientForm (caption
// `caption`), then opens the single-sale dialog for that member. When the
// member is in `memberList` the list moves to it and the dialog shows the
// new totals in its row; otherwise the list stays on its row. False when
// no member was found.
bool EnterSaleForMember(QWidget *owner, TQZQuery *memberList, TSelectEmployeeForm *employeePicker,
                        TSelectEndproductTypeForm *typePicker, const TUserRights &rights, const QString &caption);
} // namespace sales

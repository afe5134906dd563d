#pragma once
// "会员付款资料管理窗口": every payment of every member, joined with its
// member, by member region and find condition, in a chosen order. Payments
// are not added here; they are edited, deleted while unverified and
// verified one at a time in TSelectClientMneyShowEditForm, verified from the
// list and printed through the report templates; the links open the member
// card, the sale card, the sale's documents and the member's reminders.

#include "core/OwnedPicker.h"
#include "records/TQZManagerForm.h"
#include "shell/pickers/TSelectEmployeeForm.h"

#include <QPointer>

class QPushButton;
namespace platform {
class UpdateSql;
}

class TClientSellPayMoneyForm : public TQZManagerForm {
    Q_OBJECT
public:
    explicit TClientSellPayMoneyForm(QWidget *owner = nullptr);
    ~TClientSellPayMoneyForm() override;

    platform::UpdateSql *UpStatus;
    QPushButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4;

    qz::TFieldsDataArrayPtr Columns() const { return m_fields; }
    const qz::TPrintFieldsArray &PrintFields() const { return m_printFields; }

    void FormCreate() override;
    void FormShow() override;
    void button_editClick() override;
    void button_checkClick() override;
    void button_printClick() override;

    TSelectEmployeeForm *employeePicker();

private:
    void buildColumns();

    qz::TFieldsDataArrayPtr m_fields;
    qz::TPrintFieldsArray m_printFields;
    qz::OwnedPicker<TSelectEmployeeForm> m_employeePicker;
};

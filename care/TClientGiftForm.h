#pragma once
// "会员礼品赠送管理窗口": every gift given to members, by member region and
// find condition, in a chosen order, joined with the member's number, name
// and contact columns. Gifts are added and edited in the gift dialog
// TSelectClientGiftShowEditForm, given or taken back with "审核" (member
// totals and points by one statement), printed through the report
// templates; the links open the member card and the member's reminders.
// The list always matches the selected region, also after a new find.

#include "core/OwnedPicker.h"
#include "records/TQZManagerForm.h"
#include "shell/pickers/TSelectClientRegionForm.h"
#include "shell/pickers/TSelectEmployeeForm.h"

#include <QPointer>

class QPushButton;
namespace platform {
class UpdateSql;
}

class TClientGiftForm : public TQZManagerForm {
    Q_OBJECT
public:
    explicit TClientGiftForm(QWidget *owner = nullptr);
    ~TClientGiftForm() override;

    platform::UpdateSql *UpStatus;
    QPushButton *SpeedButton1, *SpeedButton2;
    bool AutoGiftId = false;

    qz::TFieldsDataArrayPtr Columns() const { return m_fields; }
    const qz::TPrintFieldsArray &PrintFields() const { return m_printFields; }

    void FormCreate() override;
    void FormShow() override;
    void button_addClick() override;
    void button_editClick() override;
    void button_checkClick() override;
    void button_printClick() override;

    TSelectEmployeeForm *employeePicker();
    TSelectClientRegionForm *regionPicker();

private:
    void buildColumns();
    void openDialog();

    qz::TFieldsDataArrayPtr m_fields;
    qz::TPrintFieldsArray m_printFields;
    qz::TInsertDataArrayPtr m_inserts;
    qz::TEditDataArrayPtr m_edits;
    qz::OwnedPicker<TSelectEmployeeForm> m_employeePicker;
    qz::OwnedPicker<TSelectClientRegionForm> m_regionPicker;
};

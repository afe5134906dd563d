#pragma once
// "会员礼品赠送管理窗口": the gifts of one member. A modal pop-up list of the
// member's gifts with the edits of the current one; add, edit, delete, save
// and cancel are the base form's, "审核" gives or takes back the current
// gift and rewrites the member's points through ClientQuery. Given gifts
// cannot be edited or deleted.

#include "core/Descriptors.h"
#include "records/KindWindow.h"
#include "shell/forms/BaseForms.h"

#include <QPointer>
#include <memory>

class QLabel;
class TGiftEditPanel;
class TSelectEmployeeForm;
namespace platform {
class UpdateSql;
}
namespace qz {
class TQZDBEdit;
class TQZDBComboEdit;
}
namespace Ui {
class TShowCardGiftForm;
}

class TShowCardGiftForm : public TQZAppPopForm {
    Q_OBJECT
public:
    explicit TShowCardGiftForm(QWidget *owner = nullptr);
    ~TShowCardGiftForm() override;

    // The member window's data set, standing on the member; receives the
    // member's new CLIENT_INTEGRAL after a gift is given or taken back.
    QPointer<TQZQuery> ClientQuery;
    // The member window's employee picker, if it has one; not owned.
    QPointer<TSelectEmployeeForm> EmployeePicker;

    QLabel *LabelClientId, *LabelClientName;
    // The gift controls callers reach; the panel holds them all.
    qz::TQZDBEdit *QZDBEditId, *QZDBEditPrice, *QZDBEditMoney;
    qz::TQZDBComboEdit *QZDBComboEditName;
    platform::UpdateSql *UpStatus;
    TGiftEditPanel *GiftPanel; // the gift's controls, money rule and entry helpers

    bool AutoGiftId() const;

    void FormCreate() override;
    void FormShow() override;
    void button_addClick() override;
    void button_editClick() override;
    void button_OkClick() override;

private:
    QString clientText(const char *field) const;

    std::unique_ptr<Ui::TShowCardGiftForm> m_ui;
    records::KindArrays m_arrays;
    QString m_clientRecordId;
};

#pragma once
// "会员礼品赠送资料编辑显示窗口": the gift manager's current gift, one at a
// time. Add starts a gift for the member of the current row, the member
// button ("会员资料" shows the card, "会员选择" picks the member while adding
// or editing), "审核[F3]" gives or takes back the gift with the member's
// totals and points rewritten, the status panel is red while "未赠送".

#include "records/TQZMemberRecordDialog.h"

#include <QPointer>
#include <memory>

class QLabel;
class QPushButton;
class TGiftEditPanel;
class TSelectClientRegionForm;
namespace platform {
class DataSet;
class UpdateSql;
}
namespace qz {
class TQZDBComboEdit;
class TQZDBEdit;
}
namespace Ui {
class TSelectClientGiftShowEditForm;
}

class TSelectClientGiftShowEditForm : public TQZMemberRecordDialog {
    Q_OBJECT
public:
    explicit TSelectClientGiftShowEditForm(QWidget *owner = nullptr);
    ~TSelectClientGiftShowEditForm() override;

    // ---- Set by the gift manager ---------------------------------------------------
    QPointer<TQZQuery> GiftQuery;
    platform::UpdateSql *NormalUpdateObject = nullptr;
    platform::UpdateSql *StatusUpdateObject = nullptr;
    bool AutoGiftId = false;

    QLabel *LabelClientId, *LabelClientName;
    QLabel *Panel3;
    qz::TQZDBEdit *QZDBEditMoney; // the gift's value; the panel holds the other controls
    TGiftEditPanel *GiftPanel; // the gift's controls, money rule and entry helpers

    void FormShow() override;
    void Button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_saveClick() override;
    void button_OkClick() override; // "审核[F3]"

private:
    void stateChanged();

    std::unique_ptr<Ui::TSelectClientGiftShowEditForm> m_ui;
};

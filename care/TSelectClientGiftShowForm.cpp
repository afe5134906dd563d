/*
 * Lists gifts for reading and leads from the current row to the member's card or reminders. The
 * constructor adds the two links and the status marking, and FormCreate sets the columns; both
 * links find the member through CLIENT_RECORD_ID of the current row.
 */
#include "care/TSelectClientGiftShowForm.h"

#include "care/CardGifts.h"
#include "core/Color.h"
#include "core/Common.h"
#include "core/Globals.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Field.h"
#include "records/KindWindow.h"
#include "records/StatsSupport.h"

#include <QPushButton>

TSelectClientGiftShowForm::TSelectClientGiftShowForm(QWidget *owner) : records::TQZDrillDownForm(owner)
{
    setObjectName(QStringLiteral("SelectClientGiftShowForm"));
    setWindowTitle(QStringLiteral("礼品赠送明细显示窗口"));
    ButtonClient = AddLink(QStringLiteral("相关会员资料"), QStringLiteral("ButtonClient"), [this] { ButtonClientClick(); });
    ButtonAwake = AddLink(QStringLiteral("事务提醒资料"), QStringLiteral("ButtonAwake"), [this] { ButtonAwakeClick(); });
    records::MarkRowsWithStatus(DBGrid, Query, care::kGiftNotGiven, this);
}

void TSelectClientGiftShowForm::FormCreate()
{
    TQZAppPopForm::FormCreate();
    // The field list is held as a member, so it lives as long as the window that shows its
    // columns.
    m_fields = care::CardGiftListFields();
    records::SetListColumns(Query, DBGrid, m_fields, QStringLiteral("SelectClientGiftShowForm"),
                            QStringLiteral("SYS_SHOW_CLIENT_GIFT_TABLE"));
    Query->SetDBNGride(DBGrid);
    DBGrid->LayoutUserId = qz::CurrentUserId;
}

void TSelectClientGiftShowForm::ButtonClientClick()
{
    // Without a current row there is no member to look up, so this test must come before the field
    // is read.
    if (!Query->isActive() || Query->isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("没有会员礼品赠送记录"));
        return;
    }
    OpenMemberCard(Query->fieldByName(QStringLiteral("CLIENT_RECORD_ID"))->text());
}

void TSelectClientGiftShowForm::ButtonAwakeClick()
{
    if (!Query->isActive() || Query->isEmpty())
        return;
    OpenMemberReminders(Query->fieldByName(QStringLiteral("CLIENT_RECORD_ID"))->text());
}

#include "care/TSelectClientGiftShowForm.h"

#include "care/CardGifts.h"
#include "core/Color.h"
#include "core/Common.h"
#include "core/Globals.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Field.h"
#include "records/StatsSupport.h"

#include <QPushButton>

using records::Column;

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
    auto text = [](const char *name, const char *caption, const char *type = "C", const char *footer = "") {
        return Column(QString::fromLatin1(name), QString::fromUtf8(caption), type, QString::fromUtf8(footer));
    };
    m_fields = qz::newFieldsDataArray();
    *m_fields << text("STATUS", "状态", "C", "合计") << text("GIFT_ID", "赠送编号", "C", "@Count")
              << text("GIFT_DATE", "赠送日期", "D") << Column(QStringLiteral("CLIENT_ID"), qz::ClientIdCaption, "C")
              << Column(QStringLiteral("CLIENT_NAME"), qz::ClientNameCaption, "C") << text("GIFT_NAME", "礼品名称")
              << text("GIFT_PRICE", "礼品单价", "N") << text("GIFT_NUMBER", "赠送数量", "N", "@Sum")
              << records::MoneyColumn(QStringLiteral("GIFT_MONEY"), QStringLiteral("礼品价值"), 9, 16)
              << text("GIFT_INTEGRAL", "消费积分", "N", "@Sum") << text("NOTE", "备注")
              << text("VERIFY_NAME", "审核人员") << text("VERIFY_DATE", "审核日期", "D")
              << text("EDIT_NAME", "修改人员") << text("EDIT_DATE", "修改日期", "D")
              << text("CREATE_NAME", "建档人员") << text("CREATE_DATE", "建档日期", "D")
              << Column(QStringLiteral("CLIENT_RECORD_ID"), QString(), "C", QString(), false);
    Query->SetFieldsData(m_fields);
    DBGrid->SetGridFieldsData(m_fields);
    Query->SetDBNGride(DBGrid);
    DBGrid->LayoutFormName = QStringLiteral("SelectClientGiftShowForm");
    DBGrid->LayoutTableName = QStringLiteral("SYS_SHOW_CLIENT_GIFT_TABLE");
    DBGrid->LayoutDatabaseName = qz::QZCardDatabase;
    DBGrid->LayoutUserId = qz::CurrentUserId;
    DBGrid->LayoutKeepsOrder = true;
}

void TSelectClientGiftShowForm::ButtonClientClick()
{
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

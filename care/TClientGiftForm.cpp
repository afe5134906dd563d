#include "care/TClientGiftForm.h"

#include "care/CardGifts.h"
#include "care/TSelectClientAwakeForm.h"
#include "care/TSelectClientGiftShowEditForm.h"
#include "core/Common.h"
#include "core/FindDialogs.h"
#include "core/Globals.h"
#include "core/QZEdits.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Field.h"
#include "platform/data/UpdateSql.h"
#include "platform/ui/DialogPresenter.h"
#include "records/RecordKind.h"
#include "records/StatsSupport.h"
#include "records/MemberOpeners.h"
#include "shell/options/FindFilters.h"
#include "shell/options/Options.h"
#include "shell/pickers/FieldPickers.h"
#include "shell/pickers/TSelectClientPhoneForm.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>

namespace {
qz::TFieldsData column(const char *name, const QString &caption, const char *type, const char *alias, const char *find,
                       bool visible = true, const char *footer = "", int width = 0, int money = 0,
                       bool required = false)
{
    return TQZManagerForm::Column(QLatin1String(name), caption, type, alias, find, visible, footer, width, money,
                                  required);
}
} // namespace

TClientGiftForm::TClientGiftForm(QWidget *owner) : TQZManagerForm(owner)
{
    setObjectName(QStringLiteral("ClientGiftForm"));
    setWindowTitle(QStringLiteral("会员礼品赠送管理窗口"));
    BaseSql = QStringLiteral("SELECT B.CLIENT_REGION_ID,B.CLIENT_ID,B.CLIENT_NAME,B.CLIENT_RELATION_NAME,B.CLIENT_PHONE,"
                             "B.CLIENT_ADD,A.* FROM QZ_CLIENT_GIFT_TABLE A,QZ_CLIENT_TABLE B WHERE A.CLIENT_RECORD_ID = "
                             "B.CLIENT_RECORD_ID");
    CancelCondition = QStringLiteral("A.CLIENT_RECORD_ID ='CLIENT_RECORD_ID'");
    CancelSortClause = QStringLiteral(" ORDER BY A.GIFT_DATE,A.GIFT_ID");
    SortOptions = {{QStringLiteral("按赠送日期排序"), QStringLiteral(" ORDER BY A.GIFT_DATE,A.GIFT_ID")},
                   {QStringLiteral("按赠送编号排序"), QStringLiteral(" ORDER BY A.GIFT_ID,A.GIFT_DATE,A.GIFT_NAME")},
                   {QStringLiteral("按礼品名称排序"), QStringLiteral(" ORDER BY A.GIFT_NAME,A.GIFT_DATE,A.GIFT_ID")},
                   {QStringLiteral("按赠送数量排序"), QStringLiteral(" ORDER BY A.GIFT_NUMBER,A.GIFT_DATE,A.GIFT_ID")},
                   {QStringLiteral("按礼品价值排序"), QStringLiteral(" ORDER BY A.GIFT_MONEY,A.GIFT_DATE,A.GIFT_ID")},
                   {QStringLiteral("按消费积分排序"), QStringLiteral(" ORDER BY A.GIFT_INTEGRAL,A.GIFT_DATE,A.GIFT_ID")}};
    UseRegionTree(QStringLiteral("B"));
    // The list follows the selected region also after a new find or sort.
    KeepTreeConditionOnReload = true;
    FindFormDialog->setCaption(QStringLiteral("会员礼品赠送资料"));

    UpStatus = new platform::UpdateSql(this);
    UpStatus->setObjectName(QStringLiteral("UpStatus"));
    care::SetupCardGiftUpdateSql(UpdateSQL1);
    care::SetupCardGiftStatusSql(UpStatus);
    Query->SetTableName(care::CardGiftKind().table);
    Query->setUpdateObject(UpdateSQL1);

    UseMemberQueries();
    auto refresh = [](platform::DataSet &) { shell::RefreshServerDateTime(); };
    Query->events().beforeEdit = refresh;
    Query->events().beforeInsert = refresh;

    records::MarkRowsWithStatus(DBGrid1, Query, care::kGiftNotGiven, this, 0xFFD2FF);
    FindFormDialog->PopupWindow = [this](QString &value, QString &id, QString &field) {
        if (field == QLatin1String("GIFT_NAME")) {
            shell::PickGiftName(value, id);
        } else if (field == QLatin1String("CLIENT_PHONE")) {
            records::PickPhoneFilter(this, value, id, QStringLiteral("B"));
        }
    };

    auto text = [this](const char *c) { return Query->fieldByName(QLatin1String(c))->text(); };
    SpeedButton1 = AddLinkButton({QStringLiteral("相关会员资料"), QStringLiteral("没有会员礼品记录"), {},
                                  [this, text](const TUserRights &) {
                                      if (!QyClientFieldName->isActive())
                                          QyClientFieldName->OpenData();
                                      records::ShowMemberCard(this, text("CLIENT_RECORD_ID"), QyClientFieldName);
                                  }});
    SpeedButton2 = AddLinkButton({QStringLiteral("事务提醒资料"), {}, {}, [this, text](const TUserRights &) {
                                      TSelectClientAwakeForm form(this);
                                      form.EmployeePicker = employeePicker();
                                      form.ClientRecordID = text("CLIENT_RECORD_ID");
                                      form.ClientName = text("CLIENT_NAME");
                                      form.ClientID = text("CLIENT_ID");
                                      QZChild->LoadUserRights(QStringLiteral("会员服务管理"),
                                                              QStringLiteral("事务提醒资料管理"), form.Rights,
                                                              qz::CurrentUserId);
                                      platform::DialogPresenter::current().execDialog(&form);
                                  }});
}

TClientGiftForm::~TClientGiftForm() = default;

TSelectEmployeeForm *TClientGiftForm::employeePicker()
{
    return m_employeePicker.get();
}

TSelectClientRegionForm *TClientGiftForm::regionPicker()
{
    return m_regionPicker.get();
}

void TClientGiftForm::buildColumns()
{
    auto caption = [](const char *c) { return records::MemberColumnCaption(QLatin1String(c)); };
    qz::ClientIdCaption = caption("CLIENT_ID");
    qz::ClientNameCaption = caption("CLIENT_NAME");
    qz::ClientRelationCaption = caption("CLIENT_RELATION_NAME");
    qz::ClientPhoneCaption = caption("CLIENT_PHONE");
    qz::ClientAddressCaption = caption("CLIENT_ADD");
    m_fields = qz::newFieldsDataArray();
    auto &f = *m_fields;
    f << column("STATUS", QStringLiteral("状态"), "C", "A", "B", true, "合计", 0, 0, true);
    f.back().FindText = QStringLiteral("未赠送;已赠送");
    f << column("GIFT_ID", QStringLiteral("赠送编号"), "C", "A", "T", true, "@Count", 0, 0, true);
    f << column("GIFT_DATE", QStringLiteral("赠送日期"), "D", "A", "D", true, "", 0, 0, true);
    f << column("CLIENT_ID", qz::ClientIdCaption, "C", "B", "T", true, "", 20);
    f << column("CLIENT_NAME", qz::ClientNameCaption, "C", "B", "T", true, "", 30);
    f << column("CLIENT_REGION_NAME", QStringLiteral("会员区域"), "C", "", "", false, "", 20);
    const std::pair<const char *, QString> optional[] = {{"CLIENT_RELATION_NAME", qz::ClientRelationCaption},
                                                         {"CLIENT_PHONE", qz::ClientPhoneCaption},
                                                         {"CLIENT_ADD", qz::ClientAddressCaption}};
    for (const auto &[c, text] : optional) {
        if (text.isEmpty())
            continue;
        const bool phone = QLatin1String(c) == QLatin1String("CLIENT_PHONE");
        f << column(c, text, "C", "B", phone ? "BS" : "T", false, "", 20);
    }
    f << column("GIFT_NAME", QStringLiteral("礼品名称"), "C", "A", "DT", true, "", 0, 0, true);
    f << column("GIFT_PRICE", QStringLiteral("礼品单价"), "N", "A", "T");
    f << column("GIFT_NUMBER", QStringLiteral("赠送数量"), "N", "", "", false, "@Sum");
    f << column("GIFT_MONEY", QStringLiteral("礼品价值"), "N", "A", "T", true, "@Sum", 21, 12);
    f << column("GIFT_INTEGRAL", QStringLiteral("消费积分"), "N", "A", "T", true, "@Sum");
    f << column("NOTE", QStringLiteral("备注"), "C", "A", "T");
    f << column("VERIFY_NAME", QStringLiteral("审核人员"), "C", "A", "T");
    f << column("VERIFY_DATE", QStringLiteral("审核日期"), "D", "A", "D");
    f << column("CREATE_NAME", QStringLiteral("建档人员"), "C", "A", "T");
    f << column("CREATE_DATE", QStringLiteral("建档日期"), "D", "A", "D");
    f << column("EDIT_NAME", QStringLiteral("修改人员"), "C", "A", "T");
    f << column("EDIT_DATE", QStringLiteral("修改日期"), "D", "A", "D");
    const int printable = f.size();
    f << column("CLIENT_RECORD_ID", QStringLiteral("CLIENT_RECORD_ID"), "C", "", "", false);
    m_printFields.clear();
    for (int i = 0; i < printable; ++i)
        m_printFields.append({f[i].FieldName, f[i].DisplayName, QStringLiteral("D"), true, true});
}

void TClientGiftForm::FormCreate()
{
    TQZManagerForm::FormCreate();
    GroupName = QStringLiteral("会员服务管理");
    ProgramName = QStringLiteral("会员礼品赠送管理");
    DBGrid1->LayoutFormName = QStringLiteral("ClientGiftForm");
    DBGrid1->LayoutTableName = QStringLiteral("SYS_CLIENT_GIFT_TABLE");
    Query->SetStatusEditValue(care::kGiftNotGiven);
    Query->SetActiveStatus(true);
    Query->SetCheckData(care::CardGiftKind().checks());
    AutoGiftId = shell::GetOptionFlag(care::kGiftIdOption);
    buildColumns();
    Query->SetFieldsData(m_fields);
    DBGrid1->SetGridFieldsData(m_fields);
    FindFormDialog->SetFindFields(m_fields);
    QyClientRegion->OpenData();
}

void TClientGiftForm::FormShow()
{
    m_inserts = qz::newInsertDataArray();
    m_edits = qz::newEditDataArray();
    *m_inserts = care::CardGiftInserts(AutoGiftId);
    *m_edits = records::EditStamps();
    Query->SetInsertData(m_inserts);
    Query->SetEditData(m_edits);
    SetupWindowQuery(QyClientRegion);
    TQZManagerForm::FormShow();
}

void TClientGiftForm::openDialog()
{
    Query->setUpdateObject(UpdateSQL1);
    regionPicker();
    employeePicker();
    button_edit->setEnabled(false);
    const auto enable = qScopeGuard([this] { button_edit->setEnabled(Rights.Add); });
    // The generated values take the date of the moment the dialog adds.
    *m_inserts = care::CardGiftInserts(AutoGiftId);
    TSelectClientGiftShowEditForm dialog(this);
    dialog.GiftQuery = Query;
    dialog.Rights = Rights;
    dialog.NormalUpdateObject = UpdateSQL1;
    dialog.StatusUpdateObject = UpStatus;
    dialog.AutoGiftId = AutoGiftId;
    dialog.ClientFieldQuery = QyClientFieldName;
    dialog.RegionLookupQuery = QyClientRegion;
    dialog.RegionPicker = m_regionPicker.made();
    if (Query->isActive() && !Query->isEmpty()) {
        dialog.LabelClientId->setText(Query->fieldByName(QStringLiteral("CLIENT_ID"))->text());
        dialog.LabelClientName->setText(Query->fieldByName(QStringLiteral("CLIENT_NAME"))->text());
    }
    platform::DialogPresenter::current().execDialog(&dialog);
    if (Query->isActive() && Query->isEditing())
        Query->CancelData();
}

void TClientGiftForm::button_addClick() { openDialog(); }

void TClientGiftForm::button_editClick()
{
    if (!Query->isActive() || Query->isEmpty())
        return;
    openDialog();
}

void TClientGiftForm::button_checkClick()
{
    if (!Query->isActive() || Query->isEmpty())
        return;
    care::GiveCardGift(Query, UpStatus, UpdateSQL1, QString(), nullptr, true, true);
}

void TClientGiftForm::button_printClick()
{
    TemplatePrint print;
    print.Caption = QStringLiteral("设置会员礼品赠送资料报表(报表模版)");
    print.Index = QStringLiteral("ClientGiftForm");
    print.DataSetLink = QStringLiteral("M,ClientGiftForm.Query");
    print.DetailLink = QStringLiteral("D,ClientGiftForm.Query");
    print.ReportName = QStringLiteral("会员礼品赠送资料报表");
    print.PrintFields = m_printFields;
    for (const qz::TPrintFields &p : m_printFields)
        print.ExcelFields.append({p.FieldName, p.Caption});
    PrintTemplate(print);
}

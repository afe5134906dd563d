#include "care/ReminderRules.h"

#include "core/Color.h"
#include "core/Common.h"
#include "core/Gbk.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "core/QZComboEdit.h"
#include "core/QZDBEdits.h"
#include "core/QZEdits.h"
#include "core/SqlDialect.h"
#include "core/TableStatements.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/data/UpdateSql.h"
#include "platform/report/DataSetRowSource.h"
#include "platform/report/Report.h"
#include "platform/ui/DialogPresenter.h"
#include "core/Guarded.h"
#include "shell/pickers/TSelectEditForm.h"
#include "shell/pickers/TSelectEmployeeForm.h"
#include "shell/pickers/TSetStatusForm.h"
#include "shell/print/PrevForm.h"

#include <QPointer>
#include <QPushButton>

namespace care {

namespace {

QString fieldText(const platform::DataSet *set, const char *name)
{
    const platform::Field *f = set ? set->findField(QString::fromLatin1(name)) : nullptr;
    return f ? f->text() : QString();
}

bool editing(const platform::DataSet *set)
{
    return set && set->isActive() && set->isEditing();
}

// The report keeps its row source with it.
class ReminderReport : public platform::Report {
public:
    explicit ReminderReport(platform::DataSet *reminders) : platform::Report(QStringLiteral("RepAwake")), rows(reminders)
    {
        rowSource = &rows;
    }
    platform::DataSetRowSource rows;
};

} // namespace

void SetupAwakeUpdateSql(platform::UpdateSql *update)
{
    qz::SetupTableStatements(update, kAwakeTable, {QStringLiteral("AWAKE_ID"), QStringLiteral("CLIENT_RECORD_ID")});
}

qz::TFieldsDataArrayPtr AwakeFields()
{
    auto fields = qz::newFieldsDataArray();
    auto add = [&](const char *name, const char *caption, const char *type, const char *find, bool required = false) {
        qz::TFieldsData f;
        f.FieldName = QString::fromLatin1(name);
        f.DisplayName = QString::fromUtf8(caption);
        f.FieldType = QString::fromLatin1(type);
        f.FindKind = QString::fromLatin1(find);
        f.Required = required;
        fields->append(f);
        return &fields->last();
    };
    add("STATUS", "状态", "C", "B")->FindText = kAwakeValid + QLatin1Char(';') + kAwakeVoid;
    add("AWAKE_ID", "提醒编号", "C", "T", true);
    add("AWAKE_DATE", "提醒日期", "D", "D", true);
    add("AWAKE_NAME", "提醒内容", "C", "DT", true)->DisplayWidth = 30;
    add("AWAKE_RESULT", "处理结果", "C", "DT")->DisplayWidth = 30;
    add("AWAKE_EMPLOYEE_NAME", "提醒人员", "C", "DT", true);
    add("NOTE", "备注", "C", "T")->DisplayWidth = 30;
    add("VERIFY_NAME", "审核人员", "C", "T");
    add("VERIFY_DATE", "审核日期", "D", "D");
    add("CREATE_NAME", "建档人员", "C", "T");
    add("CREATE_DATE", "建档日期", "D", "D");
    add("EDIT_NAME", "修改人员", "C", "T");
    add("EDIT_DATE", "修改日期", "D", "D");
    qz::TFieldsData *client = add("CLIENT_RECORD_ID", "CLIENT_RECORD_ID", "C", "");
    client->DisplayWidth = -2;
    client->Visible = false;
    return fields;
}

qz::TCheckDataArrayPtr AwakeChecks()
{
    qz::TCheckData c;
    c.SqlHead = QStringLiteral("SELECT AWAKE_ID FROM QZ_CLIENT_AWAKE_TABLE WHERE ");
    c.Items[0].FieldName = QStringLiteral("AWAKE_ID");
    c.Items[0].ColumnName = QStringLiteral("AWAKE_ID");
    c.Items[0].ValueKind = QStringLiteral("C");
    c.TriggerField = QStringLiteral("AWAKE_ID");
    c.Message = QStringLiteral("提醒编号重复");
    c.IsDuplicateCheck = true;
    return std::make_shared<qz::TCheckDataArray>(qz::TCheckDataArray{c});
}

void FillAwakeInserts(qz::TInsertDataArray &inserts, const QString &clientRecordId)
{
    inserts.clear();
    auto fixed = [&](const char *field, const QString &value) {
        qz::TInsertData d;
        d.FieldName = QString::fromLatin1(field);
        d.Kind = QStringLiteral("A");
        d.Value = value;
        inserts << d;
    };
    fixed("CLIENT_RECORD_ID", clientRecordId);
    qz::TInsertData id;
    id.FieldName = QStringLiteral("AWAKE_ID");
    id.DisplayName = QStringLiteral("提醒编号");
    id.Kind = QStringLiteral("Y");
    id.Digits = 10;
    inserts << id;
    fixed("CREATE_NAME", qz::CurrentUserName);
    fixed("CREATE_DATE", qz::ServerDate);
    fixed("STATUS", kAwakeValid);
}

void FillAwakeEdits(qz::TEditDataArray &edits)
{
    edits = {qz::TEditData{QStringLiteral("EDIT_NAME"), QString(), qz::CurrentUserName},
             qz::TEditData{QStringLiteral("EDIT_DATE"), QString(), qz::ServerDate}};
}

bool MayChangeReminder(const platform::DataSet *reminders, const TUserRights &rights)
{
    if (!reminders || !reminders->isActive() || reminders->isEmpty())
        return true;
    if (rights.Currency)
        return true;
    return fieldText(reminders, "CREATE_NAME") == qz::CurrentUserName;
}

bool CheckReminderOwner(const platform::DataSet *reminders, const TUserRights &rights, bool deleting)
{
    if (MayChangeReminder(reminders, rights))
        return true;
    qz::ShowWarningMessage(deleting ? QStringLiteral("您没有管理权限，不能删除其他用户录入的事务提醒资料")
                                    : QStringLiteral("您没有管理权限，不能修改其他用户录入的事务提醒资料"));
    return false;
}

bool ChangeReminderStatus(TQZQuery *reminders, const TUserRights &rights, bool preselectOther, QWidget *owner)
{
    if (!reminders || !reminders->isActive() || reminders->isEmpty())
        return false;
    if (!CheckReminderOwner(reminders, rights, false))
        return false;
    const QString current = fieldText(reminders, "STATUS");
    const QString chosen = shell::AskStatus(kAwakeValid, kAwakeVoid, current,
                                            preselectOther ? shell::StatusPreselect::Other
                                                           : shell::StatusPreselect::None,
                                            owner);
    if (chosen.isEmpty())
        return false;
    reminders->VerifyRecord(chosen);
    return true;
}

QColor ReminderRowColor(const QString &status, const QString &dueDate, const QDate &today)
{
    if (status != kAwakeValid)
        return {};
    const QDate due = QDate::fromString(dueDate.left(10), QStringLiteral("yyyy-MM-dd"));
    if (due.isValid() && due < today)
        return qz::colorFromBgr(0xFFDD95);
    return qz::colorFromBgr(0xD2D2FF);
}

void HookReminderColors(TQZNDBGrid *grid, platform::DataSet *reminders)
{
    QPointer<platform::DataSet> set(reminders);
    grid->OnApplyCellAttr = [set](QObject *, platform::Field *, platform::DataGrid::Cell &cell) {
        if (!set || cell.row < 0)
            return;
        const platform::Field *status = set->findField(QStringLiteral("STATUS"));
        const platform::Field *date = set->findField(QStringLiteral("AWAKE_DATE"));
        if (!status || !date)
            return;
        const QColor colour = ReminderRowColor(status->text(), date->text(), QDate::currentDate());
        if (!colour.isValid())
            return;
        if (cell.selected)
            cell.foreground = colour;
        else
            cell.background = colour;
    };
}

QString ReminderNodeCaption(int node)
{
    static const char *const captions[kAwakeNodeCount] = {"到期事务", "今日事务", "明日事务", "前日事务",
                                                          "本周事务", "下周事务", "上周事务", "本月事务",
                                                          "下月事务", "上月事务", "全部事务"};
    return node >= 0 && node < kAwakeNodeCount ? QString::fromUtf8(captions[node]) : QString();
}

ReminderWindow ReminderWindowOfNode(int node, const QDate &today)
{
    auto week = [](const QDate &d) {
        const QDate monday = d.addDays(1 - d.dayOfWeek());
        return ReminderWindow{monday, monday.addDays(6)};
    };
    auto month = [](const QDate &d) {
        return ReminderWindow{QDate(d.year(), d.month(), 1), QDate(d.year(), d.month(), d.daysInMonth())};
    };
    // The next and the last month are reached 31 days away from a day that
    // lies at least on the 10th.
    const QDate pivot = today.day() >= 10 ? today : today.addDays(10);
    switch (node) {
    case 0: return {QDate(), today};
    case 1: return {today, today};
    case 2: return {today.addDays(1), today.addDays(1)};
    case 3: return {today.addDays(-1), today.addDays(-1)};
    case 4: return week(today);
    case 5: return week(today.addDays(7));
    case 6: return week(today.addDays(-7));
    case 7: return month(today);
    case 8: return month(pivot.addDays(31));
    case 9: return month(pivot.addDays(-31));
    default: return {};
    }
}

QString ReminderWindowSql(int node, const QDate &today, const QString &findCondition)
{
    const QString head = QStringLiteral("SELECT * FROM QZ_CLIENT_AWAKE_TABLE ");
    const QString order = QStringLiteral(" ORDER BY AWAKE_DATE,AWAKE_ID");
    const ReminderWindow w = ReminderWindowOfNode(node, today);
    if (!w.to.isValid()) {
        if (findCondition.isEmpty())
            return head + order;
        return head + QStringLiteral("WHERE ") + findCondition + order;
    }
    QString date;
    if (!w.from.isValid())
        date = QStringLiteral("AWAKE_DATE <= ") + qz::dateLiteral(w.to);
    else if (w.from == w.to)
        date = QStringLiteral("AWAKE_DATE = ") + qz::dateLiteral(w.from);
    else
        date = QStringLiteral("AWAKE_DATE >= ") + qz::dateLiteral(w.from) + QStringLiteral(" AND AWAKE_DATE <= ")
               + qz::dateLiteral(w.to);
    QString sql = head + QStringLiteral("WHERE ");
    if (!findCondition.isEmpty())
        sql += findCondition + QStringLiteral(" AND ");
    return sql + date + order;
}

// ---- Input helpers ------------------------------------------------------------------

void PickReminderDate(const ReminderInputs &in)
{
    if (!editing(in.reminders))
        return;
    platform::Field *field = in.reminders->fieldByName(QStringLiteral("AWAKE_DATE"));
    const QString typed = in.date ? in.date->text().trimmed() : field->text();
    const QString picked = qz::PickDate(typed, qz::ServerDate);
    if (!picked.isEmpty())
        field->setText(picked);
    if (in.content)
        in.content->setFocus();
}

void EnterReminderDate(const ReminderInputs &in, bool &stay)
{
    if (!editing(in.reminders))
        return;
    const QString typed = in.date ? in.date->text().trimmed() : QString();
    if (qz::CheckDateText(typed, QStringLiteral("错误的日期格式")))
        return;
    const QString picked = qz::PickDate(typed, qz::ServerDate);
    if (picked.isEmpty()) {
        stay = true;
        return;
    }
    in.reminders->fieldByName(QStringLiteral("AWAKE_DATE"))->setText(picked);
}

bool PickReminderList(const ReminderInputs &in, bool content)
{
    if (!editing(in.reminders))
        return false;
    const QString field = content ? QStringLiteral("AWAKE_NAME") : QStringLiteral("AWAKE_RESULT");
    const QString caption = content ? QStringLiteral("提醒内容") : QStringLiteral("处理结果");
    const QString table = content ? kAwakeNameTable : in.resultTable;
    TSelectEditForm picker(in.owner);
    if (!picker.SetLookupTable(field, caption, table))
        return false;
    picker.Query->OpenData();
    if (platform::DialogPresenter::current().execDialog(&picker) != QDialog::Accepted)
        return false;
    in.reminders->fieldByName(field)->setText(picker.Query->fieldByName(field)->text());
    if (content && in.employee)
        in.employee->setFocus();
    else if (!content && in.note)
        in.note->setFocus();
    return true;
}

void EnterReminderList(const ReminderInputs &in, bool content, bool &stay)
{
    if (!editing(in.reminders))
        return;
    const QString field = content ? QStringLiteral("AWAKE_NAME") : QStringLiteral("AWAKE_RESULT");
    if (!in.reminders->fieldByName(field)->text().trimmed().isEmpty())
        return;
    // A pick moves the focus itself; otherwise it stays in the control.
    PickReminderList(in, content);
    stay = true;
}

void PickReminderEmployee(const ReminderInputs &in)
{
    if (!editing(in.reminders) || !in.employeePicker)
        return;
    TSelectEmployeeForm *picker = in.employeePicker();
    if (!picker)
        return;
    if (platform::DialogPresenter::current().execDialog(picker) != QDialog::Accepted)
        return;
    in.reminders->fieldByName(QStringLiteral("AWAKE_EMPLOYEE_NAME"))
        ->setText(picker->Query_Select->fieldByName(QStringLiteral("EMPLOYEE_NAME"))->text());
    if (in.result)
        in.result->setFocus();
}

void ConnectReminderInputs(const ReminderInputs &in)
{
    QWidget *owner = in.owner;
    if (in.date) {
        QObject::connect(in.date, &qz::TQZCustomComboEdit::buttonClicked, owner,
                         [owner, in] { qz::guarded(owner, [&] { PickReminderDate(in); }); });
        in.date->OnSelect = [in](bool &stay) { EnterReminderDate(in, stay); };
    }
    for (qz::TQZDBComboEdit *edit : {in.content, in.result}) {
        if (!edit)
            continue;
        const bool content = edit == in.content;
        edit->setDirectInput(false); // the text comes only from the pick list
        QObject::connect(edit, &qz::TQZCustomComboEdit::buttonClicked, owner,
                         [owner, in, content] { qz::guarded(owner, [&] { PickReminderList(in, content); }); });
        edit->OnSelect = [in, content](bool &stay) { EnterReminderList(in, content, stay); };
    }
    if (in.employee)
        QObject::connect(in.employee, &qz::TQZCustomComboEdit::buttonClicked, owner,
                         [owner, in] { qz::guarded(owner, [&] { PickReminderEmployee(in); }); });
}

// ---- Report --------------------------------------------------------------------------

QString ReminderCellText(const QString &text, int width, bool *twoLines)
{
    const bool wrap = qz::gbkLength(text) > width;
    if (twoLines)
        *twoLines = wrap;
    return wrap ? qz::WrapText(text, width) : text;
}

std::unique_ptr<platform::Report> BuildReminderReport(platform::DataSet *reminders, const QString &title,
                                                      const QString &memberLine)
{
    auto report = std::make_unique<ReminderReport>(reminders);
    using platform::BandKind;
    using platform::SysTextKind;
    report->title = title;
    report->page.paper = platform::PaperKind::A4;
    report->page.orientation = platform::PageOrientation::Landscape;
    report->font = shell::songFont(9);

    // Positions in millimetres on the 277 mm wide content of a landscape A4 page.
    struct Column {
        const char *field; // empty: the row number
        const char *caption;
        double left, width;
    };
    const Column columns[] = {{"", "序号", 0, 15},
                              {"AWAKE_DATE", "提醒日期", 15, 25},
                              {"AWAKE_NAME", "提醒内容", 40, 95},
                              {"AWAKE_EMPLOYEE_NAME", "提醒人员", 135, 30},
                              {"AWAKE_RESULT", "处理结果", 165, 92},
                              {"STATUS", "状态", 257, 20}};

    const double top = memberLine.isEmpty() ? 22 : 29;
    platform::ReportBand *header = report->addBand(BandKind::PageHeader, top + 8);
    auto *titleText = header->addSysText(SysTextKind::ReportTitle, QRectF(0, 0, 277, 9));
    titleText->alignment = Qt::AlignCenter;
    titleText->font = shell::songFont(14);
    auto *company = header->addLabel(qz::CurrentCompanyName, QRectF(0, 11, 277, 7));
    company->name = QStringLiteral("CompanyAwake");
    company->font = shell::songFont(12);
    if (!memberLine.isEmpty()) {
        auto *member = header->addLabel(memberLine, QRectF(0, 19, 277, 7));
        member->name = QStringLiteral("MemberAwake");
    }
    for (const Column &c : columns)
        header->addLabel(QString::fromUtf8(c.caption), QRectF(c.left + 1, top, c.width - 2, 7));
    header->addShape(platform::ShapeKind::Rectangle, QRectF(0, top, 277, 7));

    // Rows of one-line cells are 14 points high, rows with a wrapped cell 22.
    constexpr double kOneLine = 14 * 25.4 / 72;
    constexpr double kTwoLines = 22 * 25.4 / 72;
    platform::ReportBand *detail = report->addBand(BandKind::Detail, kOneLine);
    for (const Column &c : columns) {
        const QRectF r(c.left + 1, 0, c.width - 2, kOneLine);
        if (!*c.field) {
            detail->addSysText(SysTextKind::DetailNumber, r);
            continue;
        }
        auto *text = detail->addDataText(QString::fromLatin1(c.field), r);
        const QString field = QString::fromLatin1(c.field);
        if (field == QLatin1String("AWAKE_NAME") || field == QLatin1String("AWAKE_RESULT")) {
            const int width = field == QLatin1String("AWAKE_NAME") ? 60 : 59;
            text->wordWrap = true;
            text->onPrint = [width](platform::ReportItem &item, QString &t) {
                bool two = false;
                t = ReminderCellText(t, width, &two);
                item.font = shell::songFont(two ? 8 : 9);
                item.geometry.setHeight(two ? kTwoLines : kOneLine);
            };
        }
    }
    detail->beforePrint = [rows = &report->rows, kOneLine, kTwoLines](platform::ReportBand &band, bool &) {
        band.height = kOneLine;
        if (rows->eof())
            return;
        platform::DataSet *set = rows->dataSet();
        const int name = qz::gbkLength(set->fieldByName(QStringLiteral("AWAKE_NAME"))->text());
        const int result = qz::gbkLength(set->fieldByName(QStringLiteral("AWAKE_RESULT"))->text());
        if (name > 60 || result > 59)
            band.height = kTwoLines;
    };

    platform::ReportBand *footer = report->addBand(BandKind::PageFooter, 8);
    footer->addLabel(QStringLiteral("第"), QRectF(0, 1, 6, 6));
    footer->addSysText(SysTextKind::PageNumber, QRectF(6, 1, 12, 6));
    footer->addLabel(QStringLiteral("页"), QRectF(18, 1, 6, 6));
    footer->addLabel(QStringLiteral("共"), QRectF(30, 1, 6, 6));
    auto *count = footer->addLabel(QString(), QRectF(36, 1, 12, 6));
    count->name = QStringLiteral("PageAwake");
    footer->addLabel(QStringLiteral("页"), QRectF(48, 1, 6, 6));
    auto *date = footer->addSysText(SysTextKind::Date, QRectF(200, 1, 77, 6), QStringLiteral("打印日期:"));
    date->name = QStringLiteral("DateAwake");
    date->alignment = Qt::AlignRight | Qt::AlignVCenter;

    report->onStartPage = [](platform::Report &r) { r.SetPageRowCount(23); };
    return report;
}

int PreviewReminderReport(QWidget *owner, platform::DataSet *reminders, const QString &title,
                          const QString &memberLine)
{
    std::unique_ptr<platform::Report> report = BuildReminderReport(reminders, title, memberLine);
    const int pages = report->prepare();
    if (auto *count = static_cast<platform::ReportLabel *>(
            report->band(platform::BandKind::PageFooter)->item(QStringLiteral("PageAwake"))))
        count->caption = QString::number(pages);
    report->clearPrepared();
    platform::Report *raw = report.get();
    auto *form = new TPrevForm(owner);
    form->setAttribute(Qt::WA_DeleteOnClose);
    PrevForm = form;
    QObject::connect(form, &QObject::destroyed, [r = report.release()] { delete r; });
    form->Button_Excel->setVisible(true);
    form->ExcelNumberColumn = true;
    form->ExcelFields = {{QStringLiteral("STATUS"), {}, QStringLiteral("状态")},
                         {QStringLiteral("AWAKE_ID"), {}, QStringLiteral("提醒编号")},
                         {QStringLiteral("AWAKE_DATE"), {}, QStringLiteral("提醒日期")},
                         {QStringLiteral("AWAKE_NAME"), {}, QStringLiteral("提醒内容")},
                         {QStringLiteral("AWAKE_RESULT"), {}, QStringLiteral("处理结果")},
                         {QStringLiteral("AWAKE_EMPLOYEE_NAME"), {}, QStringLiteral("提醒人员")},
                         {QStringLiteral("NOTE"), {}, QStringLiteral("备注")}};
    form->QZExcel->DataSet = &static_cast<ReminderReport *>(raw)->rows;
    form->QZExcel->ReportName = raw->title;
    form->PrepareReport(raw, 20, 20);
    form->bindReport(raw);
    form->show();
    return pages;
}

} // namespace care

/*
 * Holds the rules, statements, input handling and printed list for the rows of
 * QZ_CLIENT_AWAKE_TABLE. A change of a row passes the owner rule first, then the status picker,
 * and only then reaches the record. The date windows turn a node number into a pair of dates, and
 * the list statement turns that pair into SQL. The input helpers share one ReminderInputs value
 * and do nothing unless its data set is being edited; each pick writes a field and then moves the
 * focus to the next control. The report sizes its cells and its detail band from the same byte
 * limits, so those two places have to change together.
 */
#include "care/ReminderRules.h"

#include "records/KindWindow.h"
#include "records/ListReport.h"
#include "records/RecordKind.h"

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

// A null set or an absent column reads as empty text, so the rules below need no null checks of
// their own for a field.
QString fieldText(const platform::DataSet *set, const char *name)
{
    const platform::Field *f = set ? set->findField(QString::fromLatin1(name)) : nullptr;
    return f ? f->text() : QString();
}

// The set must be open as well as in an edit state. Each Pick and Enter helper tests this first,
// so a button pressed while the row is only being viewed changes nothing.
bool editing(const platform::DataSet *set)
{
    return set && set->isActive() && set->isEditing();
}

} // namespace

const records::RecordKind &ReminderKind()
{
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    // Both key columns must stay in the column list; CLIENT_RECORD_ID is there but hidden.
    static const records::RecordKind kind{
        .table = QStringLiteral("QZ_CLIENT_AWAKE_TABLE"),
        .key = {QStringLiteral("AWAKE_ID"), QStringLiteral("CLIENT_RECORD_ID")},
        .id = {.field = "AWAKE_ID", .caption = "提醒编号", .kind = "Y", .digits = 10},
        .duplicateMessage = QStringLiteral("提醒编号重复"),
        .columns = {{.field = "STATUS", .caption = "状态", .find = "B", .choices = "有效提醒;作废提醒"},
                    {.field = "AWAKE_ID", .caption = "提醒编号", .find = "T", .required = true},
                    {.field = "AWAKE_DATE", .caption = "提醒日期", .type = "D", .find = "D", .required = true},
                    {.field = "AWAKE_NAME", .caption = "提醒内容", .find = "DT", .required = true, .width = 30},
                    {.field = "AWAKE_RESULT", .caption = "处理结果", .find = "DT", .width = 30},
                    {.field = "AWAKE_EMPLOYEE_NAME", .caption = "提醒人员", .find = "DT", .required = true},
                    {.field = "NOTE", .caption = "备注", .find = "T", .width = 30},
                    {.field = "VERIFY_NAME", .caption = "审核人员", .find = "T"},
                    {.field = "VERIFY_DATE", .caption = "审核日期", .type = "D", .find = "D"},
                    {.field = "CREATE_NAME", .caption = "建档人员", .find = "T"},
                    {.field = "CREATE_DATE", .caption = "建档日期", .type = "D", .find = "D"},
                    {.field = "EDIT_NAME", .caption = "修改人员", .find = "T"},
                    {.field = "EDIT_DATE", .caption = "修改日期", .type = "D", .find = "D"},
                    {.field = "CLIENT_RECORD_ID", .caption = "CLIENT_RECORD_ID", .hidden = true}}};
    return kind;
}

void SetupAwakeUpdateSql(platform::UpdateSql *update) { ReminderKind().setupFullSql(update); }

qz::TInsertDataArray AwakeInserts(const QString &clientRecordId)
{
    // The number comes from the kind itself, so its format is defined in one place, the `id` entry
    // of ReminderKind.
    qz::TInsertDataArray inserts{records::FixedValue(QStringLiteral("CLIENT_RECORD_ID"), clientRecordId),
                                 ReminderKind().idInsert()};
    // A new reminder starts as valid, so it takes part in the row colours at once, until
    // ChangeReminderStatus sets another status.
    return inserts << records::CreateStamps() << records::FixedValue(QStringLiteral("STATUS"), kAwakeValid);
}

bool MayChangeReminder(const platform::DataSet *reminders, const TUserRights &rights)
{
    // With no row there is no owner to protect, so the answer is true. Callers that need a row
    // must test for one themselves, as ChangeReminderStatus does.
    if (!reminders || !reminders->isActive() || reminders->isEmpty())
        return true;
    // This right lifts the owner rule altogether; the creator's name is not even read.
    if (rights.Currency)
        return true;
    // An exact, case-sensitive comparison of names. A user without the right above is refused a
    // reminder whose creator is stored in a different spelling.
    return fieldText(reminders, "CREATE_NAME") == qz::CurrentUserName;
}

bool CheckReminderOwner(const platform::DataSet *reminders, const TUserRights &rights, bool deleting)
{
    // The warning belongs to the refusal only, so a caller just stops on false and must not show a
    // message again.
    if (MayChangeReminder(reminders, rights))
        return true;
    qz::ShowWarningMessage(deleting ? QStringLiteral("您没有管理权限，不能删除其他用户录入的事务提醒资料")
                                    : QStringLiteral("您没有管理权限，不能修改其他用户录入的事务提醒资料"));
    return false;
}

QString ReminderMemberOrWarn(const platform::DataSet *reminders)
{
    // The empty set is tested before the member, because a missing row would also read as an empty
    // member and bring up the wrong warning.
    if (!reminders || !reminders->isActive() || reminders->isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("没有事务提醒记录"));
        return QString();
    }
    const QString client = fieldText(reminders, "CLIENT_RECORD_ID");
    // A reminder without a member can hold the text of kNoMember instead of nothing. Testing for
    // empty alone would hand that text to the caller as if it were a member's key.
    if (client.isEmpty() || client == kNoMember) {
        qz::ShowWarningMessage(QStringLiteral("该事务提醒记录没有指定会员"));
        return QString();
    }
    return client;
}

bool ChangeReminderStatus(TQZQuery *reminders, const TUserRights &rights, bool preselectOther, QWidget *owner)
{
    // This test has to precede the owner rule, which answers true for an empty set and would let
    // the status picker open without a record.
    if (!reminders || !reminders->isActive() || reminders->isEmpty())
        return false;
    if (!CheckReminderOwner(reminders, rights, false))
        return false;
    // The current status is read before the dialog opens, because the picker needs it to know
    // which status is the other one.
    const QString current = fieldText(reminders, "STATUS");
    const QString chosen = shell::AskStatus(kAwakeValid, kAwakeVoid, current,
                                            preselectOther ? shell::StatusPreselect::Other
                                                           : shell::StatusPreselect::None,
                                            owner);
    // An empty answer means there is nothing to write, so the record stays as it was and the
    // caller learns that no refresh is needed.
    if (chosen.isEmpty())
        return false;
    reminders->VerifyRecord(chosen);
    return true;
}

QColor ReminderRowColor(const QString &status, const QString &dueDate, const QDate &today)
{
    // Any status other than the valid one, an empty one included, gives an invalid colour, which
    // the grid hook takes as "leave the cell alone".
    if (status != kAwakeValid)
        return {};
    // Only the first ten characters count, so a time after the date does no harm: "2000-01-02
    // 00:00:00" is read as "2000-01-02".
    const QDate due = QDate::fromString(dueDate.left(10), QStringLiteral("yyyy-MM-dd"));
    // A reminder due today is not yet overdue. A date that can't be parsed is not overdue either
    // and gets the colour below. The constant is in blue-green-red order: FF, DD, 95 means red 95,
    // green DD, blue FF, a light blue.
    if (due.isValid() && due < today)
        return qz::colorFromBgr(0xFFDD95);
    // Blue D2, green D2, red FF: a light red.
    return qz::colorFromBgr(0xD2D2FF);
}

void HookReminderColors(TQZNDBGrid *grid, platform::DataSet *reminders)
{
    // The hook lives in the grid and may be called after the data set is gone; the guarded pointer
    // is null by then and the hook returns.
    QPointer<platform::DataSet> set(reminders);
    grid->OnApplyCellAttr = [set](QObject *, platform::Field *, platform::DataGrid::Cell &cell) {
        if (!set || cell.row < 0)
            return;
        // The row number of the cell is only tested, not used for a lookup. Both texts come from
        // the record the set stands on while the cell is painted.
        const platform::Field *status = set->findField(QStringLiteral("STATUS"));
        const platform::Field *date = set->findField(QStringLiteral("AWAKE_DATE"));
        if (!status || !date)
            return;
        // The day is taken anew for each cell, so a window left open past midnight shows the right
        // colours at its next repaint.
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
    // The position of a caption is its node number and must match the cases of
    // ReminderWindowOfNode. A new node needs a caption, a case and a higher kAwakeNodeCount.
    static const char *const captions[kAwakeNodeCount] = {"到期事务", "今日事务", "明日事务", "前日事务",
                                                          "本周事务", "下周事务", "上周事务", "本月事务",
                                                          "下月事务", "上月事务", "全部事务"};
    return node >= 0 && node < kAwakeNodeCount ? QString::fromUtf8(captions[node]) : QString();
}

ReminderWindow ReminderWindowOfNode(int node, const QDate &today)
{
    auto week = [](const QDate &d) {
        // dayOfWeek runs from 1 for Monday to 7 for Sunday. Wednesday the 15th gives 1 - 3 = -2
        // days, so Monday the 13th, and the week ends on Sunday the 19th. A Sunday therefore
        // closes its week and does not open the next.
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
    // The start is left invalid on purpose: ReminderWindowSql then sets only an upper limit, and
    // reminders of any earlier day stay in the list.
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
    // Node 10 and numbers outside the range end here with two invalid dates, which
    // ReminderWindowSql reads as no date limit.
    default: return {};
    }
}

QString ReminderWindowSql(int node, const QDate &today, const QString &findCondition)
{
    const QString head = QStringLiteral("SELECT * FROM QZ_CLIENT_AWAKE_TABLE ");
    // The number decides between reminders of the same day, so the order does not change from one
    // opening to the next.
    const QString order = QStringLiteral(" ORDER BY AWAKE_DATE,AWAKE_ID");
    const ReminderWindow w = ReminderWindowOfNode(node, today);
    // An invalid end alone marks the unlimited window; an invalid start with a valid end is the
    // "up to today" case further down.
    if (!w.to.isValid()) {
        // Without a condition the word WHERE must be left out too, or the statement would not
        // parse.
        if (findCondition.isEmpty())
            return head + order;
        return head + QStringLiteral("WHERE ") + findCondition + order;
    }
    // Three shapes: no start gives "<=", a single day gives "=", and a real span gives both
    // limits, each inclusive. Node 1 takes the second shape, node 4 the third.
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
    // What stands in the control is preferred, since it may not have reached the field yet. Only a
    // panel without a date control starts from the field.
    const QString typed = in.date ? in.date->text().trimmed() : field->text();
    const QString picked = qz::PickDate(typed, qz::ServerDate);
    // An empty result means no date was chosen, and the old one is kept. The focus moves on to the
    // content either way.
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
    // A text that passes the check needs no picker. `stay` is left as the caller set it, so the
    // focus can go on to the next control.
    if (qz::CheckDateText(typed, QStringLiteral("错误的日期格式")))
        return;
    const QString picked = qz::PickDate(typed, qz::ServerDate);
    // The picker was left without a choice while the typed text is still no date, so the focus is
    // held in the control.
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
    // One flag selects field, caption and table together. The pick table must have a column with
    // the same name as the reminder's field, because the name is used for reading and for writing.
    const QString field = content ? QStringLiteral("AWAKE_NAME") : QStringLiteral("AWAKE_RESULT");
    const QString caption = content ? QStringLiteral("提醒内容") : QStringLiteral("处理结果");
    const QString table = content ? QStringLiteral("QZ_CLIENT_AWAKE_NAME_TABLE") : in.resultTable;
    TSelectEditForm picker(in.owner);
    // The lookup table has to be set before the query is opened below, and a failure ends the pick
    // with the reminder unchanged.
    if (!picker.SetLookupTable(field, caption, table))
        return false;
    picker.Query->OpenData();
    if (platform::DialogPresenter::current().execDialog(&picker) != QDialog::Accepted)
        return false;
    // The value is the pick list's current row, read while the dialog object still exists; it is
    // destroyed as this method returns.
    in.reminders->fieldByName(field)->setText(picker.Query->fieldByName(field)->text());
    // The focus follows the order of entry: from content to employee, from result to note.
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
    // A filled field lets Enter pass through, as `stay` is not touched; only an empty or blank one
    // opens the list.
    if (!in.reminders->fieldByName(field)->text().trimmed().isEmpty())
        return;
    // A pick moves the focus itself; otherwise it stays in the control.
    PickReminderList(in, content);
    stay = true;
}

void PickReminderEmployee(const ReminderInputs &in)
{
    // The function object itself may be empty, and it may also return null; both are tested and
    // end the pick quietly.
    if (!editing(in.reminders) || !in.employeePicker)
        return;
    TSelectEmployeeForm *picker = in.employeePicker();
    if (!picker)
        return;
    // The form comes from the callback and is not deleted here, unlike the list picker above,
    // which lives on the stack.
    if (platform::DialogPresenter::current().execDialog(picker) != QDialog::Accepted)
        return;
    // The reminder stores the employee's name as text, so the link to the employee is by name
    // only.
    in.reminders->fieldByName(QStringLiteral("AWAKE_EMPLOYEE_NAME"))
        ->setText(picker->Query_Select->fieldByName(QStringLiteral("EMPLOYEE_NAME"))->text());
    if (in.result)
        in.result->setFocus();
}

void ConnectReminderInputs(const ReminderInputs &in)
{
    // The owner is the context of each connection, so the connections end with it. The handlers
    // keep a copy of `in`: `reminders`, which ReminderInputsOf leaves null, must be set before
    // this call, or the helpers would find nothing to edit.
    QWidget *owner = in.owner;
    if (in.date) {
        QObject::connect(in.date, &qz::TQZCustomComboEdit::buttonClicked, owner,
                         [owner, in] { qz::guarded(owner, [&] { PickReminderDate(in); }); });
        in.date->OnSelect = [in](bool &stay) { EnterReminderDate(in, stay); };
    }
    for (qz::TQZDBComboEdit *edit : {in.content, in.result}) {
        if (!edit)
            continue;
        // The flag is fixed per control at connection time. A missing content control can't be
        // confused with the result, because null edits are skipped above.
        const bool content = edit == in.content;
        edit->setDirectInput(false); // the text comes only from the pick list
        QObject::connect(edit, &qz::TQZCustomComboEdit::buttonClicked, owner,
                         [owner, in, content] { qz::guarded(owner, [&] { PickReminderList(in, content); }); });
        edit->OnSelect = [in, content](bool &stay) { EnterReminderList(in, content, stay); };
    }
    // The employee control gets only its button; no Enter handler is set for it here.
    if (in.employee)
        QObject::connect(in.employee, &qz::TQZCustomComboEdit::buttonClicked, owner,
                         [owner, in] { qz::guarded(owner, [&] { PickReminderEmployee(in); }); });
}

void BindReminderEdits(const ReminderInputs &in, platform::DataSource *source)
{
    // These are the same columns the pick helpers write, so a renamed column has to be changed in
    // both places.
    records::BindEdits(source, {{in.date, "AWAKE_DATE"},
                                {in.content, "AWAKE_NAME"},
                                {in.employee, "AWAKE_EMPLOYEE_NAME"},
                                {in.result, "AWAKE_RESULT"},
                                {in.note, "NOTE"}});
}

// ---- Report --------------------------------------------------------------------------

QString ReminderCellText(const QString &text, int width, bool *twoLines)
{
    // The length is in GBK bytes, where a Chinese character takes two. With a width of 60, thirty
    // such characters still fit on one line and the thirty-first makes the cell wrap.
    const bool wrap = qz::gbkLength(text) > width;
    if (twoLines)
        *twoLines = wrap;
    return wrap ? qz::WrapText(text, width) : text;
}

std::unique_ptr<records::ListReport> BuildReminderReport(platform::DataSet *reminders, const QString &title,
                                                         const QString &memberLine)
{
    auto report = std::make_unique<records::ListReport>(QStringLiteral("RepAwake"), reminders, title,
                                                        platform::PageOrientation::Landscape, 9);
    using platform::BandKind;

    // Positions in millimetres on the 277 mm wide content of a landscape A4 page.
    const std::vector<records::ListColumn> columns = {{"", "序号", 0, 15},
                                                        {"AWAKE_DATE", "提醒日期", 15, 25},
                                                        {"AWAKE_NAME", "提醒内容", 40, 95},
                                                        {"AWAKE_EMPLOYEE_NAME", "提醒人员", 135, 30},
                                                        {"AWAKE_RESULT", "处理结果", 165, 92},
                                                        {"STATUS", "状态", 257, 20}};

    // The member line covers 19 to 26 mm, so the captions move from 22 down to 29 to clear it. The
    // band ends 8 mm below that, at 30 or 37.
    const double top = memberLine.isEmpty() ? 22 : 29;
    platform::ReportBand *header = report->addBand(BandKind::PageHeader, top + 8);
    records::AddReportTitle(header, 277, QStringLiteral("CompanyAwake"));
    if (!memberLine.isEmpty()) {
        auto *member = header->addLabel(memberLine, QRectF(0, 19, 277, 7));
        member->name = QStringLiteral("MemberAwake");
    }
    // The columns touch: each left edge is the sum of the widths before it, up to 257 + 20 = 277.
    // Widening one means moving those after it.
    records::AddColumnCaptions(header, columns, top);
    header->addShape(platform::ShapeKind::Rectangle, QRectF(0, top, 277, 7));

    // Rows of one-line cells are 14 points high, rows with a wrapped cell 22;
    // the content wraps every 60 bytes, the result every 59.
    constexpr double kOneLine = 14 * 25.4 / 72;
    // Points become millimetres at 25.4 / 72: 14 points are about 4.94 mm and 22 points about 7.76
    // mm.
    constexpr double kTwoLines = 22 * 25.4 / 72;
    platform::ReportBand *detail = report->addBand(BandKind::Detail, kOneLine);
    const std::vector<platform::ReportItem *> cells = records::AddColumnCells(detail, columns, kOneLine);
    // The cells follow the order of `columns`, so 2 is the content and 4 the result. Reordering
    // the columns means changing these indexes.
    for (const auto &[cell, width] : {std::pair{cells[2], 60}, std::pair{cells[4], 59}}) {
        cell->wordWrap = true;
        cell->onPrint = [width](platform::ReportItem &item, QString &t) {
            // The same item prints each row, so font and height are set for short texts too;
            // otherwise a wrapped row would leave its small font and tall cell to the next.
            bool two = false;
            t = ReminderCellText(t, width, &two);
            item.font = shell::songFont(two ? 8 : 9);
            item.geometry.setHeight(two ? kTwoLines : kOneLine);
        };
    }
    // The pointer to `rows` stays good after the return, because the report is on the heap and
    // only its owning pointer moves.
    detail->beforePrint = [rows = &report->rows, kOneLine, kTwoLines](platform::ReportBand &band, bool &) {
        // The height is reset first, since the band still has that of the previous row.
        band.height = kOneLine;
        if (rows->eof())
            return;
        platform::DataSet *set = rows->dataSet();
        const int name = qz::gbkLength(set->fieldByName(QStringLiteral("AWAKE_NAME"))->text());
        const int result = qz::gbkLength(set->fieldByName(QStringLiteral("AWAKE_RESULT"))->text());
        // The limits must equal the widths given to the two cells above. One long cell is enough
        // to make the whole row tall.
        if (name > 60 || result > 59)
            band.height = kTwoLines;
    };

    records::AddPageCountFooter(*report, {.countName = QStringLiteral("PageAwake"),
                                          .dateName = QStringLiteral("DateAwake"),
                                          .dateRect = QRectF(200, 1, 77, 6)});
    // The limit is set again at each page start and counts rows, whatever their height.
    report->onStartPage = [](platform::Report &r) { r.SetPageRowCount(23); };
    return report;
}

int PreviewReminderReport(QWidget *owner, platform::DataSet *reminders, const QString &title,
                          const QString &memberLine)
{
    // The count name must match the one BuildReminderReport gives its footer. The export also
    // carries the number and the note, which the printed list leaves out.
    return records::PreviewListReport(owner, BuildReminderReport(reminders, title, memberLine),
                                      {.countName = QStringLiteral("PageAwake"),
                                       .excel = {{QStringLiteral("STATUS"), {}, QStringLiteral("状态")},
                                                 {QStringLiteral("AWAKE_ID"), {}, QStringLiteral("提醒编号")},
                                                 {QStringLiteral("AWAKE_DATE"), {}, QStringLiteral("提醒日期")},
                                                 {QStringLiteral("AWAKE_NAME"), {}, QStringLiteral("提醒内容")},
                                                 {QStringLiteral("AWAKE_RESULT"), {}, QStringLiteral("处理结果")},
                                                 {QStringLiteral("AWAKE_EMPLOYEE_NAME"), {}, QStringLiteral("提醒人员")},
                                                 {QStringLiteral("NOTE"), {}, QStringLiteral("备注")}}});
}

} // namespace care

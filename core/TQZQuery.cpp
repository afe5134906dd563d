/*
 * Carries an editable data set through opening, adding, editing, checking, saving and deleting.
 * installHooks puts its own guards on the data set's events and keeps the window's handlers in
 * m_window, which the guards call in turn. PostData checks the record, then writes it directly,
 * through the update cache, or by key with m_writer, a second query that holds the stored row;
 * DeleteData picks among the same routes. ProgramChange and KeepInCache are set by a caller for
 * one operation and reset when it ends. A refusal usually shows a message and throws Abort, but a
 * refused save by key can return normally with m_saveDone false.
 */
#include "core/TQZQuery.h"

#include "core/Common.h"
#include "core/EditTypes.h"
#include "core/Money.h"
#include "core/QZDBEdits.h"
#include "core/SqlDialect.h"
#include "core/TQZDBGrid.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/Tag.h"
#include "platform/data/Errors.h"
#include "platform/data/Text.h"
#include "platform/data/Transaction.h"
#include "platform/ui/DataControls.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>

using platform::Abort;
using platform::DataSet;
using platform::Field;
using platform::FieldType;
using qz::ShowErrorMessage;
using qz::ShowWarningMessage;

namespace {

const QString kOperationError = QStringLiteral("数据库操作过程发生错误");
const QString kNoMasterRecord = QStringLiteral("主数据库页面没有数据纪录，从数据页面不能有新的纪录");
const QString kInsertError = QStringLiteral("数据插入错误");
const QString kEmptyInsertValue = QStringLiteral("字段需插入的值是空的");
const QString kNeedsTable = QStringLiteral("必须有一个表名");
const QString kNoDay = QStringLiteral("没有Day值");
const QString kRequired = QStringLiteral("必须有一个值");
const QString kBadData = QStringLiteral("是错误的数据");
const QString kNoKey = QStringLiteral("没有TableName或LSQLEND");
const QString kDeletedElsewhere = QStringLiteral("该记录已被其它用户删除或在其它窗口被删除");
// The error handler's text for a row another user or window changed.
const QString kChangedElsewhere =
    QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据");
const QString kNotFoundAfterSave =
    QStringLiteral("数据保存过程发生错误,可能数据库索引已损坏，请先修复损坏的数据库索引");
const QString kSaveError = QStringLiteral("数据保存过程发生错误");
const QString kDuplicateKey = QStringLiteral("数据库主键重复");
const QString kConfirmDelete = QStringLiteral("请确认是否删除");
const QString kNoKeyValue = QStringLiteral("没有KeyValue 属性");
const QString kDetailDeleteError = QStringLiteral("删除过程发生错误");
const QString kDeleteError = QStringLiteral("数据删除过程发生错误");

// A regenerated time id moves on by one second at a time, at most this often.
constexpr int kTimeIdSteps = 60;

// One clock for every query of the program, held in a function-local static so it exists at first
// use. It starts empty, in which case Now takes the system time; returning a reference lets
// SetClock replace it.
std::function<QDateTime()> &clockFunction()
{
    static std::function<QDateTime()> clock;
    return clock;
}

// Sets a flag for the lifetime of the guard and puts the old value back.
class FlagGuard {
public:
    // The flag is kept by reference, so it must outlive the guard. Putting back the old value
    // instead of false matters when guards nest: an inner guard on m_openingMark leaves the mark
    // on for the outer one.
    FlagGuard(bool &flag, bool value) : m_flag(flag), m_old(flag) { m_flag = value; }
    ~FlagGuard() { m_flag = m_old; }
    FlagGuard(const FlagGuard &) = delete;
    FlagGuard &operator=(const FlagGuard &) = delete;

private:
    bool &m_flag;
    bool m_old;
};

bool isTextField(const Field *field)
{
    return field->type() == FieldType::String || field->type() == FieldType::Memo;
}

bool isNumberText(const QString &text)
{
    bool ok = false;
    text.trimmed().toDouble(&ok);
    return ok;
}

// The text of an input control (for the "required, but typed elsewhere" rule).
QString controlText(const QWidget *control)
{
    if (const auto *e = qobject_cast<const QLineEdit *>(control))
        return e->text();
    if (const auto *c = qobject_cast<const QComboBox *>(control))
        return c->currentText();
    if (const auto *m = qobject_cast<const QPlainTextEdit *>(control))
        return m->toPlainText();
    // Other kinds of control answer through their "text" property. One without it gives an empty
    // text and so counts as not filled in.
    return control->property("text").toString();
}

// The value a comparison of a check binds, by its kind: numbers as numbers,
// dates as the stored 'YYYY-MM-DD' text, everything else as text.
QVariant checkValue(const QString &kind, const QString &value)
{
    // Whole numbers are tried first so that long ids keep all their digits: "12" binds the integer
    // 12, "12.50" fails there and binds 12.5, and "12a" is bound as the text it is.
    if (kind == QLatin1String("N")) {
        bool ok = false;
        const QString t = value.trimmed();
        const qlonglong i = t.toLongLong(&ok);
        if (ok)
            return i;
        const double d = t.toDouble(&ok);
        if (ok)
            return d;
        return value;
    }
    if (kind == QLatin1String("D")) {
        QDate date;
        if (qz::TryStrToDate(value.trimmed(), &date))
            return date.toString(QStringLiteral("yyyy-MM-dd"));
        return value;
    }
    return value;
}

// One text for a statement and its values: what "the same statement" means
// for a question that was answered once.
QString conditionKey(const TQZQuery::Condition &condition)
{
    // The separator keeps values apart that would otherwise run together: "1","23" and "12","3"
    // must not give the same key.
    QStringList parts{condition.sql};
    for (const QVariant &v : condition.values)
        parts.append(v.toString());
    return parts.join(QChar(0x1F));
}

void setEnabledOf(QWidget *widget, bool enabled)
{
    if (widget)
        widget->setEnabled(enabled);
}

} // namespace

// ---- Construction -------------------------------------------------------------

TQZQuery::TQZQuery(QObject *parent)
    : platform::Query(parent), m_writer(new platform::Query(this)), m_writerUpdate(new platform::UpdateSql(this))
{
    // The writer caches its updates, so its post() sends nothing to the database; the statements
    // of m_writerUpdate run at applyUpdates(). BuildKeyCondition fills those statements before
    // each save or delete.
    m_writer->setObjectName(QStringLiteral("WriterQuery"));
    m_writer->setCachedUpdates(true);
    m_writer->setUpdateObject(m_writerUpdate);
}

TQZQuery::~TQZQuery() = default;

void TQZQuery::SetClock(std::function<QDateTime()> clock)
{
    clockFunction() = std::move(clock);
}

QDateTime TQZQuery::Now()
{
    return clockFunction() ? clockFunction()() : QDateTime::currentDateTime();
}

// ---- Properties ---------------------------------------------------------------

bool TQZQuery::GetActive() const
{
    return isActive() && !isOpening();
}

void TQZQuery::SetTableName(const QString &name)
{
    m_tableName = name;
    // Setting the table name also replaces the SQL, so a window with its own SELECT has to set
    // that after the table name.
    setSql(QStringLiteral("SELECT  *  FROM  ") + name);
}

// Each call adds one more status in which a record may be edited. A separate flag records that the
// list is in use, and one end value makes the whole list ineffective (see
// statusRefusedByEditList).
void TQZQuery::SetStatusEditValue(const QString &status)
{
    m_hasEditList = true;
    m_editList.append(status);
}

// Each call adds one status in which a record may no longer be edited or deleted while the status
// guard is active.
void TQZQuery::SetStatusEditEndValue(const QString &status)
{
    m_hasEndList = true;
    m_endList.append(status);
}

TQZDBGrid *TQZQuery::DBGride() const
{
    return m_dbGrid.data();
}

TQZNDBGrid *TQZQuery::DBNGride() const
{
    return m_ndbGrid.data();
}

TQZDataSource *TQZQuery::QZDS() const
{
    return m_qzds.data();
}

void TQZQuery::SetDBGride(TQZDBGrid *grid)
{
    m_dbGrid = grid;
}

void TQZQuery::SetDBNGride(TQZNDBGrid *grid)
{
    m_ndbGrid = grid;
}

void TQZQuery::SetQZDS(TQZDataSource *dataSource)
{
    m_qzds = dataSource;
}

// The comparison is exact, so a name in another case is not found, unlike in ApplyFieldsData,
// which matches on upper-case names.
bool TQZQuery::HasField(const QString &name) const
{
    if (name.isEmpty())
        return false;
    for (const Field *f : fields())
        if (f->name() == name)
            return true;
    return false;
}

QWidget *TQZQuery::OwnerWindow() const
{
    return qz::OwnerWindowOf(this);
}

// ---- Hooks --------------------------------------------------------------------

void TQZQuery::installHooks()
{
    // A second run would save this class's own hooks as the window's handlers, and each would then
    // call itself without end. It also means that the window must assign its handlers before the
    // first OpenData; one assigned later replaces the guard instead of being called by it.
    if (m_hooksInstalled)
        return;
    m_hooksInstalled = true;
    Events &ev = events();
    m_window = {.beforeInsert = ev.beforeInsert,
                .beforeEdit = ev.beforeEdit,
                .fieldsCreated = ev.fieldsCreated,
                .afterOpen = ev.afterOpen,
                .afterScroll = ev.afterScroll,
                .beforePost = ev.beforePost,
                .updateError = ev.updateError};
    ev.beforeInsert = [this](DataSet &) { CheckCanInsert(); };
    ev.beforeEdit = [this](DataSet &) { CheckCanEdit(); };
    // The descriptors apply as soon as the fields exist, before the grid's
    // model takes the columns: a reopening with the same descriptors then
    // shows the same columns and the header keeps its sections.
    ev.fieldsCreated = [this](DataSet &ds) {
        // The window's handler goes first, so fields it adds or changes still get their
        // descriptors. Outside OpenData the mark is off and the descriptors are left alone here.
        if (m_window.fieldsCreated)
            m_window.fieldsCreated(ds);
        if (m_openingMark) {
            ApplyFieldsData();
            if (m_ndbGrid)
                m_ndbGrid->ApplyPendingFieldOrder(ds);
        }
    };
    ev.afterOpen = [this](DataSet &ds) {
        if (m_window.afterOpen)
            m_window.afterOpen(ds);
    };
    // The mark is on while opening and while footers are recomputed. Both may move through rows,
    // and each move would otherwise make the window reload its detail; OpenData calls the handler
    // once itself when it is done.
    ev.afterScroll = [this](DataSet &ds) {
        if (!m_openingMark && m_window.afterScroll)
            m_window.afterScroll(ds);
    };
    // SaveRecordByKey has already called the window's handler and set m_keyWrite, so the post()
    // that follows in PostData must not run it again. A record put back in memory is no save and
    // skips it too.
    ev.beforePost = [this](DataSet &ds) {
        if (!m_keyWrite && !m_inMemoryOnly && m_window.beforePost)
            m_window.beforePost(ds);
    };
    ev.updateError = [this](DataSet &, const platform::DatabaseError &error, platform::UpdateKind kind) {
        HandleUpdateError(error, kind);
    };
}

// A detail record needs a master record, and the master's status may refuse it; ProgramChange does
// not lift these two guards here, while CheckCanEdit skips the status guards for it. The window's
// handler comes last and so runs only when the guards let the insert through.
void TQZQuery::CheckCanInsert()
{
    if (TQZQuery *master = m_master.data()) {
        if (!master->isActive() || master->isEmpty()) {
            ShowWarningMessage(kNoMasterRecord);
            throw Abort();
        }
        if (master->ActiveStatus())
            checkMasterGuard(QStringLiteral("不能增加新的记录"), QStringLiteral("的从档不能增加新记录"));
    }
    if (!ProgramChange)
        FocusActiveControl();
    if (m_window.beforeInsert)
        m_window.beforeInsert(*this);
}

void TQZQuery::CheckCanEdit()
{
    if (ProgramChange) {
        setDataSourceActiveColor(false);
    } else {
        if (m_activeStatus)
            checkOwnEditGuard();
        if (m_master && m_master->ActiveStatus())
            checkMasterGuard(QStringLiteral("不能修改记录"), QStringLiteral("的记录不能编辑"));
        FocusActiveControl();
    }
    // The compared values as editing begins, so that an unchanged record
    // does not run its duplicate checks again.
    if (m_checkData) {
        for (qz::TCheckData &check : *m_checkData) {
            // These are the same tests that make checksPass pass over a check, so values are
            // remembered just for checks that can run. A record read with code "A1" gets OldValue
            // "A1"; saved with "A1" again it counts as unchanged, with "A2" the check runs.
            if (!HasField(check.TriggerField) || check.SqlHead.trimmed().isEmpty())
                continue;
            for (qz::TCheckFieldsData &item : check.Items) {
                if (item.FieldName.isEmpty() || item.ColumnName.isEmpty())
                    continue;
                const Field *f = findField(item.FieldName);
                item.OldValue = f ? f->text() : QString();
            }
        }
    }
    if (m_window.beforeEdit)
        m_window.beforeEdit(*this);
}

void TQZQuery::HandleUpdateError(const platform::DatabaseError &error, platform::UpdateKind kind)
{
    if (m_window.updateError)
        m_window.updateError(*this, error, kind);
    // A failed delete is put back by DeleteData; there is no record to edit.
    if (kind == platform::UpdateKind::Delete)
        return;
    if (!isEmpty()) {
        // Back into editing without new stamps, so the user can correct and
        // save again. The error itself goes on to the error handler.
        m_notEdit = true;
        // A failure to return to editing is dropped here, so that the database error which led to
        // this call stays the one that is reported.
        try {
            EditData();
        } catch (...) {
        }
    }
}

// ---- Status guards ------------------------------------------------------------

QString TQZQuery::statusText() const
{
    // Without a STATUS field the status is an empty text. An edit list that does not contain the
    // empty text then refuses the record, while an end list normally lets it pass.
    const Field *f = findField(QStringLiteral("STATUS"));
    return f ? f->text() : QString();
}

bool TQZQuery::statusRefusedByEndList(const QString &status) const
{
    return m_hasEndList && m_endList.contains(status);
}

// The edit list counts only while no end value was set. With edit value "A" alone, status "C" is
// refused; add end value "B" and "C" may be edited, because then only "B" refuses.
bool TQZQuery::statusRefusedByEditList(const QString &status) const
{
    return !m_hasEndList && m_hasEditList && !m_editList.contains(status);
}

void TQZQuery::checkOwnEditGuard()
{
    const QString v = statusText();
    if (statusRefusedByEndList(v) || statusRefusedByEditList(v)) {
        ShowWarningMessage(QStringLiteral("状态为： “ ") + v + QStringLiteral(" ”  ") + QStringLiteral("的记录不能编辑"));
        throw Abort();
    }
}

// The master's status refuses adding or editing a detail record. The texts
// for a status of the end list and of the edit list differ in their spacing.
void TQZQuery::checkMasterGuard(const QString &withStatusMsg, const QString &withoutStatusMsg)
{
    // The master is used without a test: both callers get here only after finding one with an
    // active status guard.
    const TQZQuery *master = m_master.data();
    const QString v = master->statusText();
    const bool byEndList = master->statusRefusedByEndList(v);
    if (!byEndList && !master->statusRefusedByEditList(v))
        return;
    if (!m_statusMsg.isEmpty())
        ShowWarningMessage(m_statusMsg + (byEndList ? QStringLiteral("的状态是 “") : QStringLiteral("的状态是 “ ")) + v
                           + QStringLiteral(" ” , ") + withStatusMsg);
    else
        ShowWarningMessage((byEndList ? QStringLiteral("主档纪录状态为：  “") : QStringLiteral("主档纪录状态为： “ ")) + v
                           + (byEndList ? QStringLiteral(" ”  ") : QStringLiteral(" ”")) + withoutStatusMsg);
    throw Abort();
}

// KeepInCache and ProgramChange lift only the guard on the record's own status. The master's guard
// below holds in every case, so code that deletes detail rows is refused as well when the master's
// status forbids it.
void TQZQuery::checkDeleteGuards()
{
    if (!KeepInCache && !ProgramChange && m_activeStatus) {
        const QString v = statusText();
        if (statusRefusedByEndList(v)) {
            ShowWarningMessage(QStringLiteral("状态为：  “ ") + v + QStringLiteral(" ”  ") + QStringLiteral(" 的记录不能删除"));
            throw Abort();
        }
        if (statusRefusedByEditList(v)) {
            ShowWarningMessage(QStringLiteral("状态为： “ ") + v + QStringLiteral(" ”  ") + QStringLiteral(" 的记录不能删除"));
            throw Abort();
        }
    }
    if (const TQZQuery *master = m_master.data(); master && master->ActiveStatus()) {
        const QString v = master->statusText();
        if (master->statusRefusedByEndList(v) || master->statusRefusedByEditList(v)) {
            ShowWarningMessage(!m_statusMsg.isEmpty()
                                   ? m_statusMsg + QStringLiteral("的状态是 “ ") + v + QStringLiteral(" ” , 该记录不能删除")
                                   : QStringLiteral("主档纪录状态为： “ ") + v + QStringLiteral(" ”  ")
                                         + QStringLiteral(" 的记录不能删除"));
            throw Abort();
        }
    }
}

// ---- Opening ------------------------------------------------------------------

void TQZQuery::PrepareGridLayout()
{
    if (m_ndbGrid)
        m_ndbGrid->PrepareLayoutFor(*this);
}

void TQZQuery::OpenData()
{
    installHooks();
    if (m_detail)
        m_detail->CloseData();
    if (!isActive()) {
        bool failed = false;
        {
            // The mark holds only inside this block. It must be off again before the window's
            // afterScroll handler is called at the end, since that handler may open other data or
            // come back here.
            FlagGuard opening(m_openingMark, true);
            disableControls();
            try {
                PrepareGridLayout();
                if (m_ndbGrid)
                    m_ndbGrid->SetSetColWidthChange(false);
                open();
            } catch (...) {
                // The failure is only noted, so that the controls, the width recording and the
                // opening mark are put back before the message box appears. Throwing from here
                // would leave the controls disabled.
                failed = true;
            }
            ApplyFieldsData();
            enableControls();
            if (m_ndbGrid)
                m_ndbGrid->SetSetColWidthChange(true);
            if (!failed) {
                if (m_ndbGrid) {
                    m_ndbGrid->SetLayoutApplied(false);
                    m_ndbGrid->ApplyGridLayout();
                } else if (m_dbGrid) {
                    m_dbGrid->SetLayoutApplied(false);
                    m_dbGrid->ApplyColumns();
                }
            }
        }
        if (failed) {
            ShowWarningMessage(kOperationError);
            throw Abort();
        }
    }
    // This is how a window reloads its detail for the current record.
    if (m_window.afterScroll)
        m_window.afterScroll(*this);
}

void TQZQuery::CloseData()
{
    close();
    if (m_dbGrid)
        m_dbGrid->SetLayoutApplied(false);
    if (m_ndbGrid)
        m_ndbGrid->SetLayoutApplied(false);
}

void TQZQuery::ApplyFieldsData()
{
    // A data set with fewer than two fields is left as it is. This also covers the case where
    // opening failed before any fields were made.
    if (!m_fieldsData || fieldCount() < 2)
        return;
    // The first descriptor of each name, whatever its case.
    QHash<QString, const qz::TFieldsData *> byName;
    byName.reserve(m_fieldsData->size());
    // Walking backwards makes the first descriptor win, because insert replaces an earlier entry:
    // for "Name" followed by "NAME", "NAME" goes in first and "Name" then takes its place. The
    // pointers lead into the shared array and are used only within this call.
    for (auto it = m_fieldsData->crbegin(); it != m_fieldsData->crend(); ++it)
        byName.insert(platform::upperName(it->FieldName), &*it);
    for (Field *f : fields()) {
        const qz::TFieldsData *d = byName.value(platform::upperName(f->name()), nullptr);
        if (!d) {
            f->setVisible(false);
            continue;
        }
        // Each property is assigned its final value once, so that applying
        // the descriptors again changes nothing.
        std::optional<int> width;
        // DisplayWidth is a code: -1 gives width 0, a positive number is the width itself, and
        // otherwise a field with tag 0 gets 13 for type "N" or 10 for type "D". In the remaining
        // cases the field keeps the width it has.
        if (d->DisplayWidth == -1) {
            width = 0;
        } else if (d->DisplayWidth > 0) {
            width = d->DisplayWidth;
        } else if (f->tag() == 0) {
            const QString type = d->FieldType.trimmed().toUpper();
            if (type == QLatin1String("N"))
                width = 13;
            else if (type == QLatin1String("D"))
                width = 10;
        }
        f->setDisplayLabel(d->DisplayName);
        if (width)
            f->setDisplayWidth(*width);
        // A width code of -1 keeps the field visible whatever Visible says. Its column is there
        // with width 0, which differs from a field that is hidden.
        f->setVisible(d->DisplayWidth == -1 || d->Visible);
    }
}

// ---- Adding and editing -------------------------------------------------------

void TQZQuery::AppendData()
{
    if (ProgramChange)
        setDataSourceActiveColor(false);
    try {
        append();
        ClearCheckOldValues();
        UpdateGridsEnabled();
        // When a value cannot be generated this returns false without an exception, and AppendData
        // returns normally. The record may by then have been cancelled, so a caller must look at
        // isEditing() before it fills in more fields.
        GenerateInsertValues();
    } catch (...) {
        if (isEditing()) {
            try {
                CancelData();
            } catch (...) {
            }
        }
        throw Abort();
    }
}

void TQZQuery::ClearCheckOldValues()
{
    if (!m_checkData)
        return;
    for (qz::TCheckData &check : *m_checkData)
        for (qz::TCheckFieldsData &item : check.Items)
            item.OldValue.clear();
}

bool TQZQuery::GenerateInsertValues()
{
    if (!m_insertData)
        return true;
    // Setting a field can run handlers of the window. The loop works on a copy, so it stays valid
    // if one of them changes the shared array.
    const qz::TInsertDataArray entries = *m_insertData;
    for (const qz::TInsertData &entry : entries) {
        if (!GenerateInsertValue(entry, false)) {
            ShowErrorMessage(kInsertError);
            return false;
        }
    }
    return true;
}

// Kind "A" sets a fixed text, "L" a yes/no value that is true only for "是", "B" copies the field
// named by Value from another data set, "T" makes a time id, and "C", "Y", "M" and "D" make
// serials. When regenerating, the first three answer false, as they would only repeat the
// duplicate value. An unknown kind answers false too and so fails the insert.
bool TQZQuery::GenerateInsertValue(const qz::TInsertData &entry, bool regenerating)
{
    const QString kind = entry.Kind.trimmed().toUpper();
    if (kind == QLatin1String("A") || kind == QLatin1String("L")) {
        if (regenerating)
            return false;
        if (entry.Value.isEmpty()) {
            ShowWarningMessage(entry.DisplayName + kEmptyInsertValue);
            CancelData();
            return false;
        }
        if (kind == QLatin1String("A"))
            fieldByName(entry.FieldName)->setText(entry.Value);
        else
            fieldByName(entry.FieldName)->setValue(entry.Value == QStringLiteral("是"));
        return true;
    }
    if (kind == QLatin1String("B")) {
        if (regenerating || !entry.SourceDataSet)
            return false;
        fieldByName(entry.FieldName)->setText(entry.SourceDataSet->fieldByName(entry.Value)->text());
        return true;
    }
    if (kind == QLatin1String("T"))
        return generateTimeId(entry, regenerating);
    if (kind == QLatin1String("C") || kind == QLatin1String("Y") || kind == QLatin1String("M")
        || kind == QLatin1String("D"))
        return generateSerial(entry, kind, regenerating);
    return false;
}

bool TQZQuery::generateTimeId(const qz::TInsertData &entry, bool regenerating)
{
    QDateTime now;
    if (m_sqlType == qz::urSql_Server) {
        const QString server = qz::GetSQLValue(connectionName(),
                                               QStringLiteral("SELECT ") + qz::currentDateTimeSql()
                                                   + QStringLiteral(" As GDATE "));
        // On SQL Server the time comes from the server, so all workstations draw their ids from
        // one clock. An empty or unreadable answer gives an invalid time, and the local clock is
        // used instead.
        now = QDateTime::fromString(server, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    if (!now.isValid())
        now = Now();
    // Whole seconds: the id holds no more, and a retry must compare equal
    // to the id made earlier in the same second.
    now = now.addMSecs(-now.time().msec());
    if (regenerating) {
        // The id already in the field was made in this second (or a later
        // one by an earlier retry): move on to the second after it, so the
        // value differs and keeps the "yymmddhhnnss" form.
        const Field *f = findField(entry.FieldName);
        const QString current = f ? f->text() : QString();
        if (current.startsWith(entry.Prefix)) {
            const QString stamp = current.mid(entry.Prefix.size());
            // The id holds a two-digit year, so the current century is put in front before
            // parsing. Adding the second to a real date and time carries over correctly: an id
            // ending in 235959 is followed by 000000 of the next day. A field text in another form
            // gives an invalid time, and the current one is used.
            const QDateTime was = QDateTime::fromString(QString::number(now.date().year() / 100) + stamp,
                                                        QStringLiteral("yyyyMMddHHmmss"));
            if (was.isValid() && was >= now)
                now = was.addSecs(1);
        }
    }
    fieldByName(entry.FieldName)->setText(entry.Prefix + now.toString(QStringLiteral("yyMMddHHmmss")));
    return true;
}

// Start positions count from 1, so the part after a prefix of 2 characters begins at 3. The
// expression goes into the SQL as it stands and must therefore be a column name or SQL, not a
// value.
QString TQZQuery::serialSubstring(const QString &expr, int start, int length) const
{
    switch (m_sqlType) {
    case qz::urSql_Server:
        return QStringLiteral("SubString(%1,%2,%3)").arg(expr).arg(start).arg(length);
    case qz::urAccess:
        return QStringLiteral("MID(%1,%2,%3)").arg(expr).arg(start).arg(length);
    case qz::urStandard:
        break;
    }
    return qz::substringSql(expr, start, length);
}

// Builds prefix + date part + serial, where the serial is one more than the highest stored for the
// same prefix and date part. Kind "C" has no date part; "Y", "M" and "D" take it from MonthText or
// DayText, so these must be set before a record is added. Nothing reserves the number: two windows
// can draw the same one, which a duplicate check on this field notices when saving.
bool TQZQuery::generateSerial(const qz::TInsertData &entry, const QString &kind, bool regenerating)
{
    // An entry for a field the query does not have is passed over as done, so it does not make the
    // whole insert fail.
    if (!HasField(entry.FieldName))
        return true;
    if (m_tableName.trimmed().isEmpty()) {
        ShowWarningMessage(objectName() + kNeedsTable);
        return false;
    }
    const QString &prefix = entry.Prefix;
    const int prefixLength = int(prefix.size());
    const int digits = entry.Digits;
    QString datePart;
    if (kind == QLatin1String("Y")) {
        datePart = MonthText.left(4);
    } else if (kind == QLatin1String("M")) {
        datePart = MonthText;
    } else if (kind == QLatin1String("D")) {
        if (DayText.isEmpty()) {
            ShowWarningMessage(kNoDay);
            return false;
        }
        datePart = DayText;
    }
    const int dateLength = int(datePart.size());
    const QString &column = entry.FieldName;

    // The highest stored value of this prefix (and date part); the prefix and
    // the date part are bound, the window's own condition is its SQL.
    QString sql;
    QVariantList params;
    // The highest text is the highest number only while all serials are equally long: as text "9"
    // comes after "10". NumericMax makes the database compare them as integers and applies to kind
    // "C" alone.
    const bool numeric = kind == QLatin1String("C") && entry.NumericMax;
    if (kind == QLatin1String("C")) {
        if (digits > 0) {
            const QString serialPart = serialSubstring(column, prefixLength + 1, digits);
            sql = QStringLiteral("SELECT MAX(") + (numeric ? qz::integerSql(serialPart) : serialPart)
                + QStringLiteral(") From ") + m_tableName;
            if (prefixLength > 0) {
                sql += QStringLiteral(" WHERE ") + serialSubstring(column, 1, prefixLength) + QStringLiteral(" = ?");
                params.append(prefix);
            }
        } else {
            sql = QStringLiteral("SELECT MAX(") + (numeric ? qz::integerSql(column) : column)
                + QStringLiteral(") From ") + m_tableName;
        }
    } else {
        sql = QStringLiteral("SELECT MAX(") + serialSubstring(column, prefixLength + dateLength + 1, digits)
            + QStringLiteral(") From ") + m_tableName + QStringLiteral(" WHERE ")
            + serialSubstring(column, prefixLength + 1, dateLength) + QStringLiteral(" = ?");
        params.append(datePart);
        if (prefixLength > 0) {
            sql += QStringLiteral(" AND ") + serialSubstring(column, 1, prefixLength) + QStringLiteral(" = ?");
            params.append(prefix);
        }
    }
    // The window's condition goes in as SQL. Whether it needs AND or WHERE is read from the
    // statement built so far, which has no WHERE for kind "C" without a prefix or without a digit
    // count.
    if (!entry.Condition.isEmpty())
        sql += (sql.contains(QLatin1String("WHERE"), Qt::CaseInsensitive) ? QStringLiteral(" AND ")
                                                                           : QStringLiteral(" WHERE "))
            + entry.Condition;
    const QString highest = qz::GetSQLValue(connectionName(), sql, params);

    QString serial;
    // The number after `last`, zero-padded on the left to `width`. When it
    // needs more digits every serial of this width is used (wrapping round
    // would repeat the first one): false after the message.
    auto nextSerial = [&](const QString &last, int width) {
        // With width 3, "012" gives 13 and then "013", while "999" gives "1000", which is longer
        // than 3 and is refused.
        const QString next = QString::number(static_cast<qint64>(qz::StrToMoney(last)) + 1);
        if (next.size() > width) {
            ShowWarningMessage(entry.DisplayName + QStringLiteral("字段的") + QString::number(width)
                               + QStringLiteral("位流水号已用完,不能再生成新的编号"));
            // A record being added is cancelled, since it cannot get its key. When regenerating
            // during a save the user's input is kept, and the false goes back to checksPass.
            if (!regenerating)
                CancelData();
            return false;
        }
        serial = qz::PadZeros(next, width);
        return true;
    };
    if (kind == QLatin1String("C") && digits == 0) {
        // Without a digit count the number is neither padded nor limited: 99 is followed by 100.
        serial = QString::number(static_cast<qint64>(qz::StrToMoney(highest)) + 1);
    } else if (numeric) {
        // The database returns an integer here, so its leading zeros are gone: serial "0012"
        // arrives as "12". It must not go through the right-padding below, which would turn it
        // into "1200".
        if (!nextSerial(highest, digits))
            return false;
    } else {
        // For "Y", "M" and "D" the digit count includes the date part: 10 digits with a date part
        // of 6 leave a serial of 4. Zeros appended on the right cover an empty result: "" becomes
        // "0000" and the first serial is "0001", while "0012" becomes "00120000", is cut to "0012"
        // again and gives "0013".
        const int width = digits - dateLength;
        if (width > 0 && !nextSerial((highest + QString(width, QLatin1Char('0'))).left(width), width))
            return false;
    }
    // Still empty when the digit count leaves no room beside the date part, for example 6 digits
    // with a date part of 6. The entry then counts as having no value.
    if (serial.isEmpty()) {
        ShowWarningMessage(entry.DisplayName + kEmptyInsertValue);
        CancelData();
        return false;
    }
    fieldByName(column)->setText(prefix + datePart + serial);
    return true;
}

// Finds the entry whose kind can give a different value on a second attempt. The pointer leads
// into the window's shared array, so the callers copy the entry before generating, which sets
// fields and may run handlers.
const qz::TInsertData *TQZQuery::generatedEntryFor(const QString &fieldName) const
{
    if (!m_insertData || fieldName.isEmpty())
        return nullptr;
    static const QStringList regenerable = {QStringLiteral("T"), QStringLiteral("C"), QStringLiteral("Y"),
                                            QStringLiteral("M"), QStringLiteral("D")};
    for (const qz::TInsertData &entry : *m_insertData)
        if (entry.FieldName == fieldName && regenerable.contains(entry.Kind.trimmed().toUpper()))
            return &entry;
    return nullptr;
}

bool TQZQuery::RegenerateInsertValue(const QString &fieldName)
{
    const qz::TInsertData *entry = generatedEntryFor(fieldName);
    if (!entry)
        return false;
    const qz::TInsertData copy = *entry;
    return GenerateInsertValue(copy, true);
}

// edit() runs CheckCanEdit through the beforeEdit hook, so a refusal leaves this method by
// exception before the grids are disabled or a stamp is written.
void TQZQuery::EditData()
{
    if (ProgramChange)
        setDataSourceActiveColor(false);
    edit();
    UpdateGridsEnabled();
    // Must come before the stamps: BuildKeyCondition looks for the stored row by these values, and
    // a stamp or later input in a key column would make it look for the wrong one.
    storeOldValues();
    const bool skipStamps = m_notEdit;
    m_notEdit = false;
    if (!ProgramChange) {
        if (!skipStamps && m_editData)
            for (const qz::TEditData &stamp : *m_editData)
                fieldByName(stamp.FieldName)->setText(stamp.Value);
        ColorActiveControl();
    }
}

// Both lists run parallel to fields(). BuildKeyCondition reads the values by field position and
// ignores the list when its length differs from the field count.
void TQZQuery::storeOldValues()
{
    m_oldTexts.clear();
    m_oldValues.clear();
    for (const Field *f : fields()) {
        m_oldTexts.append(f->text());
        m_oldValues.append(f->value());
    }
}

// The grids are disabled while a record is edited, so the user cannot move to another row in them
// in the middle of an edit. A grid with tag 1 is left as it is.
void TQZQuery::UpdateGridsEnabled()
{
    const bool editing = isEditing();
    if (m_dbGrid && qz::tagOf(m_dbGrid) != 1)
        setEnabledOf(m_dbGrid, !editing);
    if (m_ndbGrid && qz::tagOf(m_ndbGrid) != 1)
        setEnabledOf(m_ndbGrid, !editing);
}

void TQZQuery::focusControl(QWidget *control)
{
    if (control)
        control->setFocus(Qt::OtherFocusReason);
}

void TQZQuery::FocusActiveControl()
{
    if (ProgramChange || m_activeControl.isEmpty())
        return;
    QWidget *window = OwnerWindow();
    if (!window)
        return;
    QWidget *control = window->findChild<QWidget *>(m_activeControl);
    if (control && qz::tagOf(control) != 5)
        focusControl(control);
}

void TQZQuery::ColorActiveControl()
{
    if (ProgramChange || m_activeControl.isEmpty() || !m_colorOnFocus.isValid())
        return;
    QWidget *window = OwnerWindow();
    if (!window)
        return;
    QWidget *control = window->findChild<QWidget *>(m_activeControl);
    if (!control)
        return;
    if (qobject_cast<QLineEdit *>(control) || qobject_cast<QComboBox *>(control)
        || qobject_cast<QAbstractItemView *>(control))
        qz::setControlColor(control, m_colorOnFocus);
}

void TQZQuery::FocusFieldControl(const QString &fieldName)
{
    QWidget *window = OwnerWindow();
    if (!window)
        return;
    const QList<QWidget *> controls = window->findChildren<QWidget *>();
    for (QWidget *c : controls) {
        const int tag = qz::tagOf(c);
        if (tag != 0 && tag != 2 && tag != 500 && tag != 502)
            continue;
        platform::DataSource *source = nullptr;
        QString field;
        auto bound = [&](const auto *control) {
            source = control->dataSource();
            field = control->dataField();
        };
        if (auto *e = qobject_cast<platform::DbLineEdit *>(c))
            bound(e);
        else if (auto *b = qobject_cast<platform::DbComboBox *>(c))
            bound(b);
        else if (auto *l = qobject_cast<platform::DbLookupCombo *>(c))
            bound(l);
        else if (auto *be = qobject_cast<qz::TQZDBComboEdit *>(c))
            bound(be);
        else if (auto *lbe = qobject_cast<qz::TQZLDBComboEdit *>(c))
            bound(lbe);
        // Comparing the data set as well keeps the focus away from a control that shows a field of
        // the same name from another query. The first match is taken and the search ends.
        if (source && source->dataSet() == this && field == fieldName) {
            focusControl(c);
            return;
        }
    }
}

void TQZQuery::setDataSourceActiveColor(bool on)
{
    if (m_qzds)
        m_qzds->SetActiveColor(on);
}

void TQZQuery::refreshFooters(bool disableControlsDuring)
{
    // Nothing is done while a record is edited: computing footers may walk the rows, which would
    // leave that record. The values are brought up to date by the call that follows the save or
    // cancel.
    if (!m_ndbGrid || !isActive() || isEditing())
        return;
    const Bookmark current = bookmark();
    if (disableControlsDuring)
        disableControls();
    try {
        // The mark keeps the window's afterScroll handler quiet while rows are walked and while
        // the bookmark is restored, so the detail is not reloaded for rows passed on the way.
        FlagGuard opening(m_openingMark, true);
        m_ndbGrid->RefreshFooters();
        if (current && bookmark() != current && bookmarkValid(current))
            gotoBookmark(current);
    } catch (...) {
        if (disableControlsDuring)
            enableControls();
        throw;
    }
    if (disableControlsDuring)
        enableControls();
}

// ---- Checks before saving -----------------------------------------------------

TQZQuery::Condition TQZQuery::BuildCheckCondition(const qz::TCheckData &check, bool *changed) const
{
    // A new record counts as changed from the start, whatever its values. The result goes out
    // before the early returns too, so the caller never reads an unset flag when the condition
    // comes back empty.
    bool anyChanged = state() == State::Insert;
    if (changed)
        *changed = anyChanged;
    if (!HasField(check.TriggerField))
        return {};
    Condition c;
    QStringList comparisons;
    for (const qz::TCheckFieldsData &item : check.Items) {
        if (item.FieldName.isEmpty() || item.ColumnName.isEmpty())
            continue;
        QString value = item.FixedValue;
        if (value.isEmpty()) {
            const Field *f = findField(item.FieldName);
            value = f ? f->text() : QString();
            // One empty field drops the whole check, and the caller treats the empty condition as
            // nothing to test. Without SkipWhenEmpty the column is compared with the empty text.
            if (value.isEmpty() && check.SkipWhenEmpty)
                return {};
        }
        if (value != item.OldValue)
            anyChanged = true;
        comparisons.append(item.ColumnName + QStringLiteral(" = ?"));
        c.values.append(checkValue(item.ValueKind.trimmed().toUpper(), value));
    }
    // Head "SELECT X FROM T WHERE " with columns A and B gives "SELECT X FROM T WHERE A = ? and B
    // = ?" followed by the tail. The head must therefore end where a comparison may begin, and the
    // values are bound in the order of the items.
    c.sql = check.SqlHead + comparisons.join(QStringLiteral(" and ")) + check.SqlTail;
    if (changed)
        *changed = anyChanged;
    return c;
}

// The return value says only whether the statement could be run; whether a row exists comes back
// in `found`. The caller must stop saving on false, because the question was not answered.
bool TQZQuery::runCheck(const Condition &condition, bool *found, QString *firstColumn)
{
    try {
        std::unique_ptr<QSqlQuery> q = qz::OpenQuery(connectionName(), condition.sql, condition.values);
        *found = q->next();
        if (*found && firstColumn) {
            const QVariant v = q->value(0);
            *firstColumn = v.typeId() == QMetaType::Double ? qz::FloatToText(v.toDouble()) : v.toString();
        }
        return true;
    } catch (const std::exception &) {
        ShowWarningMessage(kOperationError);
        return false;
    }
}

bool TQZQuery::fieldChecksPass()
{
    if (!m_fieldsData)
        return true;
    const qz::TFieldsDataArray descriptors = *m_fieldsData;
    for (const qz::TFieldsData &d : descriptors) {
        if (!HasField(d.FieldName))
            continue;
        Field *f = findField(d.FieldName);
        const QString text = f->text();
        const QString type = d.FieldType.trimmed().toUpper();
        QString failure;
        if (d.Required && text.isEmpty()) {
            // An empty required field passes when its CheckControl holds text, since the value was
            // then entered in a control that has not put it into the field.
            if (!(d.CheckControl && !controlText(d.CheckControl).isEmpty()))
                failure = d.DisplayName + kRequired;
        } else if (type == QLatin1String("N") && !text.trimmed().isEmpty() && !isNumberText(text)) {
            failure = d.DisplayName + kBadData;
        } else if (type == QLatin1String("D") && !text.trimmed().isEmpty() && isTextField(f)) {
            QDate date;
            // Dates kept in text fields are brought to year-month-day form here, so that the
            // stored texts sort by date. This has to happen before checksPass, whose comparisons
            // read the field's text. The field is set only when the text differs, so a correct
            // date is not touched.
            if (qz::TryStrToDate(text.trimmed(), &date)) {
                const QString iso = date.toString(QStringLiteral("yyyy-MM-dd"));
                if (iso != text)
                    f->setText(iso);
            } else {
                failure = d.DisplayName + kBadData;
            }
        }
        if (!failure.isEmpty()) {
            ShowWarningMessage(failure);
            if (d.CheckControl)
                focusControl(d.CheckControl);
            else
                FocusFieldControl(d.FieldName);
            return false;
        }
    }
    return true;
}

bool TQZQuery::checksPass(bool onlyAlways)
{
    if (!m_checkData)
        return true;
    const bool isNew = state() == State::Insert;
    // The size and the entry are read anew on each turn, and each entry is copied, because
    // questions, messages and field changes below can run code of the window.
    for (qsizetype i = 0; i < m_checkData->size(); ++i) {
        if (!isEditing())
            return false; // a step cancelled the record
        const qz::TCheckData check = m_checkData->at(i);
        if (onlyAlways && !check.CheckAlways)
            continue;
        if (check.SqlHead.trimmed().isEmpty())
            continue;
        bool changed = false;
        Condition condition = BuildCheckCondition(check, &changed);
        if (condition.isEmpty())
            continue;
        if (check.IsDuplicateCheck && !changed && !isNew)
            continue;
        bool found = false;
        QString first;
        if (!runCheck(condition, &found, &first))
            return false;
        // The two kinds of check read the same answer in opposite ways: a duplicate check fails
        // when a row is found, an existence check when none is.
        bool fails = check.IsDuplicateCheck ? found : !found;
        // A duplicate of a generated value of a new record: generate it anew
        // and test again. A time id steps on second by second (bounded).
        if (fails && check.IsDuplicateCheck && isNew) {
            if (const qz::TInsertData *generated = generatedEntryFor(check.TriggerField)) {
                const qz::TInsertData entry = *generated;
                // A serial is drawn again as highest plus one, so one attempt gets past the
                // numbers stored so far. A time id may meet several ids made in the following
                // seconds and has to step over them one by one.
                const int attempts = entry.Kind.trimmed().toUpper() == QLatin1String("T") ? kTimeIdSteps : 1;
                for (int attempt = 0; attempt < attempts && fails; ++attempt) {
                    if (!GenerateInsertValue(entry, true))
                        break;
                    // The condition holds the values bound before, so it is built again; otherwise
                    // the old id would be tested once more.
                    condition = BuildCheckCondition(check);
                    if (condition.isEmpty()) {
                        fails = false;
                        break;
                    }
                    if (!runCheck(condition, &found, &first))
                        return false;
                    fails = found;
                }
            }
        }
        if (!fails) {
            // An existence check can also look something up: the first column of the row it found
            // is written into ResultField.
            if (!check.IsDuplicateCheck && !check.ResultField.isEmpty() && found)
                fieldByName(check.ResultField)->setText(first);
            continue;
        }
        auto focusFailed = [&] {
            if (check.CheckControl)
                focusControl(check.CheckControl);
            else
                FocusFieldControl(check.TriggerField);
        };
        if (!check.AskToContinue) {
            if (!check.Message.isEmpty())
                ShowWarningMessage(check.Message);
            focusFailed();
            return false;
        }
        // If a later check refuses the save, the user corrects the record and saves again; a
        // question already answered with yes is then not asked again unless its statement or
        // values changed. Only the last confirmed one is kept, and a no, a finished write or a
        // cancel clears it.
        const QString key = conditionKey(condition);
        if (key == m_confirmedCheck)
            continue;
        if (!qz::ConfirmMessage(check.Message)) {
            m_confirmedCheck.clear();
            focusFailed();
            return false;
        }
        // A yes here also empties the field of the check's first item, so such a check must have
        // at least one item.
        if (check.ClearOnYes)
            if (Field *f = findField(check.Items[0].FieldName))
                f->clear();
        m_confirmedCheck = key;
    }
    return true;
}

bool TQZQuery::CheckRequiredFields()
{
    return fieldChecksPass() && checksPass(false);
}

// ---- Saving ---------------------------------------------------------------------

TQZQuery::Condition TQZQuery::BuildKeyCondition()
{
    // Besides the key this prepares the writer's three statements, which SaveRecordByKey and
    // modifiedColumns rely on, so it has to run before each of them. An empty result means that
    // the row cannot be located, and the caller then takes another route or refuses.
    platform::UpdateSql *update = updateObject();
    if (!update)
        return {};

    // The writer query writes with the window's statements, retargeted at
    // TableName when UpDateTable is set: the table named after the first
    // "update", "insert into" or "delete from" becomes TableName, and the
    // rest of that line (SET, the column list, WHERE of a one-line
    // statement) stays as written.
    auto retarget = [this](const QString &sql, const QString &keyword) {
        if (!m_upDateTable)
            return sql;
        QString pattern = QRegularExpression::escape(keyword);
        // Escaping turns the blank in "insert into" into a backslash and a blank; this makes it
        // match any run of white space between the two words.
        pattern.replace(QStringLiteral("\\ "), QStringLiteral("\\s+"));
        const QRegularExpression head(QStringLiteral("\\b(") + pattern +
                                          QStringLiteral(R"()\b(?:[ \t]+(?:"[^"\n]*"|\[[^\]\n]*\]|`[^`\n]*`|[\w.]+))?)"),
                                      QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = head.match(sql);
        if (!m.hasMatch())
            return sql;
        QString out = sql;
        // Only the first match is changed: "update T1 set A = :A" with TableName T2 becomes
        // "update T2 set A = :A". The keyword keeps the spelling of the window's statement.
        out.replace(m.capturedStart(), m.capturedLength(), m.captured(1) + QLatin1Char(' ') + m_tableName);
        return out;
    };
    m_writerUpdate->setModifySql(retarget(update->modifySql(), QStringLiteral("update")));
    m_writerUpdate->setInsertSql(retarget(update->insertSql(), QStringLiteral("insert into")));
    m_writerUpdate->setDeleteSql(retarget(update->deleteSql(), QStringLiteral("delete from")));

    // The pairs "COLUMN = :PARAM" after the WHERE of the modify statement.
    QString modify = update->modifySql();
    // Line breaks become blanks so that a WHERE at the start of a line is found between blanks.
    // Upper-casing makes the search independent of case, but also means that only fields with
    // upper-case names can match the columns below.
    modify.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    modify = modify.toUpper();
    const qsizetype where = modify.indexOf(QLatin1String(" WHERE "));
    if (where < 0)
        return {};
    static const QRegularExpression joiner(QStringLiteral("\\s(?:AND|OR)\\s"));
    // For "WHERE ID = :OLD_ID AND NO = :OLD_NO" the pairs lead to "ID = :QZKEY0 AND NO = :QZKEY1".
    // Only the column name left of "=" is used; the values come from the record, not from the
    // statement's parameters.
    const QStringList pairs = modify.mid(where + 7).split(joiner, Qt::SkipEmptyParts);

    const bool isNew = state() == State::Insert;
    // The values kept by storeOldValues are preferred; the field's own old value is used only when
    // that list does not fit the fields.
    const bool haveOld = m_oldValues.size() == fieldCount();
    Condition c;
    QStringList parts;
    for (const QString &pair : pairs) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QString column = pair.left(eq).trimmed();
        Field *field = nullptr;
        for (Field *f : fields())
            if (f->name() == column) {
                field = f;
                break;
            }
        // A pair whose column names no field cannot be located by this
        // record: without it the key is not known, so there is none.
        if (!field)
            return {};
        QVariant value;
        if (isNew)
            value = field->value();
        else
            value = haveOld ? m_oldValues.at(fields().indexOf(field)) : field->oldValue();
        // In SQL a comparison "= NULL" matches no row, so an empty key column needs IS NULL. It
        // binds nothing, and the parameter numbers therefore count the bound values and not the
        // columns.
        if (!value.isValid() || value.isNull()) {
            parts.append(column + QStringLiteral(" IS NULL"));
        } else {
            parts.append(column + QStringLiteral(" = :QZKEY") + QString::number(c.values.size()));
            c.values.append(value);
        }
    }
    c.sql = parts.join(QStringLiteral(" AND "));
    return c;
}

QStringList TQZQuery::modifiedColumns() const
{
    // The ":X" parameters of the SET part of the writer's modify statement.
    QString modify = m_writerUpdate->modifySql();
    modify.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    static const QRegularExpression setWord(QStringLiteral("\\bSET\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression whereWord(QStringLiteral("\\bWHERE\\b"), QRegularExpression::CaseInsensitiveOption);
    // "update T set A = :A, B = :B where ID = :OLD_ID" gives A and B: the text is cut at WHERE,
    // and OLD_ parameters are left out in the SET part too. Without a WHERE everything after SET
    // is read.
    const QRegularExpressionMatch set = setWord.match(modify);
    if (!set.hasMatch())
        return {};
    const QRegularExpressionMatch where = whereWord.match(modify, set.capturedEnd());
    const QString assignments =
        modify.mid(set.capturedEnd(), where.hasMatch() ? where.capturedStart() - set.capturedEnd() : -1);
    static const QRegularExpression parameter(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    QStringList columns;
    for (auto it = parameter.globalMatch(assignments); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (!name.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive) && !columns.contains(name))
            columns.append(name);
    }
    return columns;
}

namespace {

bool blankValue(const QVariant &v)
{
    return !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty());
}

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Whether a stored value is still the one the window read: an empty text
// and NULL are alike; numbers compare by value, to the 15 digits a number
// shown by the program keeps (a total put back from its text is the total
// written); anything else by its text.
bool sameStoredValue(const QVariant &stored, const QVariant &read)
{
    // Zero is not blank, so NULL in the table against a 0 that was read counts as a change.
    if (blankValue(stored) || blankValue(read))
        return blankValue(stored) && blankValue(read);
    if (isNumber(stored) || isNumber(read)) {
        bool storedNumber = false, readNumber = false;
        const double a = stored.toDouble(&storedNumber);
        const double b = read.toDouble(&readNumber);
        // The tolerance grows with the size of the numbers: up to 1 it is 1e-12, at 1,000,000 it
        // is 0.000001. So 0.1 + 0.2 equals 0.3, while 100.01 and 100.02 differ. A number and a
        // text such as "12.50" are compared here as well.
        if (storedNumber && readNumber)
            return std::abs(a - b) <= 1e-12 * std::max({1.0, std::abs(a), std::abs(b)});
    }
    if (stored.typeId() == read.typeId())
        return stored == read;
    return stored.toString() == read.toString();
}

} // namespace

bool TQZQuery::rowChangedUnderneath(const QStringList &columns) const
{
    // The writer holds the row as it is now; the window's fields still know
    // it as it was read or last written by this window.
    for (const QString &column : columns) {
        const Field *now = m_writer->findField(column);
        const Field *mine = findField(column);
        // Columns that one side lacks, and fields not stored in the table such as calculated ones,
        // cannot be compared and do not count as changed.
        if (!now || !mine || now->kind() != platform::FieldKind::Data || mine->kind() != platform::FieldKind::Data)
            continue;
        if (!sameStoredValue(now->value(), mine->oldValue()))
            return true;
    }
    return false;
}

// The writer made ready for one statement on the row the key names.
void TQZQuery::prepareByKey(const QString &statement, const Condition &key)
{
    m_writer->close();
    m_writer->setConnectionName(connectionName());
    // The statement must end in "FROM ", as the table name follows directly. The key must not be
    // empty, and its parameters are the QZKEY0, QZKEY1 names that BuildKeyCondition put into its
    // text.
    m_writer->setSql(statement + m_tableName + QStringLiteral("  WHERE ") + key.sql);
    m_writer->clearParams();
    for (int i = 0; i < key.values.size(); ++i)
        m_writer->setParam(QStringLiteral("QZKEY") + QString::number(i), key.values.at(i));
}

void TQZQuery::openStoredRow(const Condition &key)
{
    prepareByKey(QStringLiteral("SELECT * FROM "), key);
    m_writer->open();
}

QString TQZQuery::StoredText(const QString &column) const
{
    // The stored row is the one read just before this save overwrote it, so the text is the value
    // before the save. For a new record, or after a save that took another route, nothing is kept
    // and the field's current text is returned.
    const auto it = m_storedRow.constFind(column);
    if (it == m_storedRow.constEnd()) {
        const Field *f = findField(column);
        return f ? f->text() : QString();
    }
    const QVariant &v = *it;
    if (v.typeId() == QMetaType::Double)
        return qz::FloatToText(v.toDouble());
    return v.isNull() ? QString() : v.toString();
}

bool TQZQuery::SaveRecordByKey(const Condition &key, bool changedRecord)
{
    // The window's own before-post work happens once, here; a refusal there
    // is the window's and stays silent.
    if (m_window.beforePost)
        m_window.beforePost(*this);
    // From here on the hook no longer passes beforePost to the window; finishWrite switches this
    // off again after PostData has posted the record.
    m_keyWrite = true;
    // The row was changed or deleted by others: nothing is written.
    auto refuseChangedRow = [this](const QString &message) {
        m_writer->close();
        // For a change made by code there is no user to correct the record, so it is cancelled.
        // For a user the record stays in editing with its input.
        if (ProgramChange)
            CancelData();
        ShowWarningMessage(message);
        return false;
    };
    auto bindKey = [&] {
        m_writer->clearParams();
        for (int i = 0; i < key.values.size(); ++i)
            m_writer->setParam(QStringLiteral("QZKEY") + QString::number(i), key.values.at(i));
    };
    m_storedRow.clear();
    try {
        openStoredRow(key);
        if (!m_writer->isEmpty()) {
            if (!changedRecord) {
                // A new record must never overwrite the row that has its key.
                m_writer->close();
                ShowWarningMessage(kDuplicateKey);
                return false;
            }
            // A save over a row another window changed since this one read
            // it would put its old values back, and a status change over
            // it would act on what this window last saw: nothing is written.
            QStringList compared = modifiedColumns();
            // The SET columns are those this save would overwrite; the added ones, from
            // VerifyRecord, are those its caller bases further writes on. Changes by others to any
            // other column do not stop the save.
            for (const QString &column : m_verifyColumns)
                if (!compared.contains(column))
                    compared.append(column);
            if (rowChangedUnderneath(compared))
                return refuseChangedRow(kChangedElsewhere);
            // Taken before the writer's fields are overwritten, because StoredText must give the
            // values from before this save.
            for (const Field *f : m_writer->fields())
                if (f->kind() == platform::FieldKind::Data)
                    m_storedRow.insert(f->name(), f->value());
            m_writer->edit();
        } else {
            if (changedRecord)
                return refuseChangedRow(kDeletedElsewhere);
            m_writer->append();
        }
        for (const Field *f : fields()) {
            // Only stored fields that both queries have are copied. Calculated fields and columns
            // joined from other tables have no place in the writer's row.
            if (f->kind() != platform::FieldKind::Data)
                continue;
            if (Field *target = m_writer->findField(f->name()); target && target->kind() == platform::FieldKind::Data)
                target->setValue(f->value());
        }
        m_writer->post();
        m_writer->applyUpdates();
        m_writer->close();
        if (!changedRecord) {
            // The writer still has the SELECT of openStoredRow, so binding the key again is enough
            // to read the new row back. A new row that cannot be found by its key is reported as
            // not saved.
            bindKey();
            m_writer->open();
            const bool stored = !m_writer->isEmpty();
            m_writer->close();
            if (!stored) {
                ShowWarningMessage(kNotFoundAfterSave);
                return false;
            }
        }
        return true;
    } catch (const std::exception &) {
        // The record is put back into editing so that the user's input is not lost. A failure to
        // do so is dropped in favour of the save error shown next.
        if (!isEditing()) {
            try {
                EditData();
            } catch (...) {
            }
        }
        ShowWarningMessage(kSaveError);
        // A writer still in editing means that the failure came before its post() was through; the
        // save then ends with Abort. After a later failure, such as one from the database, false
        // goes back and PostData ends normally with m_saveDone false.
        if (m_writer->isEditing()) {
            m_writer->cancel();
            m_writer->close();
            ProgramChange = false;
            throw Abort();
        }
        m_writer->close();
        return false;
    }
}

// Runs after success and failure alike, so no switch of this operation reaches the next one. An
// error while computing footers is dropped, because the outcome of the save is already settled.
void TQZQuery::finishWrite()
{
    UpdateGridsEnabled();
    setDataSourceActiveColor(true);
    try {
        refreshFooters(true);
    } catch (...) {
    }
    ProgramChange = false;
    KeepInCache = false;
    m_confirmedCheck.clear();
    m_keyWrite = false;
}

// A return without exception does not prove that the record was written; m_saveDone tells. A
// refusal by the checks comes before finishWrite and leaves the record in editing and
// ProgramChange as set, so code that saves must then end the edit with CancelData, as VerifyRecord
// does.
void TQZQuery::PostData()
{
    if (!isEditing())
        throw Abort();
    m_saveDone = false;
    m_keyWrite = false;
    m_storedRow.clear();
    // Input still pending in the controls belongs to the record checked below.
    updateRecord();
    if (ProgramChange) {
        setDataSourceActiveColor(false);
        // Changes by code skip the checks, except those marked CheckAlways;
        // a record put back in memory is no change at all.
        if (!m_inMemoryOnly && !checksPass(true)) {
            setDataSourceActiveColor(true);
            throw Abort();
        }
    } else if (!CheckRequiredFields()) {
        throw Abort();
    }
    if (!isEditing())
        throw Abort(); // a check step cancelled the record
    // Read before anything is posted, since post() ends the insert state and a new record would
    // then pass for a changed one.
    const bool isNew = state() == State::Insert;
    try {
        const Condition key = BuildKeyCondition();
        if (!cachedUpdates() || KeepInCache) {
            // Written at once in its own transaction, or kept in the cache.
            post();
            m_saveDone = true;
        } else if (m_sqlType == qz::urStandard || SaveByKey) {
            // Writing by key needs both a table name and a key. Without them the standard type
            // falls back to applying the cache, while the other types asked for SaveByKey and are
            // refused.
            if (m_tableName.isEmpty() || key.isEmpty()) {
                if (m_sqlType != qz::urStandard) {
                    ShowWarningMessage(kNoKey);
                    throw Abort();
                }
                post();
                applyUpdates();
                m_saveDone = true;
            } else if (SaveRecordByKey(key, !isNew)) {
                post();
                // The row is in the table; the cache holds nothing pending.
                commitUpdates();
                m_saveDone = true;
            }
        } else {
            post();
            applyUpdates();
            if (m_sqlType == qz::urSql_Server)
                commitUpdates();
            m_saveDone = true;
        }
    } catch (...) {
        // The switches and the grids are put back before the error goes on, since a caller that
        // only catches Abort does no clean-up for them.
        finishWrite();
        throw;
    }
    finishWrite();
}

void TQZQuery::CancelData()
{
    try {
        // Where saves go through the cache, its pending changes are dropped as a whole. On the key
        // route only the record being edited is cancelled, unless KeepInCache put changes into the
        // cache.
        if (cachedUpdates()
            && ((m_sqlType != qz::urStandard && !SaveByKey) || (KeepInCache && SaveByKey)))
            cancelUpdates();
        if (isEditing())
            cancel();
    } catch (...) {
        UpdateGridsEnabled();
        setDataSourceActiveColor(true);
        ProgramChange = false;
        KeepInCache = false;
        m_keyWrite = false;
        throw;
    }
    UpdateGridsEnabled();
    setDataSourceActiveColor(true);
    try {
        refreshFooters(!ProgramChange);
    } catch (...) {
    }
    ProgramChange = false;
    KeepInCache = false;
    m_keyWrite = false;
    m_confirmedCheck.clear();
}

// ---- Deleting -------------------------------------------------------------------

void TQZQuery::DeleteDetailRows()
{
    if (m_detailTable.isEmpty())
        return;
    if (m_detail)
        m_detail->CloseData();
    // KeyValue names both the key field of this data set and the column of the detail table. Its
    // text was noted by DeleteData beforehand, because on the cached route the record has already
    // left the data set when this runs.
    if (m_keyValue.isEmpty()) {
        ShowWarningMessage(kNoKeyValue);
        throw Abort();
    }
    const QString sql = QStringLiteral("DELETE FROM ") + m_detailTable + QStringLiteral(" WHERE ") + m_keyValue
        + QStringLiteral(" = ?");
    if (!qz::ExecSQL(connectionName(), sql, {m_deletedKeyText})) {
        ShowWarningMessage(m_detailDError + kDetailDeleteError);
        throw Abort();
    }
}

void TQZQuery::refuseDeleteOfChangedRow(const Condition &key)
{
    // Only the own status guard makes a delete depend on the stored row.
    if (KeepInCache || ProgramChange || !m_activeStatus || key.isEmpty() || m_tableName.isEmpty()
        || !HasField(QStringLiteral("STATUS")))
        return;
    bool changed = false;
    try {
        // Only the status is compared: a delete allowed in one status must not go through after
        // another user has moved the record to another. Changes to other columns do not stop it.
        openStoredRow(key);
        // A row already gone elsewhere leaves nothing to act on wrongly.
        changed = !m_writer->isEmpty() && rowChangedUnderneath({QStringLiteral("STATUS")});
    } catch (const std::exception &) {
        m_writer->close();
        ShowWarningMessage(kDeleteError);
        throw Abort();
    }
    m_writer->close();
    if (changed) {
        ShowWarningMessage(kChangedElsewhere);
        throw Abort();
    }
}

void TQZQuery::DeleteRecordByKey(const Condition &key)
{
    try {
        prepareByKey(QStringLiteral("DELETE FROM "), key);
        m_writer->execSql();
    } catch (const std::exception &) {
        ShowWarningMessage(kDeleteError);
        throw Abort();
    }
    m_keyWrite = true;
}

void TQZQuery::restoreDeletedRecord(bool cacheWasClean, int recNoBefore)
{
    try {
        if (isActive()) {
            // Cancelling the cache would also throw away changes made earlier, so it is used only
            // when there were none. Otherwise the data set is closed and opened again.
            if (cachedUpdates() && cacheWasClean) {
                // The delete is the only pending change: undo it in the cache.
                if (updatesPending())
                    cancelUpdates();
            } else {
                CloseData();
                OpenData();
            }
            // recNo counts from 1 and moveTo from 0. For a deleted record 5, with 5 rows back
            // again the cursor goes to index 4; with only 4 rows it goes to the last one, index 3.
            if (recNoBefore > 0 && !isEmpty())
                moveTo(qMin(recNoBefore, recordCount()) - 1);
        }
    } catch (...) {
    }
}

// The row leaves the cache inside the transaction, so whatever the
// window's before-delete handler writes (the record's documents, reminders)
// is undone with it when the record's own delete fails.
void TQZQuery::deleteInTransaction(const Condition &key, const std::function<void()> &writeDelete,
                                   bool cacheWasClean, int recNoBefore)
{
    const bool detailWasOpen = m_detail && m_detail->isActive();
    bool rowDeleted = false;
    try {
        // The transaction is a local of the try block, so it has ended before the catch below
        // runs. The restoring there therefore reads the table as it is after the failed delete.
        platform::Transaction transaction(connectionName());
        refuseDeleteOfChangedRow(key);
        deleteRecord();
        rowDeleted = true;
        DeleteDetailRows();
        writeDelete();
        transaction.commit();
    } catch (...) {
        // If the status check or the window's before-delete handler refused, the record never left
        // the data set and the detail was not closed, so there is nothing to put back.
        if (rowDeleted) {
            restoreDeletedRecord(cacheWasClean, recNoBefore);
            reopenDetail(detailWasOpen);
            CancelData();
        }
        throw;
    }
}

void TQZQuery::deleteByKeyInTransaction(const Condition &key, bool cacheWasClean, int recNoBefore)
{
    deleteInTransaction(key, [&] { DeleteRecordByKey(key); }, cacheWasClean, recNoBefore);
    // Written: the cache holds nothing pending for it.
    commitUpdates();
}

void TQZQuery::deleteAndApplyInTransaction(const Condition &key, bool cacheWasClean, int recNoBefore)
{
    deleteInTransaction(key, [this] { applyUpdates(); }, cacheWasClean, recNoBefore);
}

void TQZQuery::reopenDetail(bool wasOpen)
{
    if (!wasOpen || !m_detail || m_detail->isActive())
        return;
    try {
        m_detail->OpenData();
    } catch (...) {
    }
}

void TQZQuery::DeleteData()
{
    m_keyWrite = false;
    m_saveDone = false;
    if (!isActive() || isEmpty())
        throw Abort();
    checkDeleteGuards();
    if (!DeleteWithoutAsking && !qz::ConfirmMessage(kConfirmDelete))
        throw Abort();
    DeleteWithoutAsking = false;

    // The lists may still hold the values of the record edited last. Without this the key would be
    // built from them and the delete would hit another row.
    storeOldValues();
    const Condition key = BuildKeyCondition();
    m_deletedKeyText.clear();
    if (!m_keyValue.isEmpty())
        m_deletedKeyText = fieldByName(m_keyValue)->text();
    // Both are read before the record goes: they decide how restoreDeletedRecord brings it back
    // and where the cursor then stands.
    const bool cacheWasClean = !updatesPending();
    const int recNoBefore = recNo();

    if (!cachedUpdates()) {
        // The detail rows and the record go in one transaction; the row of
        // the data set goes only when its delete was written.
        const bool detailWasOpen = m_detail && m_detail->isActive();
        bool rowDeleted = false;
        try {
            platform::Transaction transaction(connectionName());
            refuseDeleteOfChangedRow(key);
            DeleteDetailRows();
            deleteRecord();
            rowDeleted = true;
            transaction.commit();
        } catch (...) {
            // There is no cache to undo here, so passing false makes the restore reopen the data
            // set. The detail comes after it, because reopening the master closes the detail.
            if (rowDeleted)
                restoreDeletedRecord(false, recNoBefore);
            reopenDetail(detailWasOpen);
            CancelData();
            throw;
        }
    } else if (KeepInCache) {
        // The delete is only noted in the cache. Detail rows stay and no transaction is opened;
        // the table changes when the cache is applied.
        deleteRecord();
    } else if (m_sqlType == qz::urStandard || SaveByKey) {
        if (!m_tableName.isEmpty() && !key.isEmpty()) {
            deleteByKeyInTransaction(key, cacheWasClean, recNoBefore);
            // The row is already deleted and the cache settled, and on this route CancelData
            // leaves the cache alone. The call is for the rest of its work: enabling the grids,
            // refreshing the footers and resetting the switches.
            CancelData();
        } else if (m_sqlType != qz::urStandard) {
            ShowWarningMessage(kNoKey);
            throw Abort();
        } else {
            deleteAndApplyInTransaction(key, cacheWasClean, recNoBefore);
        }
    } else {
        deleteAndApplyInTransaction(key, cacheWasClean, recNoBefore);
        if (m_sqlType == qz::urSql_Server)
            commitUpdates();
    }
    ProgramChange = false;
    KeepInCache = false;
    m_keyWrite = false;
    m_saveDone = true;
}

// ---- Verification ---------------------------------------------------------------

void TQZQuery::VerifyRecord(const QString &status, const QStringList &readColumns)
{
    if (!isActive() || isEmpty())
        return;
    // What the status change depends on: the status it changes and the
    // columns the caller's further writes work from.
    struct ColumnsGuard {
        // Clears the extra columns on each way out, including exceptions, so that the next
        // ordinary save does not compare them too.
        QStringList &columns;
        ~ColumnsGuard() { columns.clear(); }
    } columnsGuard{m_verifyColumns};
    m_verifyColumns = QStringList{QStringLiteral("STATUS")} + readColumns;
    // As a change by code this skips the record's own status guard, the edit stamps and the checks
    // not marked CheckAlways. It must be set before EditData, where the guard runs.
    ProgramChange = true;
    disableControls();
    try {
        EditData();
        fieldByName(QStringLiteral("STATUS"))->setText(status);
        fieldByName(QStringLiteral("VERIFY_NAME"))->setText(UserName);
        fieldByName(QStringLiteral("VERIFY_DATE"))->setText(WorkDate);
        PostData();
        ProgramChange = false;
    } catch (...) {
        ProgramChange = false;
        if (isEditing()) {
            try {
                CancelData();
            } catch (...) {
            }
        }
        enableControls();
        throw;
    }
    // PostData can return without having saved and with the record still in editing. The half-made
    // status change must not stay on the screen, so it is cancelled; the caller learns the outcome
    // from m_saveDone.
    if (isEditing())
        CancelData();
    enableControls();
}

void TQZQuery::PutBackInMemory(const QStringList &fields, const QStringList &values)
{
    if (!isActive() || isEmpty())
        return;
    // Three switches work together: this one suppresses the checks and the window's beforePost,
    // KeepInCache makes PostData stop at post() so that no statement is sent, and ProgramChange
    // lifts the status guard and the stamps. PostData resets the last two.
    FlagGuard inMemory(m_inMemoryOnly, true);
    ProgramChange = true;
    KeepInCache = true;
    EditData();
    // A value list shorter than the field list is allowed: value(i) gives an empty text for the
    // missing ones, and those fields are emptied.
    for (int i = 0; i < fields.size(); ++i)
        fieldByName(fields.at(i))->setText(values.value(i));
    PostData();
    // Nothing of this belongs to the table: drop it from the cache.
    commitUpdates();
}

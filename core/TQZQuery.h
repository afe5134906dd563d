#pragma once
// The record-editing query every business window reads and changes its table
// through. On top of platform::Query it keeps the window's descriptors of
// columns, checks, generated values and edit stamps; opens with the user's
// grid layout; adds records with generated values and starts editing with
// edit stamps; refuses adding, editing and deleting by the "STATUS" column,
// also across a master/detail pair; checks a record before it is saved;
// writes and deletes a record by the key of the window's update object
// through a private writer query; and verifies records. A save, a status
// change and a delete by key first read the stored row inside their
// transaction and are refused when it no longer holds what this window read
// in the columns the step depends on.
//
// Windows call the operations below from their buttons, never the data
// set's own open/append/edit/post/delete. A refused command shows its warning
// and ends with platform::Abort (silent); SaveDone() tells a caller whether
// the last save or delete reached (and committed) its write.
//
// The window's own before-insert, before-edit, after-open, after-scroll,
// before-post and update-error handlers are set on events() before the
// first OpenData, which puts the query's hooks in their place and calls the
// window's handlers from them.
//
//   query->SetTableName("T_ORDER");              // SQL "SELECT  *  FROM  T_ORDER"
//   query->SetFieldsData(fields);                // shared with the grid and find dialogs
//   query->SetInsertData(inserts);
//   query->setCachedUpdates(true);
//   query->setUpdateObject(updateSql);           // its WHERE gives the key
//   query->OpenData();
//   query->AppendData(); ... query->PostData();

#include "core/Descriptors.h"
#include "core/TQZDataSource.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateSql.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

class TQZDataSource;
class TQZDBGrid;
class TQZNDBGrid;
class QWidget;

class TQZQuery : public platform::Query {
    Q_OBJECT
public:
    // A key or check condition: SQL text with "?" / ":QZKEYn" placeholders
    // and the values bound to them, in order.
    struct Condition {
        QString sql;
        QVariantList values;
        bool isEmpty() const { return sql.isEmpty(); }
    };

    explicit TQZQuery(QObject *parent = nullptr);
    ~TQZQuery() override;

    // ---- Properties --------------------------------------------------------
    // True unless the data set is inactive or still opening.
    bool Active() const { return GetActive(); }
    bool GetActive() const;
    const QString &TableName() const { return m_tableName; }
    // Also sets the SQL text to "SELECT  *  FROM  " + name.
    void SetTableName(const QString &name);
    const QString &ActiveControl() const { return m_activeControl; }
    void SetActiveControl(const QString &name) { m_activeControl = name; }
    qz::TSqlType SqlType() const { return m_sqlType; }
    void SetSqlType(qz::TSqlType type) { m_sqlType = type; }
    const QColor &ColorOnFocus() const { return m_colorOnFocus; }
    void SetColorOnFocus(const QColor &color) { m_colorOnFocus = color; }
    // The "STATUS" column governs editing and deleting (and, as master,
    // adding, editing and deleting of the detail).
    bool ActiveStatus() const { return m_activeStatus; }
    void SetActiveStatus(bool on) { m_activeStatus = on; }
    // Each call appends one status under which a record may be changed.
    void SetStatusEditValue(const QString &status);
    // Each call appends one status under which a record may not be changed.
    void SetStatusEditEndValue(const QString &status);
    bool HasStatusEditList() const { return m_hasEditList; }
    bool HasStatusEditEndList() const { return m_hasEndList; }
    const QStringList &StatusEditList() const { return m_editList; }
    const QStringList &StatusEditEndList() const { return m_endList; }
    TQZQuery *QyMaster() const { return m_master.data(); }
    void SetQyMaster(TQZQuery *master) { m_master = master; }
    TQZQuery *QyDetail() const { return m_detail.data(); }
    void SetQyDetail(TQZQuery *detail) { m_detail = detail; }
    // Key field whose value links the detail rows of DetailTable.
    const QString &KeyValue() const { return m_keyValue; }
    void SetKeyValue(const QString &field) { m_keyValue = field; }
    // Table of the detail rows deleted with a record.
    const QString &DetailTable() const { return m_detailTable; }
    void SetDetailTable(const QString &table) { m_detailTable = table; }
    TQZDBGrid *DBGride() const;
    void SetDBGride(TQZDBGrid *grid);
    TQZNDBGrid *DBNGride() const;
    void SetDBNGride(TQZNDBGrid *grid);
    // Caption put in front of the message when deleting detail rows fails.
    const QString &DetailDError() const { return m_detailDError; }
    void SetDetailDError(const QString &caption) { m_detailDError = caption; }
    TQZDataSource *QZDS() const;
    void SetQZDS(TQZDataSource *dataSource);
    // Caption of the master record in the detail's refusal messages.
    const QString &StatusMsg() const { return m_statusMsg; }
    void SetStatusMsg(const QString &caption) { m_statusMsg = caption; }
    // The first line of each copied update statement names TableName.
    bool UpDateTable() const { return m_upDateTable; }
    void SetUpDateTable(bool on) { m_upDateTable = on; }
    // The next EditData writes no edit stamps (and clears this).
    bool NotEdit() const { return m_notEdit; }
    void SetNotEdit(bool on) { m_notEdit = on; }
    // True when the last PostData or DeleteData completed (and committed)
    // its write; false from the start of each.
    bool SaveDone() const { return m_saveDone; }

    // ---- Fields the window sets ----------------------------------------------
    QString MonthText; // "YYYYMM" of ServerDate
    QString DayText;   // "YYYYMMDD", the local date
    QString UserName;  // written as VERIFY_NAME
    QString WorkDate;  // written as VERIFY_DATE
    // The next change is made by the window's code: no status guards, edit
    // stamps, save checks (but those marked CheckAlways), focus or colour
    // changes. Cleared after every save, cancel and delete.
    bool ProgramChange = false;
    // The next delete does not ask; cleared by it.
    bool DeleteWithoutAsking = false;
    // Saves and deletes stay in the cache and are never written. Cleared
    // after every save, cancel and delete.
    bool KeepInCache = false;
    // Write through the writer query by key whatever the SQL flavour.
    bool SaveByKey = false;

    // ---- Descriptors (shared with the window, never copied) -------------------
    void SetFieldsData(const qz::TFieldsDataArrayPtr &fields) { m_fieldsData = fields; }
    void SetCheckData(const qz::TCheckDataArrayPtr &checks) { m_checkData = checks; }
    void SetInsertData(const qz::TInsertDataArrayPtr &inserts) { m_insertData = inserts; }
    void SetEditData(const qz::TEditDataArrayPtr &edits) { m_editData = edits; }
    const qz::TFieldsDataArrayPtr &FieldsData() const { return m_fieldsData; }
    const qz::TCheckDataArrayPtr &CheckData() const { return m_checkData; }
    const qz::TInsertDataArrayPtr &InsertData() const { return m_insertData; }
    const qz::TEditDataArrayPtr &EditStampData() const { return m_editData; }

    // ---- Operations ------------------------------------------------------------
    // Opens (with the grid layout pre-pass) and calls the window's
    // after-scroll handler once, also when the query was already open.
    void OpenData();
    // Closes and clears the layout marks of both bound grids.
    void CloseData();
    // Appends a record and fills the generated values.
    void AppendData();
    // Starts editing the current record and writes the edit stamps.
    void EditData();
    // Checks and writes the record being added or edited.
    void PostData();
    // Throws away the record being added or edited.
    void CancelData();
    // Guards, confirmation, deletion of the record and its detail rows.
    void DeleteData();
    // Writes STATUS, VERIFY_NAME and VERIFY_DATE and saves. The write is
    // refused ("数据已被其它用户修改,...") when the stored row differs from
    // what the window read in STATUS, in a column the status statement
    // writes, or in one of `readColumns` (the columns the caller's further
    // writes work from, such as the item and quantity that move stock).
    void VerifyRecord(const QString &status, const QStringList &readColumns = {});
    // The text of `column` as the stored row held it when the last save by
    // key read it (inside that save's transaction): what a verification's
    // further writes take their values from. The field's own text when the
    // last save did not read the row (no key) or the table lacks the column.
    QString StoredText(const QString &column) const;
    // Puts the current record back to the values given, in memory only:
    // nothing is written, nothing stays in the cache, and neither the
    // window's before-post work nor the save checks run, so the row stays
    // what the table holds.
    void PutBackInMemory(const QStringList &fields, const QStringList &values);
    // True when the data set has a field of exactly this name.
    bool HasField(const QString &name) const;
    // The required-value, format and save checks; true when all pass.
    bool CheckRequiredFields();

    // ---- Steps windows and components call -------------------------------------
    // The list grid's layout pre-pass (nothing without DBNGride).
    void PrepareGridLayout();
    // Widths, captions and visibility of the fields from the descriptors.
    void ApplyFieldsData();
    // Every generated value in order; false at the first failure (shown).
    bool GenerateInsertValues();
    bool GenerateInsertValue(const qz::TInsertData &entry, bool regenerating);
    // Regenerates the generated value of this field (kinds T, C, Y, M, D);
    // false when it has none or it cannot be made.
    bool RegenerateInsertValue(const QString &fieldName);
    void ClearCheckOldValues();
    void UpdateGridsEnabled();
    void FocusActiveControl();
    void ColorActiveControl();
    void FocusFieldControl(const QString &fieldName);
    // The key of the record from the WHERE part of the update object's
    // modify statement (empty without an update object); also copies the
    // update statements into the writer query.
    Condition BuildKeyCondition();
    // One check's statement; `changed` tells whether a compared value
    // changed since editing began (always for a new record).
    Condition BuildCheckCondition(const qz::TCheckData &check, bool *changed = nullptr) const;
    // The texts of all fields as they were when editing or deleting began.
    const QStringList &OldValues() const { return m_oldTexts; }
    // The window that owns the query (its controls get focus and colours).
    QWidget *OwnerWindow() const;

    // The clock of the generated "T" values (the local clock unless set).
    static void SetClock(std::function<QDateTime()> clock);
    static QDateTime Now();

private:
    using Handler = platform::DataSet::Events::Handler;
    // The window's own handlers, called from the query's hooks.
    struct WindowHandlers {
        Handler beforeInsert, beforeEdit, fieldsCreated, afterOpen, afterScroll, beforePost;
        std::function<void(platform::DataSet &, const platform::DatabaseError &, platform::UpdateKind)> updateError;
    };

    void installHooks();
    void CheckCanInsert();
    void CheckCanEdit();
    void HandleUpdateError(const platform::DatabaseError &error, platform::UpdateKind kind);
    QString statusText() const;
    // The guards: true when the status is refused by the lists (end list wins).
    bool statusRefusedByEndList(const QString &status) const;
    bool statusRefusedByEditList(const QString &status) const;
    void checkOwnEditGuard();
    // The master's status guard before adding (or editing) a detail record:
    // the message's end with and without the own status caption.
    void checkMasterGuard(const QString &withStatusMsg, const QString &withoutStatusMsg);
    void checkDeleteGuards();
    void setDataSourceActiveColor(bool on);
    void refreshFooters(bool disableControlsDuring);
    void storeOldValues();
    bool runCheck(const Condition &condition, bool *found, QString *firstColumn);
    bool checksPass(bool onlyAlways);
    bool fieldChecksPass();
    bool SaveRecordByKey(const Condition &key, bool changedRecord);
    // The columns the writer's modify statement writes (its SET parameters).
    QStringList modifiedColumns() const;
    // True when the writer's row differs from what this window read (or
    // last wrote) in one of `columns`.
    bool rowChangedUnderneath(const QStringList &columns) const;
    // Opens the writer on the stored row of the record by `key`.
    void prepareByKey(const QString &statement, const Condition &key);
    void openStoredRow(const Condition &key);
    // Before a delete, inside its transaction: refused (the warning, then
    // Abort) when the stored row no longer holds the status this window
    // read and the status guards its delete.
    void refuseDeleteOfChangedRow(const Condition &key);
    void DeleteDetailRows();
    void DeleteRecordByKey(const Condition &key);
    // Deletes the record and its detail rows and runs `writeDelete` in one
    // transaction; a failure puts the record back in memory.
    void deleteInTransaction(const Condition &key, const std::function<void()> &writeDelete, bool cacheWasClean,
                             int recNoBefore);
    void deleteByKeyInTransaction(const Condition &key, bool cacheWasClean, int recNoBefore);
    void deleteAndApplyInTransaction(const Condition &key, bool cacheWasClean, int recNoBefore);
    void restoreDeletedRecord(bool cacheWasClean, int recNoBefore);
    void reopenDetail(bool wasOpen);
    QString serialSubstring(const QString &expr, int start, int length) const;
    bool generateSerial(const qz::TInsertData &entry, const QString &kind, bool regenerating);
    bool generateTimeId(const qz::TInsertData &entry, bool regenerating);
    const qz::TInsertData *generatedEntryFor(const QString &fieldName) const;
    void focusControl(QWidget *control);
    void finishWrite();

    QString m_tableName;
    QString m_activeControl;
    qz::TSqlType m_sqlType = qz::urStandard;
    QColor m_colorOnFocus;
    bool m_activeStatus = false;
    bool m_hasEditList = false;
    bool m_hasEndList = false;
    QStringList m_editList;
    QStringList m_endList;
    QPointer<TQZQuery> m_master;
    QPointer<TQZQuery> m_detail;
    QString m_keyValue;
    QString m_detailTable;
    QPointer<TQZDBGrid> m_dbGrid;
    QPointer<TQZNDBGrid> m_ndbGrid;
    QString m_detailDError;
    QPointer<TQZDataSource> m_qzds;
    QString m_statusMsg;
    bool m_upDateTable = false;
    bool m_notEdit = false;
    bool m_saveDone = false;

    qz::TFieldsDataArrayPtr m_fieldsData;
    qz::TCheckDataArrayPtr m_checkData;
    qz::TInsertDataArrayPtr m_insertData;
    qz::TEditDataArrayPtr m_editData;

    // The private writer query and its update object.
    platform::Query *m_writer;
    platform::UpdateSql *m_writerUpdate;

    WindowHandlers m_window;
    bool m_hooksInstalled = false;
    bool m_openingMark = false; // OpenData and the footer refresh: no window after-scroll
    bool m_keyWrite = false;    // a write or delete by key is in progress
    QString m_confirmedCheck;   // the check question answered Yes during this save
    QString m_deletedKeyText;   // KeyValue text of the record being deleted
    QStringList m_oldTexts;
    QVariantList m_oldValues;
    QStringList m_verifyColumns;          // a status change: the columns it also depends on
    QHash<QString, QVariant> m_storedRow; // the row the last save by key read
    bool m_inMemoryOnly = false;          // PutBackInMemory: no window before-post, no checks
};

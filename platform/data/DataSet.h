#pragma once
// A data set: an ordered set of records with fields, a current record, the
// states inactive / browse / edit / insert, navigation, bookmarks, before
// and after events, calculated and lookup fields, and cached updates.
//
// The base class keeps its records in memory only (a result table with no
// table behind it); Query (Query.h) reads them from SQL in blocks and writes
// changes back. Records are fetched on demand: opening reads one block, more
// are read as code or a grid moves on, recordCount() and last() read the rest.
//
// Events are std::function members of events(). A "before" handler may throw
// platform::Abort (or any error) to refuse the operation: the data set is
// then left exactly as it was.

#include "platform/data/Field.h"
#include "platform/data/RowStore.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace platform {

class DatabaseError;
class DataSet;

enum class UpdateKind { Modify, Insert, Delete };

// What a data set tells the objects linked to it (data sources, detail
// queries). `first`/`count` give rows for the row events.
enum class DataEventType {
    ActiveChanged,  // opened or closed
    StateChanged,   // browse / edit / insert changed
    Scrolled,       // another record became current
    RecordChanged,  // the current record's values were reloaded (post, cancel, edit begin)
    FieldChanged,   // one field of the current record changed (field)
    DataSetChanged, // refresh everything (controls enabled again, updates cancelled)
    LayoutChanged,  // fields reordered, shown or hidden, relabelled
    RowsInserted,   // rows [first, first+count) were added (fetched or inserted)
    RowsRemoved,    // rows [first, first+count) were removed
    RowChanged,     // row `first` changed its values
    UpdateRecord,   // controls are asked to write their pending input into the fields
    Detached        // the data set is being destroyed
};

struct DataEvent {
    DataEventType type;
    Field *field = nullptr;
    int first = -1;
    int count = 0;
};

// Receives a data set's events. Attach it with attach(); it detaches itself
// when destroyed.
class DataLink {
public:
    DataLink() = default;
    DataLink(const DataLink &) = delete;
    DataLink &operator=(const DataLink &) = delete;
    virtual ~DataLink();
    void attach(DataSet *dataSet);
    DataSet *linkedDataSet() const { return m_linked; }

protected:
    virtual void dataEvent(const DataEvent &event) = 0;

private:
    friend class DataSet;
    DataSet *m_linked = nullptr;
};

class DataSet : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };
    enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };
    enum LocateOption { CaseInsensitive = 1, PartialKey = 2 };
    using Bookmark = quint64; // 0: no bookmark

    // A result column as the cursor reports it.
    struct Column {
        QString name;
        FieldType type = FieldType::String;
        int size = 0;
        bool typeKnown = true; // false: decided from the first value read
        QString table;
        QString origin;
    };


    struct Events {
        using Handler = std::function<void(DataSet &)>;
        Handler beforeOpen, afterOpen, beforeClose, afterClose;
        Handler beforeInsert, afterInsert, beforeEdit, afterEdit;
        Handler beforePost, afterPost, beforeCancel, afterCancel;
        Handler beforeDelete, afterDelete, beforeScroll, afterScroll;
        // open() made the fields and read the first block; the data set is
        // not active yet: set the fields' order, labels, widths and
        // visibility here and controls see them from the start. Throwing
        // fails the open.
        Handler fieldsCreated;
        Handler newRecord;   // a new record was created: set its default values
        Handler calcFields;  // set the calculated fields of the record being calculated
        Handler stateChange; // after every change of state()
        // Applying pending changes failed: nothing was written, the pending
        // changes stay, the failing record is current. The error is thrown
        // on after the handler returns.
        std::function<void(DataSet &, const DatabaseError &, UpdateKind)> updateError;
    };

    explicit DataSet(QObject *parent = nullptr);
    ~DataSet() override;

    Events &events() { return m_events; }

    // --- Fields -----------------------------------------------------------
    // Persistent fields are defined while the data set is closed and live
    // until it is destroyed. When data fields are defined this way, only
    // they are read from the result; otherwise every result column gets a
    // field when the data set opens (and loses it when it closes), and the
    // persistent calculated and lookup fields follow them.
    Field *addField(const QString &name, FieldType type, int size = 0, FieldKind kind = FieldKind::Data);
    void removeField(const QString &name);
    const QList<Field *> &fields() const { return m_fields; }
    int fieldCount() const { return int(m_fields.size()); }
    Field *field(int index) const { return m_fields.value(index); }
    // Case-insensitive; nullptr when there is none.
    Field *findField(const QString &name) const;
    // Throws DatabaseError "<name>: Field 'X' not found".
    Field *fieldByName(const QString &name) const;
    QVariant fieldValue(const QString &name) const { return fieldByName(name)->value(); }
    void setFieldValue(const QString &name, const QVariant &value) { fieldByName(name)->setValue(value); }
    // Fields shown, in order.
    QList<Field *> visibleFields() const;

    // --- Opening and state ------------------------------------------------
    // open() reads the first block of rows and makes the first record
    // current. close() throws away an edit in progress and pending cached
    // changes without events for them.
    void open();
    void close();
    void setActive(bool active) { active ? open() : close(); }
    bool isActive() const { return m_state != State::Inactive; }
    bool isOpening() const { return m_opening; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }

    // --- Navigation -------------------------------------------------------
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance); // returns the distance moved
    // Makes row `row` (0-based) current, with the scroll events.
    void moveTo(int row);
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const;
    int recNo() const { return m_current + 1; } // 1-based, 0 when empty
    void setRecNo(int recNo) { moveTo(recNo - 1); }
    int currentRow() const { return m_current; } // -1 when empty
    // Number of records; reads all rows not yet fetched.
    int recordCount();

    Bookmark bookmark() const;
    bool bookmarkValid(Bookmark bookmark) const;
    void gotoBookmark(Bookmark bookmark); // throws DatabaseError when the record is gone
    // Moves to the first record whose fields (names separated by ";") equal
    // the values; false, staying put, when none does.
    bool locate(const QString &fieldNames, const QVariantList &values, int options = 0);
    bool locate(const QString &fieldName, const QVariant &value, int options = 0)
    {
        return locate(fieldName, QVariantList{value}, options);
    }
    // The value of `resultField` in the first record matching, without moving.
    QVariant lookup(const QString &fieldNames, const QVariantList &values, const QString &resultField);

    // --- Editing ----------------------------------------------------------
    void insert(); // a new record before the current one
    void append(); // a new record after the last fetched one
    void edit();   // on an empty data set: insert()
    void post();
    void cancel();
    void deleteRecord();
    // Posts a modified edit or cancels an unmodified one.
    void checkBrowseMode();
    bool isModified() const { return m_modified; }
    // Controls call this before post so that typed input reaches the fields.
    void updateRecord();

    // --- Cached updates ---------------------------------------------------
    // With cached updates, posts and deletes are kept as pending changes
    // (with their old values) until applyUpdates(). Without, each post and
    // delete is written at once in its own transaction.
    void setCachedUpdates(bool on);
    bool cachedUpdates() const { return m_cachedUpdates; }
    // The changes stay in the cache and are never written (result tables).
    void setCacheOnly(bool on);
    bool isCacheOnly() const { return m_cacheOnly; }
    bool updatesPending() const;
    int pendingCount() const;
    // Writes every pending change in one transaction, in the order the
    // changes were made, then marks them written. On failure nothing is
    // written, events().updateError runs, the changes stay pending and the
    // error is thrown. Does nothing for a cache-only data set.
    void applyUpdates();
    // Forgets the pending changes as written (the cache keeps the values).
    void commitUpdates();
    // Throws the pending changes away: records come back as they were read.
    void cancelUpdates();
    UpdateStatus updateStatus() const;          // of the current record
    UpdateStatus rowUpdateStatus(int row) const;

    // --- Controls ---------------------------------------------------------
    // While disabled (counted), linked controls are not told about changes;
    // enabling them again refreshes them once.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // --- Rows without moving (grids, sums) ----------------------------------
    int fetchedCount() const { return int(m_rows.size()); }
    bool allFetched() const { return m_allFetched; }
    // Reads up to `count` more rows (a block when 0); returns the number read.
    int fetchMore(int count = 0);
    void fetchAll();
    int fetchBlockSize() const { return m_blockSize; }
    void setFetchBlockSize(int rows) { m_blockSize = rows > 0 ? rows : 1; }
    // Rows read from the engine since the data set was opened.
    qint64 rowsFetchedTotal() const { return m_fetchedTotal; }
    // A field's value, text and display text in row `row` (0-based).
    QVariant rowValue(int row, const Field *field) const;
    QString rowText(int row, const Field *field) const;
    QString rowDisplayText(int row, const Field *field) const;
    // The current row's value of a data field as the engine's UTF-8 text,
    // without converting it, when it is stored so (a text, date or memo
    // field read and not changed since, outside editing); false otherwise,
    // and the caller reads the field's value instead.
    bool currentStoredText(const Field *field, QByteArrayView *utf8) const;
    // The same for a number: the current row's value of an integer or float
    // data field as the engine's number (`*integer` true: in `*whole`),
    // without making a QVariant; false otherwise.
    bool currentStoredNumber(const Field *field, bool *integer, qint64 *whole, double *real) const;

    // The data set's change counter: any change of rows or values raises it.
    quint64 generation() const { return m_generation; }

    // Data set names in messages: objectName(), else the class name.
    QString displayName() const;

protected:
    // The rows of the current record, old and new, for writers.
    class ChangeView {
    public:
        QVariant value(const Field *field) const;    // current value (null for a deleted record's new value)
        QVariant oldValue(const Field *field) const; // value as read or last written
        UpdateKind kind() const { return m_kind; }

    private:
        friend class DataSet;
        const DataSet *m_dataSet = nullptr;
        const QVariant *m_values = nullptr;
        const char *m_stored = nullptr;
        UpdateKind m_kind = UpdateKind::Modify;
    };

    // Cursor hooks. openCursor() sets m_columns; fetchRows() appends up to
    // `max` rows with appendStoredRow() and returns how many, calling
    // setAllFetched() at the end of the data. The base class has no rows.
    virtual void openCursor();
    virtual int fetchRows(int max);
    virtual void closeCursor();
    // Writer hooks. A data set that canWrite() writes posts and deletes (or
    // applies pending changes) between beginWrite() and commitWrite().
    virtual bool canWrite() const { return false; }
    // A data set over a table (a query) cannot keep a change it cannot
    // write unless its changes are cached.
    virtual bool needsWriter() const { return false; }
    virtual void beginWrite() {}
    virtual void writeRow(const ChangeView &change) { Q_UNUSED(change); }
    virtual void commitWrite() {}
    virtual void rollbackWrite() noexcept {}

    void appendStoredRow(const char *stored);
    void setAllFetched() { m_allFetched = true; }
    detail::Arena &arena() { return m_arena; }
    std::vector<Column> &columns() { return m_columns; }
    void notify(const DataEvent &event);
    void requireActive() const;

private:
    friend class Field;
    friend class DataLink;

    struct CalcContext {
        int row;                       // row calculated, -1: the edit buffer
        std::vector<QVariant> *target; // calculated values being set
    };

    int calcSlotCount() const;
    QVariant dataValue(const Field *field) const; // data field, current record or calc context; null while inactive
    QVariant calcValue(const Field *field) const;
    void setFieldValue(Field *field, const QVariant &value); // checks done by Field
    QVariant storedOld(const Field *field) const;
    const std::vector<QVariant> &rowCalcValues(int row) const;
    void computeCalc(int row, std::vector<QVariant> &target) const;
    void recalcEditBuffer();
    QVariant rowDataValue(int row, const Field *field) const;
    QVariant currentStoredValue(const char *stored, const Field *field) const;
    const char *currentColumnAt(const char *stored, std::size_t column) const;
    void findCurrentColumns(const char *stored) const;
    // The current row's stored column of a data field; null while the row
    // is held as values or there is no current row.
    const char *currentStoredColumn(const Field *field) const;

    void createFields();
    void destroyDynamicFields();
    void resolveColumnTypes();
    void setState(State state);
    // Sets the state without telling anyone; announceState() tells them.
    State switchState(State state);
    void announceState(State old);
    void fire(const Events::Handler &handler) { if (handler) handler(*this); }
    void invalidateCurrent();
    void moveCurrent(int row); // no events
    // Takes the row being inserted at `pos` out again and goes back to the
    // record current before the insert (or the nearest row); no events.
    void dropInsertedRow(int pos);
    bool ensureRow(int row);   // fetches until row exists
    void beginNew(bool append);
    void writeSingle(UpdateKind kind, const QVariant *values, const char *stored);
    void storeEdit();
    int rowIndexOf(quint64 id) const;
    void bumpGeneration() { ++m_generation; }
    void fieldLayoutChanged();
    void requireWritable() const;
    bool rowMatches(int row, const QList<Field *> &fields, const QVariantList &values, int options) const;
    // Where column `column` of a stored row starts, found from the last
    // column read (m_walkRow); the row store cleared with that mark.
    const char *storedColumn(const char *row, int column) const;
    void clearRowStore();
    // The text of a field's stored value in a row not being edited, where
    // the value is a text or number of the field's own type; false where the
    // value has to be read and converted first.
    bool storedText(int row, const Field *field, bool display, QString *text) const;
    QString rowTextOf(int row, const Field *field, bool display) const;

    Events m_events;
    QList<Field *> m_fields;
    QHash<QString, Field *> m_fieldsByName; // upper-case names
    std::vector<Column> m_columns;
    detail::Arena m_arena;
    std::vector<detail::Row, detail::RowListAllocator<detail::Row>> m_rows;
    struct DeletedRow {
        detail::Row row;
        int position;
    };
    std::vector<DeletedRow> m_deleted;
    QList<DataLink *> m_links;

    std::vector<Field *> m_columnFields; // data field of each column (nullptr: not read)
    State m_state = State::Inactive;
    State m_stateAtDisable = State::Inactive;
    bool m_opening = false;
    bool m_readOnly = false;
    bool m_cachedUpdates = false;
    bool m_cacheOnly = false;
    bool m_allFetched = true;
    bool m_eof = true;
    bool m_bof = true;
    bool m_modified = false;
    bool m_pendingRefresh = false;
    int m_current = -1;
    int m_disableCount = 0;
    int m_blockSize = 50;
    qint64 m_fetchedTotal = 0;
    quint64 m_nextId = 1;
    quint64 m_nextSequence = 1;
    quint64 m_generation = 0;
    quint64 m_returnId = 0; // record current before an insert

    // Values of the current record while editing (per column) and of its
    // calculated fields (per slot).
    std::vector<QVariant> m_editValues;
    std::vector<QVariant> m_editCalc;
    // The current record while browsing: where each column's stored value
    // starts, and the values read more than once (a column's stamp is
    // m_currentStamp once it was read in this record, m_currentStamp + 1
    // once its value is kept in m_currentValues).
    mutable std::vector<const char *> m_currentAt;
    mutable std::vector<QVariant> m_currentValues;
    mutable std::vector<quint32> m_currentValueStamp;
    mutable quint32 m_currentStamp = 0;
    mutable int m_currentDecoded = -1;
    // Where the last column read from a stored row starts: rows are read
    // column by column, left to right, so the next one is found from there.
    // Stored rows are never changed in place; cleared with the arena.
    mutable const char *m_walkRow = nullptr;
    mutable const char *m_walkAt = nullptr;
    mutable int m_walkColumn = 0;
    // Calculated values per row id.
    mutable QHash<quint64, std::vector<QVariant>> m_calcCache;
    mutable CalcContext *m_calc = nullptr;
    mutable quint64 m_calcGeneration = 0;
    // Lookup index: (lookup fields, generation) -> key text -> row.
    struct LookupIndex {
        QList<Field *> fields;     // the key fields
        QHash<QString, int> rows;  // key texts -> row
    };
    mutable QHash<QString, LookupIndex> m_lookupIndex;
    mutable quint64 m_lookupIndexGeneration = 0;
};

} // namespace platform

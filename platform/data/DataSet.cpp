/*
 * Keeps the rows of a cursor in memory and gives them a current record, fields, editing, cached
 * changes and events for linked controls. A row holds encoded bytes and, after a cached edit, also
 * an array of new values; an open edit has its own buffer in front of both. Rows are read in
 * blocks as navigation asks for them. Changes to the rows bump a generation number that ages the
 * calculated values and lookup indexes. Moving, locating and applying first post or cancel an open
 * edit through checkBrowseMode.
 */
#include "platform/data/DataSet.h"

#include "platform/data/Errors.h"
#include "platform/data/Text.h"

#include <QDebug>
#include <QSet>

#include <algorithm>
#include <new>

namespace platform {

using detail::Row;

// --- DataLink ---------------------------------------------------------------

DataLink::~DataLink()
{
    attach(nullptr);
}

// Keeps both sides in step: the link's pointer and the data set's list. Attaching to the same set
// again returns early, so a link stands in the list once and hears an event once. nullptr only
// detaches.
void DataLink::attach(DataSet *dataSet)
{
    if (m_linked == dataSet)
        return;
    if (m_linked)
        m_linked->m_links.removeAll(this);
    m_linked = dataSet;
    if (dataSet)
        dataSet->m_links.append(this);
}

// --- DataSet ----------------------------------------------------------------

DataSet::DataSet(QObject *parent) : QObject(parent)
{
}

DataSet::~DataSet()
{
    // Links are cut first, so that what they do on hearing it cannot reach
    // this data set any more.
    const QList<DataLink *> links = m_links;
    m_links.clear();
    for (DataLink *link : links)
        link->m_linked = nullptr;
    for (DataLink *link : links)
        link->dataEvent({DataEventType::Detached});
    // The data set owns its fields, added or dynamic. beforeClose and afterClose are not fired on
    // this path; links hear only Detached.
    qDeleteAll(m_fields);
    m_fields.clear();
}

QString DataSet::displayName() const
{
    return objectName().isEmpty() ? QString::fromLatin1(metaObject()->className()) : objectName();
}

void DataSet::requireActive() const
{
    if (!isActive())
        throw DatabaseError(QStringLiteral("%1: Cannot perform this operation on a closed dataset").arg(displayName()));
}

void DataSet::requireWritable() const
{
    // A set that writes directly needs a writer when needsWriter() says so. With cached updates
    // that test is left out, so the set can be edited without a writer; applyUpdates then returns
    // and the changes stay pending.
    if (m_readOnly || (!m_cachedUpdates && !m_cacheOnly && needsWriter() && !canWrite()))
        throw DatabaseError(QStringLiteral("%1: Cannot modify a read-only dataset").arg(displayName()));
}

void DataSet::notify(const DataEvent &event)
{
    // These three pass even while controls are disabled: UpdateRecord brings typed text into the
    // fields before a post, and links must learn of opening, closing and destruction in time to
    // drop what they point to. Other events are replaced by the DataSetChanged that enableControls
    // sends.
    const bool always = event.type == DataEventType::UpdateRecord || event.type == DataEventType::Detached
        || event.type == DataEventType::ActiveChanged;
    if (m_disableCount > 0 && !always) {
        m_pendingRefresh = true;
        return;
    }
    if (m_links.isEmpty())
        return; // nobody listens: no copy of the list per event
    const QList<DataLink *> links = m_links;
    // A handler may detach or destroy other links; asking the live list before the call keeps the
    // copy from reaching one that is gone.
    for (DataLink *link : links)
        if (m_links.contains(link))
            link->dataEvent(event);
}

// --- Fields -----------------------------------------------------------------

Field *DataSet::addField(const QString &name, FieldType type, int size, FieldKind kind)
{
    // Fields are matched to columns when the set opens, so the list can change only while it is
    // closed. Names are compared in upper case: client_id and CLIENT_ID are duplicates.
    if (isActive())
        throw DatabaseError(QStringLiteral("%1: Cannot perform this operation on an open dataset").arg(displayName()));
    if (findField(name))
        throw DatabaseError(QStringLiteral("%1: Duplicate field name '%2'").arg(displayName(), name));
    Field *f = new Field(this, name, type, size, kind, true);
    m_fields.append(f);
    m_fieldsByName.insert(upperName(name), f);
    return f;
}

void DataSet::removeField(const QString &name)
{
    if (isActive())
        throw DatabaseError(QStringLiteral("%1: Cannot perform this operation on an open dataset").arg(displayName()));
    Field *f = findField(name);
    if (!f)
        return;
    m_fields.removeAll(f);
    m_fieldsByName.remove(upperName(f->name()));
    delete f;
}

Field *DataSet::findField(const QString &name) const
{
    // Names usually come as the fields have them (upper case, no blanks):
    // such a name is found as it is, without making new texts per look-up.
    if (!name.isEmpty() && !name.front().isSpace() && !name.back().isSpace()) {
        if (Field *f = m_fieldsByName.value(name, nullptr))
            return f;
    }
    // Second try for other spellings: " client_id " is trimmed and raised to CLIENT_ID. A name
    // found neither way gives nullptr, where fieldByName throws.
    return m_fieldsByName.value(upperName(name.trimmed()), nullptr);
}

Field *DataSet::fieldByName(const QString &name) const
{
    Field *f = findField(name);
    if (!f)
        throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(displayName(), name));
    return f;
}

QList<Field *> DataSet::visibleFields() const
{
    QList<Field *> out;
    for (Field *f : m_fields)
        if (f->isVisible())
            out.append(f);
    return out;
}

void DataSet::fieldLayoutChanged()
{
    if (isActive() && !m_opening)
        notify({DataEventType::LayoutChanged});
}

int DataSet::calcSlotCount() const
{
    // Counts the calculated and lookup fields. This is the size of a calc buffer, and createFields
    // numbers m_calcSlot over the same fields, starting at 0.
    int n = 0;
    for (Field *f : m_fields)
        if (f->kind() != FieldKind::Data)
            ++n;
    return n;
}

void DataSet::resolveColumnTypes()
{
    // Columns without a known type take the type of the first value that is not null among the
    // rows read so far, so the first block must be fetched before. Null, null, 3 gives Integer;
    // only nulls give String. Later rows with other types are converted on reading.
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        Column &col = m_columns[c];
        if (col.typeKnown)
            continue;
        col.type = FieldType::String;
        for (const Row &r : m_rows) {
            const detail::StoredTag tag = detail::columnTag(r.stored, int(c));
            if (tag == detail::TagNull)
                continue;
            col.type = tag == detail::TagInteger ? FieldType::Integer
                : tag == detail::TagReal         ? FieldType::Float
                : tag == detail::TagBlob         ? FieldType::Blob
                                                 : FieldType::String;
            break;
        }
        col.typeKnown = true;
    }
}

void DataSet::createFields()
{
    // One added data field is enough to switch off dynamic fields: then only the added ones exist,
    // and other columns stay without a field (nullptr in m_columnFields).
    bool persistentData = false;
    for (Field *f : m_fields)
        if (f->kind() == FieldKind::Data)
            persistentData = true;

    // Upper-case column names, each made once.
    QStringList keys;
    keys.reserve(qsizetype(m_columns.size()));
    for (const Column &col : m_columns)
        keys.append(upperName(col.name));
    m_columnFields.assign(m_columns.size(), nullptr);

    if (persistentData) {
        QHash<QString, int> columnByName;
        // Of columns with the same name, the first is the one a field is tied to.
        for (std::size_t c = 0; c < m_columns.size(); ++c)
            if (!columnByName.contains(keys[qsizetype(c)]))
                columnByName.insert(keys[qsizetype(c)], int(c));
        for (Field *f : m_fields) {
            if (f->kind() != FieldKind::Data)
                continue;
            const int c = columnByName.value(upperName(f->name()), -1);
            if (c < 0)
                throw DatabaseError(QStringLiteral("%1: Field '%2' not found").arg(displayName(), f->name()));
            f->m_column = c;
            f->m_originTable = m_columns[std::size_t(c)].table;
            f->m_originColumn = m_columns[std::size_t(c)].origin;
            if (f->m_type == FieldType::String && f->m_size == 0)
                f->m_size = m_columns[std::size_t(c)].size;
            m_columnFields[std::size_t(c)] = f;
        }
    } else {
        QList<Field *> dynamic;
        dynamic.reserve(qsizetype(m_columns.size()) + m_fields.size());
        QSet<QString> used;
        used.reserve(qsizetype(m_columns.size()) + m_fields.size());
        for (Field *f : m_fields)
            used.insert(upperName(f->name()));
        for (std::size_t c = 0; c < m_columns.size(); ++c) {
            const Column &col = m_columns[c];
            QString name = col.name;
            QString key = keys[qsizetype(c)];
            // Columns ID, ID and ID become ID, ID_1 and ID_2. The names of calculated and lookup
            // fields count as taken too, and the loop goes on until a name is free.
            for (int k = 1; used.contains(key); ++k) {
                name = col.name + QLatin1Char('_') + QString::number(k);
                key = upperName(name);
            }
            used.insert(key);
            keys[qsizetype(c)] = key;
            Field *f = new Field(this, name, col.type, col.size, FieldKind::Data, false);
            f->m_column = int(c);
            f->m_originTable = col.table;
            f->m_originColumn = col.origin;
            dynamic.append(f);
            m_columnFields[c] = f;
        }
        dynamic += m_fields;
        m_fields = std::move(dynamic);
    }
    int slot = 0;
    for (Field *f : m_fields)
        if (f->kind() != FieldKind::Data)
            f->m_calcSlot = slot++;
    m_fieldsByName.clear();
    m_fieldsByName.reserve(m_fields.size());
    for (Field *f : m_fields) {
        const int c = f->m_column;
        const bool dynamicField = !persistentData && c >= 0 && m_columnFields[std::size_t(c)] == f;
        m_fieldsByName.insert(dynamicField ? keys[qsizetype(c)] : upperName(f->name()), f);
    }
}

void DataSet::destroyDynamicFields()
{
    // Fields made for the columns are deleted, so a pointer to one must not be kept past close().
    // Added fields survive and only lose their column until the next open.
    QList<Field *> keep;
    for (Field *f : m_fields) {
        if (f->isPersistent()) {
            f->m_column = -1;
            keep.append(f);
        } else {
            delete f;
        }
    }
    m_fields = keep;
    m_fieldsByName.clear();
    for (Field *f : m_fields)
        m_fieldsByName.insert(upperName(f->name()), f);
    m_columnFields.clear();
}

// --- Cursor hooks of the in-memory data set ------------------------------------

void DataSet::openCursor()
{
    m_columns.clear();
    for (Field *f : m_fields) {
        if (f->kind() != FieldKind::Data)
            continue;
        Column c;
        c.name = f->name();
        c.type = f->type();
        c.size = f->size();
        m_columns.push_back(c);
    }
    setAllFetched();
}

int DataSet::fetchRows(int)
{
    setAllFetched();
    return 0;
}

void DataSet::closeCursor()
{
}

void DataSet::appendStoredRow(const char *stored)
{
    // Keeps the pointer and not a copy, so the encoded bytes must stay where they are for as long
    // as the row uses them. The id is the row's bookmark; open() does not restart the counter, so
    // a bookmark from an earlier opening does not match a new row.
    Row r;
    r.stored = stored;
    r.id = m_nextId++;
    m_rows.push_back(std::move(r));
    ++m_fetchedTotal;
}

// --- Opening and closing ------------------------------------------------------

void DataSet::open()
{
    if (isActive())
        return;
    fire(m_events.beforeOpen);
    m_opening = true;
    m_rows.clear();
    m_deleted.clear();
    clearRowStore();
    m_columns.clear();
    m_fetchedTotal = 0;
    m_allFetched = false;
    try {
        openCursor();
        if (!m_allFetched)
            fetchRows(m_blockSize);
        resolveColumnTypes();
        createFields();
        fire(m_events.fieldsCreated);
    } catch (...) {
        // Brings the set back to closed and empty. The state was still Inactive, so no state event
        // is due, and the error goes on to the caller.
        m_opening = false;
        closeCursor();
        destroyDynamicFields();
        m_rows.clear();
        clearRowStore();
        m_columns.clear();
        m_allFetched = true;
        throw;
    }
    m_opening = false;
    m_current = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    m_modified = false;
    m_calcCache.clear();
    m_lookupIndex.clear();
    invalidateCurrent();
    bumpGeneration();
    setState(State::Browse);
    fire(m_events.afterOpen);
    if (!isEmpty())
        fire(m_events.afterScroll);
}

void DataSet::close()
{
    if (!isActive())
        return;
    // Handlers can still read the record here. An open edit is not posted: its buffers are dropped
    // next, so a caller that wants to keep it must post first.
    fire(m_events.beforeClose);
    m_editValues.clear();
    m_editCalc.clear();
    m_modified = false;
    closeCursor();
    // Links hear of the closing while rows and fields still exist, in time to let go of Field
    // pointers before destroyDynamicFields deletes them.
    setState(State::Inactive);
    m_rows.clear();
    m_deleted.clear();
    clearRowStore();
    m_columns.clear();
    m_calcCache.clear();
    // The index holds Field pointers and has to go before the fields do.
    m_lookupIndex.clear();
    destroyDynamicFields();
    m_current = -1;
    m_bof = m_eof = true;
    m_allFetched = true;
    invalidateCurrent();
    bumpGeneration();
    fire(m_events.afterClose);
}

void DataSet::setState(State state)
{
    // Switching and announcing are separate steps because insert, cancel and delete send their row
    // events in between, when the new state already holds.
    announceState(switchState(state));
}

DataSet::State DataSet::switchState(State state)
{
    const State old = m_state;
    m_state = state;
    if (state != State::Edit && state != State::Insert)
        m_modified = false;
    return old;
}

void DataSet::announceState(State old)
{
    if (old == m_state)
        return;
    notify({(old == State::Inactive || m_state == State::Inactive) ? DataEventType::ActiveChanged
                                                                   : DataEventType::StateChanged});
    fire(m_events.stateChange);
}

// --- Fetching -------------------------------------------------------------------

int DataSet::fetchMore(int count)
{
    if (!isActive() || m_allFetched)
        return 0;
    const int first = int(m_rows.size());
    const int n = fetchRows(count > 0 ? count : m_blockSize);
    if (n > 0) {
        bumpGeneration();
        notify({DataEventType::RowsInserted, nullptr, first, n});
    }
    return n;
}

void DataSet::fetchAll()
{
    if (!isActive() || m_allFetched)
        return;
    const int first = int(m_rows.size());
    int n = 0;
    // Ends only when the set is marked as fully fetched, so a derived fetchRows must do that at
    // its end. The blocks are reported together in one RowsInserted.
    while (!m_allFetched)
        n += fetchRows(qMax(m_blockSize, 4096));
    if (n > 0) {
        bumpGeneration();
        notify({DataEventType::RowsInserted, nullptr, first, n});
    }
}

bool DataSet::ensureRow(int row)
{
    // Fetches block by block until the row exists. A fetch that brings nothing without marking the
    // end stops the loop, which would otherwise not finish.
    while (row >= int(m_rows.size()) && !m_allFetched)
        if (fetchMore() == 0 && !m_allFetched)
            break;
    return row >= 0 && row < int(m_rows.size());
}

int DataSet::recordCount()
{
    requireActive();
    // Reads the rest of the cursor, which can take long. isEmpty() looks only at the rows in
    // memory, as open() has already asked for the first block.
    fetchAll();
    return int(m_rows.size());
}

bool DataSet::isEmpty() const
{
    return m_rows.empty();
}

// --- Current record -----------------------------------------------------------

void DataSet::invalidateCurrent()
{
    // Needed also when the index stays the same but the bytes change, as after a post: the column
    // positions and kept values belong to the old bytes.
    m_currentDecoded = -1;
}

void DataSet::dropInsertedRow(int pos)
{
    m_rows.erase(m_rows.begin() + pos);
    bumpGeneration();
    // Goes back to the record that was current before the insert. With no such record (id 0 or
    // gone) the row now at pos is taken, or the last one; an empty set gives -1.
    int back = rowIndexOf(m_returnId);
    if (back < 0)
        back = qMin(pos, int(m_rows.size()) - 1);
    moveCurrent(back);
}

void DataSet::moveCurrent(int row)
{
    if (m_current != row)
        m_calcCache.clear();
    m_current = row;
    invalidateCurrent();
}

namespace {

// A variant holding the text (or bytes) that `make` returns, made in its
// place: the variant is made holding an empty one (no reference to count),
// and the value is constructed over it. The empty one owns nothing, so
// nothing is lost by not destroying it; QVariant(const QString &) would
// count the text's reference up and down once more, and a move would
// leave an empty one to destroy.
template <class T, class Make>
Q_ALWAYS_INLINE QVariant variantOf(Make make)
{
    QVariant v{T()};
    new (const_cast<void *>(v.constData())) T(make());
    return v;
}

// A stored value as the value of a field: the engine's value converted to the
// field's type (Field::fromStored), made directly where the engine's type is
// already the field's.
Q_ALWAYS_INLINE QVariant fieldValueAt(const char *p, const Field *field)
{
    switch (detail::tagAt(p)) {
    case detail::TagNull:
        return QVariant();
    case detail::TagText:
        switch (field->type()) {
        case FieldType::String:
        case FieldType::Memo:
        case FieldType::Date:
        case FieldType::DateTime:
            return variantOf<QString>(
                [p] { return QString::fromUtf8(QByteArrayView(detail::storedBytes(p), qsizetype(detail::storedLength(p)))); });
        default:
            break;
        }
        break;
    case detail::TagReal:
        if (field->type() == FieldType::Float)
            return QVariant(detail::storedReal(p));
        break;
    case detail::TagInteger:
        if (field->type() == FieldType::Integer)
            return QVariant(qlonglong(detail::storedInteger(p)));
        break;
    case detail::TagBlob:
        if (field->type() == FieldType::Blob)
            return variantOf<QByteArray>(
                [p] { return QByteArray(detail::storedBytes(p), qsizetype(detail::storedLength(p))); });
        break;
    }
    // The remaining pairs need conversion, such as an integer in a Float field or text in an
    // Integer field.
    return field->fromStored(detail::decodeValue(p));
}

} // namespace

void DataSet::findCurrentColumns(const char *stored) const
{
    // A newly current record: find where its values start (one pass over
    // the stored row); each is decoded when it is read.
    const std::size_t n = m_columns.size();
    if (m_currentAt.size() != n) {
        m_currentAt.resize(n);
        m_currentValues.assign(n, QVariant());
        m_currentValueStamp.assign(n, 0);
    }
    detail::findColumns(stored, n, m_currentAt.data());
    // Record stamps are even and go up by 2, leaving the odd number above for a kept value. At
    // stamp 8, a column marked lower is unread, 8 means read once, and 9 means its value is in
    // m_currentValues. On wrap-around the marks are cleared and counting starts at 2 again, so old
    // marks cannot look current.
    m_currentStamp += 2;
    if (m_currentStamp < 2) {
        std::fill(m_currentValueStamp.begin(), m_currentValueStamp.end(), 0);
        m_currentStamp = 2;
    }
    m_currentDecoded = m_current;
}

const char *DataSet::currentColumnAt(const char *stored, std::size_t col) const
{
    if (m_currentDecoded != m_current)
        findCurrentColumns(stored);
    return m_currentAt[col];
}

// Defined here, inline, for the two callers below: the hot path of every
// field read.
Q_ALWAYS_INLINE QVariant DataSet::currentStoredValue(const char *stored, const Field *field) const
{
    // A value read once per record (a walk over the rows) is decoded and
    // handed over; one read again is decoded once more and kept for the
    // reads after that.
    const std::size_t col = std::size_t(field->m_column);
    if (m_currentDecoded != m_current)
        findCurrentColumns(stored);
    quint32 &stamp = m_currentValueStamp[col];
    if (stamp != m_currentStamp) {
        if (stamp == m_currentStamp + 1)
            return m_currentValues[col];
        stamp = m_currentStamp;
        return fieldValueAt(m_currentAt[col], field);
    }
    stamp = m_currentStamp + 1;
    m_currentValues[col] = fieldValueAt(m_currentAt[col], field);
    return m_currentValues[col];
}

const char *DataSet::currentStoredColumn(const Field *field) const
{
    if (m_current < 0 || m_current >= int(m_rows.size()))
        return nullptr;
    const Row &r = m_rows[std::size_t(m_current)];
    if (r.values || !r.stored)
        return nullptr;
    return currentColumnAt(r.stored, std::size_t(field->m_column));
}

bool DataSet::currentStoredText(const Field *field, QByteArrayView *utf8) const
{
    // The caller gets a view into the row's own bytes, without a copy, and must use it before the
    // row changes or the set closes. In an edit or a calculation the value may lie in a buffer
    // instead; false then tells the caller to go by value().
    if (!field || !isActive() || field->m_kind != FieldKind::Data || field->m_column < 0 || m_calc || isEditing())
        return false;
    switch (field->type()) {
    case FieldType::String:
    case FieldType::Memo:
    case FieldType::Date:
    case FieldType::DateTime:
        break;
    default:
        return false;
    }
    const char *at = currentStoredColumn(field);
    if (!at || detail::tagAt(at) != detail::TagText)
        return false;
    *utf8 = QByteArrayView(detail::storedBytes(at), qsizetype(detail::storedLength(at)));
    return true;
}

bool DataSet::currentStoredNumber(const Field *field, bool *integer, qint64 *whole, double *real) const
{
    if (!field || !isActive() || field->m_kind != FieldKind::Data || field->m_column < 0 || m_calc || isEditing())
        return false;
    const char *at = currentStoredColumn(field);
    if (!at)
        return false;
    // Only where the field's value is the engine's number as it is.
    if (detail::tagAt(at) == detail::TagInteger && field->type() == FieldType::Integer) {
        *integer = true;
        *whole = detail::storedInteger(at);
        return true;
    }
    if (detail::tagAt(at) == detail::TagReal && field->type() == FieldType::Float) {
        *integer = false;
        *real = detail::storedReal(at);
        return true;
    }
    return false;
}

inline QVariant DataSet::dataValue(const Field *field) const
{
    const int col = field->m_column;
    if (col < 0 || m_state == State::Inactive)
        return QVariant();
    // The order of sources decides what is seen: a running calculation names its own row (-1 is
    // the edit buffer), then comes the open edit, then the values of a cached change, and last the
    // stored bytes.
    if (m_calc) {
        if (m_calc->row < 0)
            return m_editValues[std::size_t(col)];
        return rowDataValue(m_calc->row, field);
    }
    if (isEditing())
        return m_editValues[std::size_t(col)];
    if (m_current < 0 || m_current >= int(m_rows.size()))
        return QVariant();
    const Row &r = m_rows[std::size_t(m_current)];
    if (r.values)
        return r.values[col];
    if (!r.stored)
        return QVariant();
    return currentStoredValue(r.stored, field);
}

// Defined here so that the data set's reading of a value is part of it.
QVariant Field::value() const
{
    if (m_kind == FieldKind::Data)
        return m_dataSet->dataValue(this);
    if (!m_dataSet->isActive())
        return QVariant();
    return m_dataSet->calcValue(this);
}

void DataSet::clearRowStore()
{
    // The walk position goes with the arena: new rows may get the same addresses, and storedColumn
    // would take the old position for one of theirs.
    m_arena.clear();
    m_walkRow = nullptr;
    m_walkAt = nullptr;
    m_walkColumn = 0;
}

const char *DataSet::storedColumn(const char *row, int column) const
{
    const char *at;
    // Goes on from where the last read in this row stopped. Column 5 after column 2 takes three
    // steps instead of five; an earlier column or another row is looked up from the row's start.
    if (row == m_walkRow && column >= m_walkColumn) {
        at = m_walkAt;
        for (int i = m_walkColumn; i < column; ++i)
            at = detail::nextValue(at);
    } else {
        at = detail::columnAt(row, column);
    }
    m_walkRow = row;
    m_walkAt = at;
    m_walkColumn = column;
    return at;
}

QVariant DataSet::rowDataValue(int row, const Field *field) const
{
    const Row &r = m_rows[std::size_t(row)];
    const int col = field->m_column;
    if (r.values)
        return r.values[col];
    if (!r.stored)
        return QVariant();
    if (row == m_current)
        return currentStoredValue(r.stored, field);
    return fieldValueAt(storedColumn(r.stored, col), field);
}

QVariant DataSet::calcValue(const Field *field) const
{
    const int slot = field->m_calcSlot;
    if (slot < 0)
        return QVariant();
    // While a calculation runs, calculated fields read and write its target, so a handler sees the
    // results set before it in the same pass.
    if (m_calc)
        return (*m_calc->target)[std::size_t(slot)];
    if (isEditing())
        return slot < int(m_editCalc.size()) ? m_editCalc[std::size_t(slot)] : QVariant();
    if (m_current < 0)
        return QVariant();
    return rowCalcValues(m_current)[std::size_t(slot)];
}

const std::vector<QVariant> &DataSet::rowCalcValues(int row) const
{
    // Calculated values are kept until this data set or a data set its
    // lookup fields read from changes.
    quint64 generation = m_generation;
    // The generations of the lookup sets are mixed in, so a post in one of them also ages this
    // cache, though this set itself did not change.
    for (Field *f : m_fields)
        if (f->kind() == FieldKind::Lookup && f->m_lookupDataSet)
            generation = generation * 1000003u + f->m_lookupDataSet->generation();
    if (m_calcGeneration != generation) {
        m_calcCache.clear();
        m_calcGeneration = generation;
    }
    const quint64 id = m_rows[std::size_t(row)].id;
    auto it = m_calcCache.find(id);
    if (it != m_calcCache.end())
        return it.value();
    std::vector<QVariant> values;
    computeCalc(row, values);
    return m_calcCache.insert(id, std::move(values)).value();
}

void DataSet::computeCalc(int row, std::vector<QVariant> &target) const
{
    target.assign(std::size_t(calcSlotCount()), QVariant());
    if (target.empty())
        return;
    // Row -1 stands for the edit buffer. The previous context is kept and put back at the end,
    // since a lookup or a handler may start another calculation of this set.
    CalcContext ctx{row, &target};
    CalcContext *previous = m_calc;
    m_calc = &ctx;
    DataSet *self = const_cast<DataSet *>(this);
    try {
        // Lookups are filled in field order before calcFields runs, so the handler can use them. A
        // lookup keyed on another lookup field gets its value only when that field comes earlier.
        for (Field *f : m_fields) {
            if (f->kind() != FieldKind::Lookup || !f->m_lookupDataSet || f->m_lookupResultField.isEmpty())
                continue;
            QVariantList keys;
            bool anyNull = false;
            for (const QString &k : f->m_keyFieldNames) {
                Field *kf = findField(k);
                const QVariant v = kf ? kf->value() : QVariant();
                anyNull = anyNull || !v.isValid();
                keys.append(v);
            }
            if (anyNull || keys.isEmpty() || !f->m_lookupDataSet->isActive())
                continue;
            const QVariant v = f->m_lookupDataSet->lookup(f->m_lookupKeyFields, keys, f->m_lookupResultField);
            target[std::size_t(f->m_calcSlot)] = f->convert(v);
        }
        if (m_events.calcFields)
            m_events.calcFields(*self);
    } catch (const std::exception &e) {
        // The failure is logged and not passed on, so reading a field does not throw because of
        // it; slots filled before it stay filled.
        qWarning("%s: calculating fields failed: %s", qPrintable(displayName()), e.what());
    }
    m_calc = previous;
}

void DataSet::recalcEditBuffer()
{
    if (calcSlotCount() == 0)
        return;
    computeCalc(-1, m_editCalc);
}

void DataSet::setFieldValue(Field *field, const QVariant &value)
{
    // Within a calculation, results go straight to its target: no edit mode is needed and no event
    // is sent.
    if (m_calc && field->kind() != FieldKind::Data) {
        (*m_calc->target)[std::size_t(field->m_calcSlot)] = value;
        return;
    }
    if (!isEditing())
        throw DatabaseError(QStringLiteral("%1: Dataset not in edit or insert mode").arg(displayName()));
    if (field->kind() == FieldKind::Data) {
        m_editValues[std::size_t(field->m_column)] = value;
    } else if (field->kind() == FieldKind::Lookup) {
        // Setting a looked-up value sets the key fields of the matching row.
        DataSet *lookupSet = field->m_lookupDataSet;
        const QStringList &keys = field->m_keyFieldNames;
        const QStringList lookupKeys = field->m_lookupKeyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (lookupSet && lookupSet->isActive() && keys.size() == lookupKeys.size()) {
            // Works the lookup backwards: the chosen result finds its row in the lookup set, and
            // that row's key columns go into this record's key fields. Choosing the name of region
            // 7 puts 7 in the region key. If two rows share the result, the first one's key is
            // taken.
            for (int i = 0; i < keys.size(); ++i) {
                const QVariant k = lookupSet->lookup(field->m_lookupResultField, {value}, lookupKeys[i]);
                if (Field *kf = findField(keys[i]); kf && kf->kind() == FieldKind::Data)
                    m_editValues[std::size_t(kf->m_column)] = kf->convert(k);
            }
        }
        m_editCalc[std::size_t(field->m_calcSlot)] = value;
    } else {
        m_editCalc[std::size_t(field->m_calcSlot)] = value;
    }
    m_modified = true;
    // A calculated field set by hand starts no recalculation, as that empties the slots first and
    // would drop the value just set. It lasts until a data or lookup field is set.
    if (field->kind() != FieldKind::Calculated)
        recalcEditBuffer();
    notify({DataEventType::FieldChanged, field});
    notify({DataEventType::RowChanged, nullptr, m_current, 1});
    if (field->onChange)
        field->onChange(*field);
}

QVariant DataSet::storedOld(const Field *field) const
{
    // Reads the stored bytes past the edit buffer and the cached values, so a pending change is
    // not seen. A new row that was not written yet has no bytes and gives an empty variant.
    int row = m_current;
    if (m_calc && m_calc->row >= 0)
        row = m_calc->row;
    if (row < 0 || row >= int(m_rows.size()) || field->m_column < 0)
        return QVariant();
    const Row &r = m_rows[std::size_t(row)];
    if (!r.stored)
        return QVariant();
    return fieldValueAt(detail::columnAt(r.stored, field->m_column), field);
}

// --- Rows without moving ----------------------------------------------------------

QVariant DataSet::rowValue(int row, const Field *field) const
{
    if (!field || field->dataSet() != this || row < 0 || row >= int(m_rows.size()))
        return QVariant();
    const bool editingRow = isEditing() && row == m_current;
    if (field->kind() == FieldKind::Data) {
        if (field->m_column < 0)
            return QVariant();
        if (editingRow)
            return m_editValues[std::size_t(field->m_column)];
        return rowDataValue(row, field);
    }
    if (editingRow)
        return field->m_calcSlot < int(m_editCalc.size()) ? m_editCalc[std::size_t(field->m_calcSlot)] : QVariant();
    return rowCalcValues(row)[std::size_t(field->m_calcSlot)];
}

bool DataSet::storedText(int row, const Field *field, bool display, QString *text) const
{
    // The current row is refused, since its text may be in the edit buffer; rowTextOf then takes
    // the way through rowValue.
    if (field->kind() != FieldKind::Data || field->m_column < 0 || field->dataSet() != this || row < 0
        || row >= int(m_rows.size()) || row == m_current)
        return false;
    const Row &r = m_rows[std::size_t(row)];
    if (r.values || !r.stored)
        return false;
    const char *p = storedColumn(r.stored, field->m_column);
    // Numbers and dates with a display format are left to displayTextOf; String, Memo and null are
    // answered here either way.
    const bool plain = !display || field->m_displayFormat.isEmpty();
    switch (detail::tagAt(p)) {
    case detail::TagNull:
        *text = QString();
        return true;
    case detail::TagText:
        if (field->type() == FieldType::String || field->type() == FieldType::Memo
            || (plain && (field->type() == FieldType::Date || field->type() == FieldType::DateTime))) {
            *text = QString::fromUtf8(QByteArrayView(detail::storedBytes(p), qsizetype(detail::storedLength(p))));
            return true;
        }
        return false;
    case detail::TagReal:
        if (plain && field->type() == FieldType::Float) {
            *text = numberText(detail::storedReal(p));
            return true;
        }
        return false;
    case detail::TagInteger:
        if (plain && field->type() == FieldType::Integer) {
            *text = QString::number(qlonglong(detail::storedInteger(p)));
            return true;
        }
        return false;
    default:
        return false;
    }
}

QString DataSet::rowTextOf(int row, const Field *field, bool display) const
{
    if (!field)
        return QString();
    QString text;
    if (storedText(row, field, display, &text))
        return text;
    const QVariant value = rowValue(row, field);
    return display ? field->displayTextOf(value) : field->textOf(value);
}

QString DataSet::rowText(int row, const Field *field) const
{
    return rowTextOf(row, field, false);
}

QString DataSet::rowDisplayText(int row, const Field *field) const
{
    return rowTextOf(row, field, true);
}

DataSet::UpdateStatus DataSet::rowUpdateStatus(int row) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return UpdateStatus::Unmodified;
    return UpdateStatus(m_rows[std::size_t(row)].status);
}

DataSet::UpdateStatus DataSet::updateStatus() const
{
    return rowUpdateStatus(m_current);
}

// --- Navigation -----------------------------------------------------------------

void DataSet::first()
{
    requireActive();
    checkBrowseMode();
    fire(m_events.beforeScroll);
    moveCurrent(m_rows.empty() ? -1 : 0);
    m_bof = true;
    m_eof = m_rows.empty();
    notify({DataEventType::Scrolled});
    fire(m_events.afterScroll);
}

void DataSet::last()
{
    requireActive();
    checkBrowseMode();
    fire(m_events.beforeScroll);
    fetchAll();
    moveCurrent(int(m_rows.size()) - 1);
    m_eof = true;
    m_bof = m_rows.empty();
    notify({DataEventType::Scrolled});
    fire(m_events.afterScroll);
}

void DataSet::next()
{
    moveBy(1);
}

void DataSet::prior()
{
    moveBy(-1);
}

int DataSet::moveBy(int distance)
{
    requireActive();
    // Comes before m_current is used, because cancelling an untouched new record removes a row and
    // moves the position. A distance of 0 still gets this far, so moveBy(0) ends an edit.
    checkBrowseMode();
    if (distance == 0)
        return 0;
    fire(m_events.beforeScroll);
    int target = m_current + distance;
    bool hitEnd = false, hitStart = false;
    if (distance > 0) {
        // With ten rows in all, position 8 and distance 5, row 13 does not exist: the move stops
        // at 9, returns 1 and sets m_eof.
        if (!ensureRow(target)) {
            target = int(m_rows.size()) - 1;
            hitEnd = true;
        }
    } else if (target < 0) {
        target = m_rows.empty() ? -1 : 0;
        hitStart = true;
    }
    const int moved = target - m_current;
    if (moved != 0) {
        moveCurrent(target);
        m_bof = hitStart;
        m_eof = hitEnd;
        notify({DataEventType::Scrolled});
        fire(m_events.afterScroll);
    } else if (distance > 0) {
        // Already on the last row: only the flag changes, without Scrolled. A loop of next() until
        // the end stops here, as reaching the last row by itself leaves m_eof false.
        m_eof = true;
    } else {
        m_bof = true;
    }
    return moved;
}

void DataSet::moveTo(int row)
{
    requireActive();
    if (m_rows.empty())
        return;
    if (row < 0)
        row = 0;
    // On the current row during an edit the call goes on to moveBy(0), which posts or cancels.
    if (row == m_current && !isEditing())
        return;
    moveBy(row - m_current);
}

DataSet::Bookmark DataSet::bookmark() const
{
    if (m_current < 0 || m_current >= int(m_rows.size()))
        return 0;
    return m_rows[std::size_t(m_current)].id;
}

int DataSet::rowIndexOf(quint64 id) const
{
    if (id == 0)
        return -1;
    // The current row is tried first; another id costs a walk over the rows in memory. An id stays
    // with its row when others are inserted or deleted before it, an index does not.
    if (m_current >= 0 && m_current < int(m_rows.size()) && m_rows[std::size_t(m_current)].id == id)
        return m_current;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].id == id)
            return int(i);
    return -1;
}

bool DataSet::bookmarkValid(Bookmark bookmark) const
{
    return isActive() && rowIndexOf(bookmark) >= 0;
}

void DataSet::gotoBookmark(Bookmark bookmark)
{
    requireActive();
    checkBrowseMode();
    const int row = rowIndexOf(bookmark);
    if (row < 0)
        throw DatabaseError(QStringLiteral("%1: Record not found").arg(displayName()));
    fire(m_events.beforeScroll);
    moveCurrent(row);
    // Whether the row is the first or the last is not looked at; both flags stay down until a move
    // runs into an end.
    m_bof = m_eof = false;
    notify({DataEventType::Scrolled});
    fire(m_events.afterScroll);
}

bool DataSet::rowMatches(int row, const QList<Field *> &fields, const QVariantList &values, int options) const
{
    for (int i = 0; i < fields.size(); ++i) {
        const Field *f = fields[i];
        const QVariant have = rowValue(row, f);
        const QVariant want = values.value(i);
        // Null and empty text count as equal, and a value missing from a short list counts as
        // null. An empty partial key therefore does not match a filled field.
        const bool haveNull = !have.isValid() || (have.typeId() == QMetaType::QString && have.toString().isEmpty());
        const bool wantNull = !want.isValid() || want.isNull()
            || (want.typeId() == QMetaType::QString && want.toString().isEmpty());
        if (haveNull || wantNull) {
            if (haveNull != wantNull)
                return false;
            continue;
        }
        // Compared as numbers, so the text " 7.0 " finds 7, and text that is no number matches no
        // filled field. With PartialKey the field goes on as text, and "1" finds 12.
        if (f->isNumeric() && !(options & PartialKey)) {
            bool ok = false;
            const double w = want.typeId() == QMetaType::QString ? want.toString().trimmed().toDouble(&ok)
                                                                 : (ok = true, want.toDouble());
            if (!ok || have.toDouble() != w)
                return false;
            continue;
        }
        const QString h = f->textOf(have);
        const QString w = valueText(want);
        const Qt::CaseSensitivity cs = (options & CaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
        if (options & PartialKey) {
            if (!h.startsWith(w, cs))
                return false;
        } else if (h.compare(w, cs) != 0) {
            return false;
        }
    }
    return true;
}

bool DataSet::locate(const QString &fieldNames, const QVariantList &values, int options)
{
    requireActive();
    checkBrowseMode();
    QList<Field *> fields;
    for (const QString &n : fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        fields.append(fieldByName(n));
    if (fields.isEmpty())
        return false;
    // Starts at row 0, not at the current record, and fetches more as it goes. When nothing
    // matches, the current record stays and no scroll event is sent.
    for (int row = 0; ensureRow(row); ++row) {
        if (!rowMatches(row, fields, values, options))
            continue;
        fire(m_events.beforeScroll);
        moveCurrent(row);
        m_bof = m_eof = false;
        notify({DataEventType::Scrolled});
        fire(m_events.afterScroll);
        return true;
    }
    return false;
}

QVariant DataSet::lookup(const QString &fieldNames, const QVariantList &values, const QString &resultField)
{
    if (!isActive())
        return QVariant();
    // An index is kept per list of key fields until the data set changes;
    // it holds the key fields, all rows being read when it was built.
    const LookupIndex *index = nullptr;
    if (m_lookupIndexGeneration == m_generation) {
        auto it = m_lookupIndex.constFind(fieldNames);
        if (it != m_lookupIndex.constEnd())
            index = &it.value();
    }
    QList<Field *> fields;
    if (!index)
        for (const QString &n : fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            fields.append(fieldByName(n));
    Field *result = fieldByName(resultField);
    if (!index) {
        if (fields.isEmpty())
            return QVariant();
        // Reading the remaining rows moves the generation on, so the comparison below must come
        // after it, or the new index would be outdated from the start.
        fetchAll();
        if (m_lookupIndexGeneration != m_generation) {
            m_lookupIndex.clear();
            m_lookupIndexGeneration = m_generation;
        }
        LookupIndex built;
        // Walking from the last row up lets an earlier row overwrite a later one with the same
        // key, so the first match wins.
        for (int row = int(m_rows.size()) - 1; row >= 0; --row) {
            // The separator keeps the parts of a key apart: "1", "23" and "12", "3" would both
            // give 123 without it.
            QString key;
            for (Field *f : fields)
                key += f->textOf(rowValue(row, f)) + QChar(0x1f);
            built.rows.insert(key, row);
        }
        built.fields = std::move(fields);
        index = &m_lookupIndex.insert(fieldNames, std::move(built)).value();
    }
    QString key;
    for (int i = 0; i < index->fields.size(); ++i) {
        Field *f = index->fields[i];
        // The searched values pass through the field's type and text as the rows did, so both
        // sides are spelled alike.
        key += f->textOf(f->fromStored(values.value(i)));
        key += QChar(0x1f);
    }
    const int row = index->rows.value(key, -1);
    return row < 0 ? QVariant() : rowValue(row, result);
}

// --- Editing ------------------------------------------------------------------------

void DataSet::updateRecord()
{
    if (isEditing())
        notify({DataEventType::UpdateRecord});
}

void DataSet::checkBrowseMode()
{
    if (!isEditing())
        return;
    // Links first bring in text still being typed, as that may set m_modified. Then a changed
    // record is posted and an untouched one cancelled. A post that throws also stops the move or
    // search that called this.
    updateRecord();
    if (m_modified)
        post();
    else
        cancel();
}

void DataSet::beginNew(bool append)
{
    requireActive();
    checkBrowseMode();
    requireWritable();
    fire(m_events.beforeInsert);
    fire(m_events.beforeScroll);
    // insert() places the row before the current one, append() after the rows read so far, not
    // after those still waiting in the cursor. In an empty set both give 0.
    const int pos = append ? int(m_rows.size()) : qMax(m_current, 0);
    m_returnId = bookmark();
    Row r;
    r.id = m_nextId++;
    r.status = static_cast<unsigned char>(UpdateStatus::Inserted);
    m_rows.insert(m_rows.begin() + pos, std::move(r));
    m_editValues.assign(m_columns.size(), QVariant());
    m_editCalc.assign(std::size_t(calcSlotCount()), QVariant());
    moveCurrent(pos);
    bumpGeneration();
    // Everything is in place before anyone hears of it.
    const State old = switchState(State::Insert);
    notify({DataEventType::RowsInserted, nullptr, pos, 1});
    announceState(old);
    try {
        fire(m_events.newRecord);
    } catch (...) {
        dropInsertedRow(pos);
        m_editValues.clear();
        m_editCalc.clear();
        const State inserting = switchState(State::Browse);
        notify({DataEventType::RowsRemoved, nullptr, pos, 1});
        announceState(inserting);
        notify({DataEventType::Scrolled});
        throw;
    }
    // Defaults set by newRecord do not count as a change, so checkBrowseMode cancels a record the
    // user left untouched.
    m_modified = false;
    recalcEditBuffer();
    m_bof = m_eof = false;
    notify({DataEventType::Scrolled});
    fire(m_events.afterInsert);
    fire(m_events.afterScroll);
}

void DataSet::insert()
{
    beginNew(false);
}

void DataSet::append()
{
    beginNew(true);
}

void DataSet::edit()
{
    requireActive();
    if (isEditing())
        return;
    if (m_rows.empty()) {
        insert();
        return;
    }
    requireWritable();
    fire(m_events.beforeEdit);
    // Both buffers are built apart and moved in at the end; an error while reading the row leaves
    // the set in Browse.
    std::vector<QVariant> values(m_columns.size());
    const Row &r = m_rows[std::size_t(m_current)];
    const char *p = r.stored;
    for (std::size_t c = 0; c < m_columns.size(); ++c) {
        if (r.values) {
            values[c] = r.values[c];
        } else if (p) {
            // Columns without a field are copied too, as a post stores the whole row again from
            // m_editValues.
            values[c] = m_columnFields[c] ? fieldValueAt(p, m_columnFields[c]) : detail::decodeValue(p);
            p = detail::nextValue(p);
        }
    }
    std::vector<QVariant> calc;
    if (calcSlotCount() > 0)
        calc = rowCalcValues(m_current);
    m_editValues = std::move(values);
    m_editCalc = std::move(calc);
    m_modified = false;
    setState(State::Edit);
    fire(m_events.afterEdit);
}

void DataSet::writeSingle(UpdateKind kind, const QVariant *values, const char *stored)
{
    ChangeView v;
    v.m_dataSet = this;
    v.m_values = values;
    v.m_stored = stored;
    v.m_kind = kind;
    // One row gets its own beginWrite and commitWrite. After a failure the error goes on, and
    // post() and deleteRecord() have not yet touched the row in memory.
    beginWrite();
    try {
        writeRow(v);
        commitWrite();
    } catch (...) {
        rollbackWrite();
        throw;
    }
}

void DataSet::storeEdit()
{
    Row &r = m_rows[std::size_t(m_current)];
    const std::size_t n = m_columns.size();
    if (m_cachedUpdates) {
        // The sequence number is given at the first change and kept at later ones, so a row edited
        // twice keeps its first place in applyUpdates. An inserted row has 0 until its first post.
        if (r.status == static_cast<unsigned char>(UpdateStatus::Unmodified)) {
            r.status = static_cast<unsigned char>(UpdateStatus::Modified);
            r.sequence = m_nextSequence++;
        } else if (r.sequence == 0) {
            r.sequence = m_nextSequence++;
        }
        // stored is left as it was; it holds the old values that storedOld and ChangeView hand
        // out.
        r.values.reset(new QVariant[n]);
        for (std::size_t c = 0; c < n; ++c)
            r.values[c] = m_editValues[c];
    } else {
        r.stored = detail::encodeValues(m_arena, m_editValues.data(), int(n));
        r.values.reset();
        r.status = static_cast<unsigned char>(UpdateStatus::Unmodified);
        r.sequence = 0;
    }
    invalidateCurrent();
    bumpGeneration();
}

void DataSet::post()
{
    requireActive();
    if (!isEditing())
        return;
    updateRecord();
    // From here up to storeEdit an error leaves the record in edit with its buffer whole, so the
    // input can be corrected and posted again.
    fire(m_events.beforePost);
    for (Field *f : m_fields)
        if (f->isRequired() && f->kind() == FieldKind::Data && f->isNull())
            throw DatabaseError(QStringLiteral("Field '%1' must have a value").arg(f->displayLabel()));
    const bool inserting = m_state == State::Insert;
    if (!m_cachedUpdates && !m_cacheOnly && canWrite())
        writeSingle(inserting ? UpdateKind::Insert : UpdateKind::Modify, m_editValues.data(),
                    m_rows[std::size_t(m_current)].stored);
    storeEdit();
    m_editValues.clear();
    m_editCalc.clear();
    setState(State::Browse);
    notify({DataEventType::RowChanged, nullptr, m_current, 1});
    notify({DataEventType::RecordChanged});
    fire(m_events.afterPost);
}

void DataSet::cancel()
{
    requireActive();
    if (!isEditing())
        return;
    fire(m_events.beforeCancel);
    const bool inserting = m_state == State::Insert;
    m_editValues.clear();
    m_editCalc.clear();
    const int pos = m_current;
    if (inserting) {
        dropInsertedRow(pos);
        if (m_rows.empty())
            m_bof = m_eof = true;
    }
    invalidateCurrent();
    // The buffers are already empty, and a read in Edit or Insert would go to them, so the state
    // changes before any event goes out.
    const State old = switchState(State::Browse);
    if (inserting)
        notify({DataEventType::RowsRemoved, nullptr, pos, 1});
    announceState(old);
    if (inserting) {
        notify({DataEventType::Scrolled});
    } else {
        notify({DataEventType::RowChanged, nullptr, m_current, 1});
        notify({DataEventType::RecordChanged});
    }
    fire(m_events.afterCancel);
}

void DataSet::deleteRecord()
{
    requireActive();
    // A new record is not stored anywhere yet, so deleting it is the same as cancelling.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    if (m_rows.empty())
        throw DatabaseError(QStringLiteral("%1: Cannot perform this operation on an empty dataset").arg(displayName()));
    requireWritable();
    fire(m_events.beforeDelete);
    fire(m_events.beforeScroll);
    const int pos = m_current;
    Row &r = m_rows[std::size_t(pos)];
    // Written before the row is taken out: if the write throws, the row is still in the set.
    if (!m_cachedUpdates && !m_cacheOnly && canWrite())
        writeSingle(UpdateKind::Delete, nullptr, r.stored);
    Row removed = std::move(r);
    m_rows.erase(m_rows.begin() + pos);
    // A row inserted under cached updates was not written, so nothing has to be deleted for it
    // later. Other rows are kept with their position for applyUpdates and cancelUpdates.
    if (m_cachedUpdates && removed.status != static_cast<unsigned char>(UpdateStatus::Inserted)) {
        removed.status = static_cast<unsigned char>(UpdateStatus::Deleted);
        removed.sequence = m_nextSequence++;
        m_deleted.push_back({std::move(removed), pos});
    }
    m_editValues.clear();
    m_editCalc.clear();
    bumpGeneration();
    moveCurrent(qMin(pos, int(m_rows.size()) - 1));
    m_bof = m_eof = m_rows.empty();
    const State old = switchState(State::Browse);
    notify({DataEventType::RowsRemoved, nullptr, pos, 1});
    // Rows 0 to 4 read, row 4 deleted: the position falls to 3, then a further block is asked for,
    // and if it brings a row, that one is 4 and becomes current. The removal is reported first,
    // since fetching may send RowsInserted for the same index.
    if (pos >= int(m_rows.size()) && ensureRow(pos)) { // the next row was not read yet
        moveCurrent(pos);
        m_bof = m_eof = false;
    }
    announceState(old);
    notify({DataEventType::Scrolled});
    fire(m_events.afterDelete);
    fire(m_events.afterScroll);
}

// --- Cached updates -------------------------------------------------------------------

void DataSet::setCachedUpdates(bool on)
{
    // Pending changes need the cache, so switching it off is refused until they are applied or
    // cancelled.
    if (!on && (updatesPending() || m_cacheOnly)) {
        if (updatesPending())
            throw DatabaseError(QStringLiteral("%1: Pending changes must be applied or cancelled first").arg(displayName()));
        m_cacheOnly = false;
    }
    m_cachedUpdates = on;
}

void DataSet::setCacheOnly(bool on)
{
    // Cache-only changes are not written by applyUpdates; commitUpdates settles them in memory.
    // Switching this off leaves cached updates on.
    m_cacheOnly = on;
    if (on)
        m_cachedUpdates = true;
}

int DataSet::pendingCount() const
{
    int n = int(m_deleted.size());
    for (const Row &r : m_rows)
        if (r.status != static_cast<unsigned char>(UpdateStatus::Unmodified))
            ++n;
    return n;
}

bool DataSet::updatesPending() const
{
    return pendingCount() > 0;
}

void DataSet::applyUpdates()
{
    requireActive();
    checkBrowseMode();
    // Returns without an error and without clearing anything; the changes stay pending.
    if (m_cacheOnly || !canWrite())
        return;
    struct Change {
        quint64 sequence;
        int row;     // visible row, -1 for a deleted one
        int deleted; // index into m_deleted
    };
    std::vector<Change> changes;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].status != static_cast<unsigned char>(UpdateStatus::Unmodified))
            changes.push_back({m_rows[i].sequence, int(i), -1});
    for (std::size_t i = 0; i < m_deleted.size(); ++i)
        changes.push_back({m_deleted[i].row.sequence, -1, int(i)});
    if (changes.empty())
        return;
    // Changes are replayed by sequence number. Deleting member 5 and then adding a new member 5
    // must not arrive the other way round, where a unique key would refuse the second 5.
    std::sort(changes.begin(), changes.end(),
              [](const Change &a, const Change &b) { return a.sequence < b.sequence; });

    beginWrite();
    for (const Change &c : changes) {
        ChangeView v;
        v.m_dataSet = this;
        if (c.row >= 0) {
            const Row &r = m_rows[std::size_t(c.row)];
            v.m_kind = r.status == static_cast<unsigned char>(UpdateStatus::Inserted) ? UpdateKind::Insert
                                                                                       : UpdateKind::Modify;
            v.m_values = r.values.get();
            v.m_stored = r.stored;
        } else {
            v.m_kind = UpdateKind::Delete;
            v.m_stored = m_deleted[std::size_t(c.deleted)].row.stored;
        }
        try {
            writeRow(v);
        } catch (...) {
            // The first failure ends the whole run: it is rolled back, a failing row that is still
            // visible becomes current, and as no status was touched yet, the changes stay pending
            // for another try.
            const std::exception_ptr error = std::current_exception();
            rollbackWrite();
            if (c.row >= 0 && c.row != m_current) {
                moveCurrent(c.row);
                m_bof = m_eof = false;
                notify({DataEventType::Scrolled});
            }
            // The handler is told but cannot replace the error: what it throws is dropped and the
            // first error goes on.
            if (m_events.updateError) {
                try {
                    std::rethrow_exception(error);
                } catch (const DatabaseError &e) {
                    m_events.updateError(*this, e, v.m_kind);
                } catch (...) {
                }
            }
            std::rethrow_exception(error);
        }
    }
    try {
        commitWrite();
    } catch (...) {
        rollbackWrite();
        throw;
    }
    // Only after the commit has succeeded, as this forgets what was changed.
    commitUpdates();
}

void DataSet::commitUpdates()
{
    const std::size_t n = m_columns.size();
    // Writes nothing to the database: cached values are taken over as the stored ones, and
    // statuses and sequence numbers are cleared.
    for (Row &r : m_rows) {
        if (r.status == static_cast<unsigned char>(UpdateStatus::Unmodified))
            continue;
        if (r.values)
            r.stored = detail::encodeValues(m_arena, r.values.get(), int(n));
        r.values.reset();
        r.status = static_cast<unsigned char>(UpdateStatus::Unmodified);
        r.sequence = 0;
    }
    m_deleted.clear();
    invalidateCurrent();
    bumpGeneration();
}

void DataSet::cancelUpdates()
{
    if (!isActive())
        return;
    if (isEditing())
        cancel();
    const quint64 currentId = bookmark();
    for (Row &r : m_rows) {
        if (r.status == static_cast<unsigned char>(UpdateStatus::Modified)) {
            // Dropping the cached values brings the stored bytes back into view.
            r.values.reset();
            r.status = static_cast<unsigned char>(UpdateStatus::Unmodified);
            r.sequence = 0;
        }
    }
    m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(),
                                [](const Row &r) {
                                    return r.status == static_cast<unsigned char>(UpdateStatus::Inserted);
                                }),
                 m_rows.end());
    // The last deletion is undone first, so the noted positions fit again. From A B C D, deleting
    // B and then C notes position 1 twice; C goes back to 1, then B to 1, which gives A B C D. A
    // position past the end is limited to the end.
    for (auto it = m_deleted.rbegin(); it != m_deleted.rend(); ++it) {
        Row r = std::move(it->row);
        r.status = static_cast<unsigned char>(UpdateStatus::Unmodified);
        r.sequence = 0;
        const int pos = qMin(it->position, int(m_rows.size()));
        m_rows.insert(m_rows.begin() + pos, std::move(r));
    }
    m_deleted.clear();
    int row = rowIndexOf(currentId);
    // The record that was current is gone, as a new one would be: the old index is limited to the
    // rows left.
    if (row < 0)
        row = m_rows.empty() ? -1 : qMin(qMax(m_current, 0), int(m_rows.size()) - 1);
    moveCurrent(row);
    m_bof = m_eof = m_rows.empty();
    bumpGeneration();
    notify({DataEventType::DataSetChanged});
}

// --- Controls --------------------------------------------------------------------------

void DataSet::disableControls()
{
    // Calls nest; only the outermost notes the state, for enableControls to compare.
    if (m_disableCount++ == 0) {
        m_pendingRefresh = false;
        m_stateAtDisable = m_state;
    }
}

void DataSet::enableControls()
{
    if (m_disableCount == 0 || --m_disableCount > 0)
        return;
    // Opening and closing were already reported by ActiveChanged, so only changes between open
    // states are made up for here.
    if (m_stateAtDisable != m_state && m_stateAtDisable != State::Inactive && m_state != State::Inactive)
        notify({DataEventType::StateChanged});
    if (isActive())
        notify({DataEventType::DataSetChanged});
}

// --- ChangeView -------------------------------------------------------------------------

QVariant DataSet::ChangeView::value(const Field *field) const
{
    if (!field || field->m_column < 0)
        return QVariant();
    // Inserts and changes bring their new values in m_values; a delete has none and gives the old
    // ones, so a writer can read the key either way.
    if (m_values)
        return m_values[field->m_column];
    if (m_kind == UpdateKind::Delete)
        return oldValue(field);
    return m_stored ? fieldValueAt(detail::columnAt(m_stored, field->m_column), field) : QVariant();
}

QVariant DataSet::ChangeView::oldValue(const Field *field) const
{
    if (!field || field->m_column < 0 || !m_stored)
        return QVariant();
    return fieldValueAt(detail::columnAt(m_stored, field->m_column), field);
}

} // namespace platform

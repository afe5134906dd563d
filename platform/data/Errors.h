#pragma once
// Exceptions of the data layer. They never cross Qt's event loop: the
// application object catches them in notify() and hands them to the
// application error handler (see platform/ui/ExceptionBoundary.h).

#include <QList>
#include <QString>
#include <exception>

namespace platform {

// Base of every error the program raises on purpose. kindName() is the name
// the error handler shows in front of the message ("EDatabaseError", ...).
class Error : public std::exception {
public:
    explicit Error(QString message = {}) : m_message(std::move(message)) {}
    const QString &message() const { return m_message; }
    virtual QString kindName() const { return QStringLiteral("Exception"); }
    const char *what() const noexcept override;

private:
    QString m_message;
    mutable QByteArray m_what;
};

// The silent abort: guards and refused checks stop an action with it and
// nothing is shown.
class Abort : public Error {
public:
    Abort() : Error(QStringLiteral("Operation aborted")) {}
    QString kindName() const override { return QStringLiteral("EAbort"); }
};

// A database error that does not come from the engine (a missing field, a
// data set in the wrong state).
class DatabaseError : public Error {
public:
    using Error::Error;
    QString kindName() const override { return QStringLiteral("EDatabaseError"); }
};

// One entry of an engine error: a 16-bit code whose high byte is the
// category and low byte the sub-code, the driver's native code and a text.
struct EngineErrorEntry {
    int errorCode = 0;
    int nativeCode = 0;
    QString message;
    int category() const { return (errorCode >> 8) & 0xFF; }
    int subCode() const { return errorCode & 0xFF; }
};

// An error reported by the database engine. SQLite's result codes are
// mapped onto the classic engine codes so that the error handler can show
// its fixed texts; the SQLite extended code is kept in sqliteCode().
class EngineError : public DatabaseError {
public:
    // Classic engine codes the error handler knows by heart.
    enum Code {
        KeyViolation = 9729,        // 38/1: unique or primary key
        ForeignKeyViolation = 9734, // 38/6: a row elsewhere refers to this one
        TooBig = 10029,             // 39/45
        TableInUse = 10243,         // 40/3: busy or locked
        RecordChanged = 10763,      // 42/11: changed or deleted by someone else
        CannotOpen = 10770,         // 42/18: cannot open, not a database, corrupt
        GeneralSql = 13059          // 51/3: anything else
    };

    EngineError(QList<EngineErrorEntry> entries, int sqliteCode = 0);
    // Builds the error from SQLite's extended result code and message.
    static EngineError fromSqlite(int extendedCode, const QString &message);

    QString kindName() const override { return QStringLiteral("EDBEngineError"); }
    const QList<EngineErrorEntry> &entries() const { return m_entries; }
    int sqliteCode() const { return m_sqliteCode; }
    // Code of the first entry, 0 when there is none.
    int errorCode() const { return m_entries.isEmpty() ? 0 : m_entries.first().errorCode; }

private:
    QList<EngineErrorEntry> m_entries;
    int m_sqliteCode = 0;
};

// A typed value that cannot be converted (a bad date, a bad number).
class ConversionError : public Error {
public:
    using Error::Error;
    QString kindName() const override { return QStringLiteral("EConvertError"); }
};

// A value out of its range (an index past the end).
class RangeError : public Error {
public:
    using Error::Error;
    QString kindName() const override { return QStringLiteral("ERangeError"); }
};

} // namespace platform

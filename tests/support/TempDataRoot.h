#pragma once
// A fresh data root in a temporary folder for one test: sets QZCARD_HOME so
// nothing touches the user's data, and puts it back afterwards.

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

class TempDataRoot {
public:
    TempDataRoot()
    {
        m_had = qEnvironmentVariableIsSet("QZCARD_HOME");
        m_old = qgetenv("QZCARD_HOME");
        qputenv("QZCARD_HOME", m_dir.path().toLocal8Bit());
    }
    ~TempDataRoot()
    {
        // Only the root in force is put back, so a fixture that replaces a
        // live root with a new one never falls back to the user's data.
        if (qgetenv("QZCARD_HOME") != m_dir.path().toLocal8Bit())
            return;
        if (m_had)
            qputenv("QZCARD_HOME", m_old);
        else
            qunsetenv("QZCARD_HOME");
    }
    QString path() const { return m_dir.path(); }
    QString dataFolder() const { return m_dir.path() + QStringLiteral("/Data"); }
    bool isValid() const { return m_dir.isValid(); }

private:
    QTemporaryDir m_dir;
    bool m_had = false;
    QByteArray m_old;
};

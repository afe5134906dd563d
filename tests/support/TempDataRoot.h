#pragma once
// A fresh data root and settings folder in a temporary folder for one test:
// sets QZCARD_HOME and XDG_CONFIG_HOME so nothing touches the user's data or
// settings, and puts them back afterwards.

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <QtGlobal>

class TempDataRoot {
public:
    TempDataRoot()
    {
        m_home.save("QZCARD_HOME", m_dir.path().toLocal8Bit());
        m_config.save("XDG_CONFIG_HOME", (m_dir.path() + QStringLiteral("/config")).toLocal8Bit());
    }
    ~TempDataRoot()
    {
        m_home.restore();
        m_config.restore();
    }
    QString path() const { return m_dir.path(); }
    QString dataFolder() const { return m_dir.path() + QStringLiteral("/Data"); }
    QString configFolder() const { return m_dir.path() + QStringLiteral("/config"); }
    bool isValid() const { return m_dir.isValid(); }

private:
    // One environment variable set for the test's life. Only the value in
    // force is put back, so a fixture that replaces a live root with a new
    // one never falls back to the user's data.
    struct Saved {
        const char *name = nullptr;
        bool had = false;
        QByteArray old;
        QByteArray mine;
        void save(const char *n, const QByteArray &value)
        {
            name = n;
            had = qEnvironmentVariableIsSet(n);
            old = qgetenv(n);
            mine = value;
            qputenv(n, value);
        }
        void restore()
        {
            if (qgetenv(name) != mine)
                return;
            if (had)
                qputenv(name, old);
            else
                qunsetenv(name);
        }
    };
    QTemporaryDir m_dir;
    Saved m_home;
    Saved m_config;
};

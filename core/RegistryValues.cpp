/*
 * Keeps named strings in one group of an INI file and builds the backup folder prompt on top of
 * them. Each helper makes a short-lived RegistryKey whose constructor opens the file; writers then
 * call close() to learn whether the data reached the disk, while readers let the destructor end
 * it. An unopened key holds a null settings pointer, which isOpen() reports and the accessors
 * tolerate.
 */
#include "core/RegistryValues.h"

#include "core/Common.h"
#include "core/OpenDirDialog.h"
#include "platform/ui/DialogPresenter.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace qz {

namespace detail {

RegistryKey::RegistryKey()
{
    const QString path = registryFilePath();
    const QFileInfo info(path);
    // The folder is created on first use. A directory standing where the file belongs leaves the
    // key unopened.
    if (!QDir().mkpath(info.absolutePath()) || info.isDir())
        return;
    // A file that does not exist yet passes, so a first run gets an empty key and not an error.
    if (info.exists() && !info.isReadable())
        return;
    auto *s = new QSettings(path, QSettings::IniFormat);
    if (s->status() != QSettings::NoError) {
        delete s;
        return;
    }
    s->beginGroup(RegistryKeyGroup);
    m_settings = s;
}

RegistryKey::~RegistryKey()
{
    delete m_settings;
}

bool RegistryKey::contains(const QString &name) const
{
    return m_settings && m_settings->contains(name);
}

QString RegistryKey::value(const QString &name) const
{
    return m_settings ? m_settings->value(name).toString() : QString();
}

void RegistryKey::setValue(const QString &name, const QString &value)
{
    if (m_settings)
        m_settings->setValue(name, value);
}

void RegistryKey::remove(const QString &name)
{
    if (m_settings)
        m_settings->remove(name);
}

bool RegistryKey::close()
{
    if (!m_settings)
        return false;
    // setValue and remove change only memory at first; sync() forces the write, so the status must
    // be read after it to show a failed save.
    m_settings->sync();
    const bool ok = m_settings->status() == QSettings::NoError;
    delete m_settings;
    // Clearing the pointer keeps the destructor from deleting twice and makes a second close()
    // return false.
    m_settings = nullptr;
    return ok;
}

} // namespace detail

namespace {
// The registry helpers report a key that cannot be opened in a plain box,
// not topmost, owned by the application.
void showKeyError()
{
    platform::DialogPresenter::current().message({.kind = platform::MessageKind::Warning,
                                                  .title = QStringLiteral("提示信息"),
                                                  .text = QStringLiteral("注册表打开错误"),
                                                  .topmost = false});
}

bool isInteger(const QString &text)
{
    bool ok = false;
    // Blanks around the number are accepted and the value must fit in 64 bits: " 12 " passes,
    // "1.5" and empty text do not. ReadRegInteger still returns the text untrimmed.
    text.trimmed().toLongLong(&ok);
    return ok;
}
} // namespace

QString registryFilePath()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/qzcard/qzcard.ini");
}

bool WriteRegString(const QString &name, const QString &value)
{
    detail::RegistryKey key;
    if (key.isOpen()) {
        key.setValue(name, value);
        // A key that cannot be opened and a write that fails both fall through to the one error
        // box.
        if (key.close())
            return true;
    }
    showKeyError();
    return false;
}

bool WriteRegValue(const QString &name, const QString &value)
{
    return WriteRegString(name, value);
}

QString ReadRegString(const QString &name)
{
    detail::RegistryKey key;
    if (!key.isOpen()) {
        showKeyError();
        return {};
    }
    return key.value(name);
}

void ReadRegString(const QString &name, QString &value)
{
    value = ReadRegString(name);
}

QString ReadRegInteger(const QString &name)
{
    const QString v = ReadRegString(name);
    return isInteger(v) ? v : QString();
}

void ReadRegInteger(const QString &name, QString &value)
{
    value = ReadRegInteger(name);
}

bool DeleteRegValue(const QString &name)
{
    detail::RegistryKey key;
    if (!key.isOpen())
        return false;
    key.remove(name);
    return key.close();
}

QString GetBackupFolder(const QString &name, bool confirm)
{
    QString folder;
    {
        // The inner block closes the key before any dialog runs and before WriteRegString opens
        // its own.
        detail::RegistryKey key;
        if (!key.isOpen()) {
            ShowWarningMessageTo(nullptr, QStringLiteral("数据备份保存位置读取错误"));
            return {};
        }
        folder = key.value(name);
    }

    bool choose = false;
    if (confirm) {
        // A refusal empties the folder, so a refused folder and one never stored take the same way
        // to the chooser.
        if (!folder.isEmpty()
            && !ConfirmMessage(QStringLiteral("是否备份文件保存到:") + QLatin1Char('\r') + folder)) {
            folder.clear();
        }
        choose = folder.isEmpty();
    } else if (folder.isEmpty()) {
        // Without confirm a stored folder is returned with no question; the user is warned and
        // asked only when none is stored.
        ShowWarningMessageTo(nullptr, QStringLiteral("必须选择数据备份保存位置"));
        choose = true;
    }

    if (choose) {
        TOpenDirDialog dialog;
        if (dialog.Execute()) {
            folder = dialog.GetDirectory();
            WriteRegString(name, folder);
        }
    }
    return folder;
}

void GetBackupFolder(const QString &name, bool confirm, QString &folder)
{
    folder = GetBackupFolder(name, confirm);
}

void ClearBackupFolderSetting(const QString &name)
{
    detail::RegistryKey key;
    if (key.isOpen()) {
        // The value is kept but emptied; GetBackupFolder reads it just like an absent one.
        key.setValue(name, QString());
        if (key.close())
            return;
    }
    ShowWarningMessageTo(nullptr, QStringLiteral("数据备份保存位置读取错误"));
}

} // namespace qz

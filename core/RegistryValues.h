#pragma once
// String values kept under the program's key SOFTWARE\QZSOFTWARE. The key is
// the group "SOFTWARE/QZSOFTWARE" of an INI settings file in the user's
// config folder; the value names are those the windows use ("QZCardImes",
// "QZCardColor", ...). Every operation opens the key, creating it, and
// closes it before it returns; none raises.

#include <QString>

class QSettings;

namespace qz {

// The settings file behind the key:
// <config folder>/qzcard/qzcard.ini ($XDG_CONFIG_HOME or ~/.config).
QString registryFilePath();
// The group standing for the key.
inline const QString RegistryKeyGroup = QStringLiteral("SOFTWARE/QZSOFTWARE");

// Writes the string value. False, after the message box "注册表打开错误"
// (caption "提示信息"), when the key cannot be opened or written.
bool WriteRegString(const QString &name, const QString &value);
// The same operation; callers use it for numbers and print settings.
bool WriteRegValue(const QString &name, const QString &value);
// The string value, empty when it is absent (or the key cannot be opened,
// after the same message box).
QString ReadRegString(const QString &name);
void ReadRegString(const QString &name, QString &value);
// The value's text when it reads as an integer, else empty.
QString ReadRegInteger(const QString &name);
void ReadRegInteger(const QString &name, QString &value);
// Deletes the value (nothing when the key cannot be opened).
bool DeleteRegValue(const QString &name);

// The backup folder kept in the value `name`. With `confirm` a stored folder
// is offered to the user first; a missing or rejected one is chosen with the
// folder chooser and written back. Empty when the chooser is cancelled.
QString GetBackupFolder(const QString &name, bool confirm);
void GetBackupFolder(const QString &name, bool confirm, QString &folder);
// Leaves the value, empty, so the folder counts as not chosen.
void ClearBackupFolderSetting(const QString &name);

namespace detail {
// The key opened for reading and writing; nullptr when it cannot be.
class RegistryKey {
public:
    RegistryKey();
    ~RegistryKey();
    bool isOpen() const { return m_settings != nullptr; }
    bool contains(const QString &name) const;
    QString value(const QString &name) const;
    void setValue(const QString &name, const QString &value);
    void remove(const QString &name);
    // Writes the changes out; false when that failed.
    bool close();

private:
    QSettings *m_settings = nullptr;
};
} // namespace detail

} // namespace qz

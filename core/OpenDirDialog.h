#pragma once
// The program's own folder chooser: a box of the machine's mount points
// (where the old platform had drive letters), a folder list that shows the
// path down to the current folder and the folders in it, and no file list.
// Return opens the highlighted folder, the folder name below the list shows
// the choice (read-only, not in the tab order), and only the OK button
// chooses.

#include <QDialog>
#include <QObject>
#include <memory>

namespace Ui {
class TDirOpenForm;
}
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace qz {

// The chooser's window.
class TDirOpenForm : public QDialog {
    Q_OBJECT
public:
    explicit TDirOpenForm(QWidget *parent = nullptr);
    ~TDirOpenForm() override;

    // Shows `path` as the current folder: its ancestors from its mount point
    // down, then its sub-folders. Nothing is selected afterwards.
    void setCurrentDirectory(const QString &path);
    QString currentDirectory() const { return m_current; }
    // Full path of a list entry.
    QString itemPath(int row) const;
    // Selects the entry with that path (false when it is not listed).
    bool selectPath(const QString &path);

    QComboBox *driveBox() const;
    QListWidget *folderList() const;
    QLineEdit *folderEdit() const;
    QToolButton *upButton() const;
    QPushButton *okButton() const;
    QPushButton *cancelButton() const;

    // The mount points offered in the drive box, "/" first: those a backup
    // can be written to, without the machine's own (processes, devices,
    // memory, read-only images).
    static QStringList mountPoints();
    static bool offersMountPoint(const QString &root, const QByteArray &fileSystemType, bool readOnly);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The shown folder when it names an existing one (absolute), cleaned;
    // empty otherwise.
    QString shownFolder() const;
    void showSelectedPath();
    void selectAbove();
    void confirm();
    void driveChosen(int index);
    QString mountPointOf(const QString &path) const;

    std::unique_ptr<Ui::TDirOpenForm> ui;
    QString m_current;
};

class TOpenDirDialog : public QObject {
    Q_OBJECT
    Q_PROPERTY(TLanguage Language READ language WRITE setLanguage)
    Q_PROPERTY(TDialogType DialogType READ dialogType WRITE setDialogType)

public:
    enum TLanguage { GB, BIG5 };
    Q_ENUM(TLanguage)
    enum TDialogType { Open, Save };
    Q_ENUM(TDialogType)

    explicit TOpenDirDialog(QObject *owner = nullptr);
    ~TOpenDirDialog() override;

    TLanguage language() const { return m_language; }
    void setLanguage(TLanguage l) { m_language = l; }
    TDialogType dialogType() const { return m_type; }
    void setDialogType(TDialogType t) { m_type = t; }

    // Shows the chooser modally; true when it was closed with OK.
    bool Execute();
    // The chosen folder, trimmed, ending with "/".
    QString GetDirectory() const;

    TDirOpenForm *form() const { return m_form.get(); }

private:
    std::unique_ptr<TDirOpenForm> m_form;
    TLanguage m_language = GB;
    TDialogType m_type = Open;
};

// The traditional-Chinese face the BIG5 language uses.
inline const QString Big5FontName = QStringLiteral("新細明體");

} // namespace qz

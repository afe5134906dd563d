#pragma once
// The main window's controller: one running copy of the program per data
// root (the folder of the database and the documents), the list of open business windows kept up to date by the
// messages the business windows post, the window menu "打开的窗口", the
// rights check, the close guard, the hiding of panels and tool bars while
// business windows show, and the background picture setting.

#include "platform/data/DataRootLock.h"
#include "platform/data/Errors.h"

#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QLocalServer;
class QMenuBar;
class QWidget;

namespace qz {

// Raised when a second controller is placed on one window.
class InvalidOperation : public platform::Error {
public:
    using Error::Error;
    QString kindName() const override { return QStringLiteral("EInvalidOperation"); }
};

// The message a business window posts to the main window when it is shown,
// hidden or closed; it carries the window's id.
class FormMessageEvent : public QEvent {
public:
    FormMessageEvent(QEvent::Type type, quintptr windowId) : QEvent(type), m_windowId(windowId) {}
    quintptr windowId() const { return m_windowId; }

private:
    quintptr m_windowId;
};

class TQZMain : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString DataBaseName READ dataBaseName WRITE setDataBaseName)
    Q_PROPERTY(int MainMenuIndex READ mainMenuIndex WRITE setMainMenuIndex)
    Q_PROPERTY(QString ImageFile READ imageFile WRITE setImageFile)
    Q_PROPERTY(bool IsHidePanel READ isHidePanel WRITE setIsHidePanel)
    Q_PROPERTY(bool HideToolBar READ hideToolBar WRITE setHideToolBar)

public:
    // The three messages, registered once for the whole program.
    static QEvent::Type hideFormMessage();  // "TQZHideFormMessage"
    static QEvent::Type showFormMessage();  // "TQZShowFormMessage"
    static QEvent::Type closeFormMessage(); // "TQZCloseFormMessage"
    // The id a business window is known by in the messages (never 0).
    static quintptr windowId(const QWidget *window);
    // Posts one of the three messages to the main window.
    static void postFormMessage(QWidget *mainWindow, QEvent::Type type, quintptr windowId);
    // The name the running copy listens on for "come to the front": "QZ" +
    // the title (a copy whose name another data root's copy holds listens on
    // that name with its process id after it; the lock file says which).
    static QString instanceName(const QString &applicationTitle);

    // Raises InvalidOperation("TQZMain") when `owner` already has one.
    explicit TQZMain(QWidget *owner);
    ~TQZMain() override;

    QString dataBaseName() const { return m_databaseName; }
    void setDataBaseName(const QString &name) { m_databaseName = name; }
    QMenuBar *mainMenu() const { return m_mainMenu; }
    void setMainMenu(QMenuBar *menu) { m_mainMenu = menu; }
    int mainMenuIndex() const { return m_mainMenuIndex; }
    void setMainMenuIndex(int index) { m_mainMenuIndex = index; }
    QString imageFile() const { return m_imageFile; }
    void setImageFile(const QString &name) { m_imageFile = name; }
    bool isHidePanel() const { return m_isHidePanel; }
    void setIsHidePanel(bool on) { m_isHidePanel = on; }
    bool hideToolBar() const { return m_hideToolBar; }
    void setHideToolBar(bool on) { m_hideToolBar = on; }
    // The title the single-instance name is made of (default: the
    // application title, qz::ApplicationTitle).
    QString applicationTitle() const;
    void setApplicationTitle(const QString &title) { m_title = title; }
    // The data root the single-instance check holds (default:
    // platform::Database::dataRoot()).
    QString dataRoot() const;
    void setDataRoot(const QString &folder) { m_dataRoot = folder; }

    // Set while the old-data deletion window is open; cleared when any
    // registered business window closes.
    bool ExclusiveWindowOpen = false;

    // Hooks the main window and runs the single-instance check: the lock of
    // the data root (platform::DataRootLock). False when another copy holds
    // it: that copy was told to come to the front where it can be reached,
    // "程序已经运行" was shown, and the application is asked to quit; the
    // caller ends.
    bool InitializeMain();
    bool isSecondInstance() const { return m_secondInstance; }
    // True while this copy holds its data root, so no other copy of the
    // program works in it (false when it runs unguarded: the lock file
    // could not be made).
    bool ownsInstanceName() const { return m_rootLock.isHeld(); }

    // True when the user's row of the program in SYS_RIGHT_TABLE has
    // BROWSE_RIGHT "是". A missing group or program is reported and false.
    bool CheckUserRight(const QString &groupName, const QString &programName, const QString &userId);
    // True when a window of that form name is open and was brought to the front.
    bool ActivateChildForm(const QString &formName);
    // Adds a newly shown business window to the list and the window menu;
    // choosing its menu item runs `onClick`.
    void RegisterChildForm(const QString &formName, QWidget *window, std::function<void()> onClick,
                           const QString &caption);
    void RegisterChildForm(const QString &formName, quintptr windowId, std::function<void()> onClick,
                           const QString &caption);

    void HidePanelsAndToolBars();
    void ShowPanels();
    void HidePanels();
    void ShowToolBars();
    void HideToolBars();

    // The background picture path kept in the value named ImageFile.
    QString ChooseMainPicture();
    void ClearMainPicture();
    QString GetMainPicture();

    // The form names of the open windows, newest first.
    QStringList openForms() const;
    // Whether the entry of that form name counts as shown.
    bool isShown(const QString &formName) const;
    // The window-menu item (nullptr without a menu or a bad index).
    QAction *windowMenuItem() const;

signals:
    // Another copy asked this one to come to the front (after it did).
    void raiseRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TChildForm {
        quintptr window = 0;
        QPointer<QWidget> widget;
        bool shown = false;
        QString formName;
        QPointer<QAction> menuItem; // the menu may have deleted it already
    };

    bool startSingleInstance();
    bool listenForRaise();
    void askRunningCopyToRaise();
    void raiseOwner();
    void handleFormMessage(QEvent::Type type, quintptr id);
    int entryIndex(quintptr id) const;
    bool anyShown() const;
    void removeEntry(int index);
    QWidget *findChildWindow(const TChildForm &entry) const;
    bool closeGuardRefuses();
    void setPanelsVisible(bool visible);
    void setToolBarsVisible(bool visible, bool withMainPanel);

    QWidget *m_owner;
    QString m_databaseName;
    QMenuBar *m_mainMenu = nullptr;
    int m_mainMenuIndex = 0;
    QString m_imageFile;
    bool m_isHidePanel = true;
    bool m_hideToolBar = false;
    QString m_title;
    QString m_dataRoot;
    platform::DataRootLock m_rootLock;
    bool m_initialized = false;
    bool m_secondInstance = false;
    bool m_inClose = false;
    QLocalServer *m_server = nullptr;
    QList<TChildForm> m_children; // newest first
};

} // namespace qz

/*
 * Manages the application's main window from a child object that watches it through an event
 * filter. Business windows are registered in a list and then post hide, show and close messages to
 * the main window; the filter consumes these, updates the list and switches panels and tool bars
 * according to whether a listed window is still shown. The same list blocks closing the main
 * window while a business window exists. InitializeMain() decides by a data root lock, or failing
 * that a local socket, whether this copy may run at all. User rights and the stored background
 * picture are looked up on request.
 */
#include "core/QZMain.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/RegistryValues.h"
#include "platform/data/Database.h"
#include "platform/ui/DialogPresenter.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QMenuBar>
#include <QSqlQuery>
#include <QToolBar>

namespace qz {

namespace {

// Qt hands out numbers from QEvent::User upwards, so 0 can stand for "not registered yet". The
// number is kept in the slot, so later calls return the same type.
QEvent::Type registered(int &slot)
{
    if (slot == 0)
        slot = QEvent::registerEventType();
    return static_cast<QEvent::Type>(slot);
}

int g_hide = 0;
int g_show = 0;
int g_close = 0;

// What the second copy writes to the first.
const QByteArray kRaiseRequest = QByteArrayLiteral("raise\n");

// The class name without namespaces ("TClientForm").
QString plainClassName(const QObject *o)
{
    // With "qz::TClientForm" the last "::" is at 2, so the name is cut from 4 on.
    const QString name = QString::fromLatin1(o->metaObject()->className());
    const int at = name.lastIndexOf(QLatin1String("::"));
    return at < 0 ? name : name.mid(at + 2);
}

const QString kMainPanel = QStringLiteral("MainPanel");

} // namespace

QEvent::Type TQZMain::hideFormMessage() { return registered(g_hide); }
QEvent::Type TQZMain::showFormMessage() { return registered(g_show); }
QEvent::Type TQZMain::closeFormMessage() { return registered(g_close); }

// The address serves purely as an identity: it is compared with other ids and not turned back into
// a pointer, so a message may still carry the id of a window that is already gone.
quintptr TQZMain::windowId(const QWidget *window)
{
    return reinterpret_cast<quintptr>(window);
}

void TQZMain::postFormMessage(QWidget *mainWindow, QEvent::Type type, quintptr windowId)
{
    // The event queue takes ownership of the event, and handling waits for the event loop, after
    // the caller has returned.
    if (mainWindow)
        QCoreApplication::postEvent(mainWindow, new FormMessageEvent(type, windowId));
}

QString TQZMain::instanceName(const QString &applicationTitle)
{
    return QStringLiteral("QZ") + applicationTitle;
}

// The parent is set only after the check for a second manager on the same owner. Passed to the
// QObject constructor, it would make this object one of the owner's children already, and the
// search would find the object itself and throw.
TQZMain::TQZMain(QWidget *owner) : QObject(nullptr), m_owner(owner)
{
    if (owner && !owner->findChildren<TQZMain *>(Qt::FindDirectChildrenOnly).isEmpty())
        throw InvalidOperation(QStringLiteral("TQZMain"));
    setParent(owner);
    m_isHidePanel = true;
    if (m_owner)
        m_owner->installEventFilter(this);
    // Make sure the three message numbers exist before any window posts.
    hideFormMessage();
    showFormMessage();
    closeFormMessage();
}

TQZMain::~TQZMain()
{
    if (m_owner)
        m_owner->removeEventFilter(this);
    // Listening ends before the data root is released, so a copy that then gets the lock does not
    // find this one on the socket name.
    if (m_server)
        m_server->close();
    m_rootLock.release();
    for (TChildForm &c : m_children)
        delete c.menuItem.data();
}

QString TQZMain::applicationTitle() const
{
    return m_title.isEmpty() ? ApplicationTitle : m_title;
}

// --- single instance --------------------------------------------------------

bool TQZMain::InitializeMain()
{
    m_initialized = true;
    if (startSingleInstance())
        return true;

    m_secondInstance = true;
    ShowWarningMessageTo(nullptr, QStringLiteral("程序已经运行"));
    // Queued, because quit() has no effect before the event loop runs; this way it is carried out
    // once the loop starts. The caller still has to stop its own start-up on false.
    QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    return false;
}

QString TQZMain::dataRoot() const
{
    return m_dataRoot.isEmpty() ? platform::Database::dataRoot() : m_dataRoot;
}

namespace {

// True when a copy listens on `name`; nothing is asked of it.
bool answers(const QString &name)
{
    QLocalSocket probe;
    probe.connectToServer(name);
    if (!probe.waitForConnected(2000))
        return false;
    probe.disconnectFromServer();
    // A local socket may already be unconnected at this point, and Qt warns when
    // waitForDisconnected() is called in that state.
    if (probe.state() != QLocalSocket::UnconnectedState)
        probe.waitForDisconnected(1000);
    return true;
}

// Asks the copy listening on `name` to come to the front; true when one
// listened.
bool knock(const QString &name)
{
    QLocalSocket probe;
    probe.connectToServer(name);
    if (!probe.waitForConnected(2000))
        return false;
    // The request is flushed before the disconnect, with up to two seconds to get out. The result
    // reports just that a copy accepted the connection, not that it came forward.
    probe.write(kRaiseRequest);
    probe.waitForBytesWritten(2000);
    probe.disconnectFromServer();
    if (probe.state() != QLocalSocket::UnconnectedState)
        probe.waitForDisconnected(1000);
    return true;
}

} // namespace

bool TQZMain::startSingleInstance()
{
    // The lock on the data root is the real guard and the socket merely the way to call the
    // running copy. Two copies with different data roots can therefore run side by side, while a
    // second copy on the same root is turned away.
    switch (m_rootLock.acquire(dataRoot())) {
    case platform::DataRootLock::Result::Held:
        // This copy works in the data root; where it listens is noted in
        // the lock file for the next copy, whatever its temporary folder.
        if (listenForRaise())
            m_rootLock.setNote(m_server->fullServerName().toUtf8());
        // True even when listening failed: the lock is held, so this copy may run and merely
        // cannot be called to the front.
        return true;
    case platform::DataRootLock::Result::HeldElsewhere:
        askRunningCopyToRaise();
        return false;
    case platform::DataRootLock::Result::Unavailable:
        break;
    }
    // No lock file can be made (a data root that cannot be written, where
    // the program will not open its database either): the name in the
    // temporary folder is the only guard.
    if (knock(instanceName(applicationTitle())))
        return false;
    listenForRaise();
    return true;
}

// Tries the plain name first, then a fallback that depends on whether a live copy answers there.
// With the title "Client" and process 4711, the names are "QZClient" and "QZClient-4711". On
// failure m_server is null again, which the destructor relies on.
bool TQZMain::listenForRaise()
{
    const QString name = instanceName(applicationTitle());
    // Plain socket options: with access options Qt would replace an
    // existing socket instead of failing on it.
    m_server = new QLocalServer(this);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        // One newConnection signal may stand for several waiting connections, hence the loop.
        while (QLocalSocket *s = m_server->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            auto handle = [this, s] {
                // A request that arrives in pieces stays buffered until its line end is there;
                // anything but the exact raise line is ignored.
                if (s->canReadLine() && s->readLine() == kRaiseRequest)
                    raiseOwner();
            };
            connect(s, &QLocalSocket::readyRead, this, handle);
            // Called once by hand, because the request may have arrived before readyRead was
            // connected, and no further signal would announce it.
            handle();
        }
    });
    if (m_server->listen(name))
        return true;
    if (answers(name)) {
        // A copy working in another data root listens on the name.
        if (m_server->listen(name + QLatin1Char('-') + QString::number(QCoreApplication::applicationPid())))
            return true;
    } else {
        // A socket left behind by a copy that did not end cleanly.
        QLocalServer::removeServer(name);
        // Reached only after answers() found nobody: removing the name of a live copy would cut
        // that copy off from later requests.
        if (m_server->listen(name))
            return true;
    }
    // The name cannot be taken (another user's socket): no one can ask
    // this copy to come forward.
    delete m_server;
    m_server = nullptr;
    return false;
}

void TQZMain::askRunningCopyToRaise()
{
    // The copy holding the data root noted where it listens; before it has
    // (it is just starting) it listens on the plain name if anywhere.
    const QString noted = QString::fromUtf8(platform::DataRootLock::noteOf(dataRoot())).trimmed();
    knock(noted.isEmpty() ? instanceName(applicationTitle()) : noted);
}

void TQZMain::raiseOwner()
{
    if (m_owner && m_owner->isVisible()) {
        // A minimized window has to be restored first, since raising it alone does not bring it
        // back on screen.
        if (m_owner->isMinimized())
            m_owner->showNormal();
        m_owner->raise();
        m_owner->activateWindow();
    } else if (QWidget *modal = QApplication::activeModalWidget()) {
        // The main window is not up yet (the log-on or the set-up runs):
        // that window comes to the front, the main window stays hidden.
        modal->raise();
        modal->activateWindow();
    }
    emit raiseRequested();
}

// --- rights ------------------------------------------------------------------

bool TQZMain::CheckUserRight(const QString &groupName, const QString &programName, const QString &userId)
{
    // Resolves the group name to its id, the program name to an id within that group, and then
    // reads the user's row for both. An unknown group or program shows a warning, while a missing
    // rights row refuses silently.
    const QSqlDatabase db = platform::Database::connection(m_databaseName);
    const qlonglong composeId = qlonglong(GetSQLNumber(
        db, QStringLiteral("SELECT COMPOSE_ID FROM  SYS_COMPOSE_TABLE WHERE COMPOSE_NAME = ?"), {groupName}));
    // 0 is taken as "no such row", so a group whose id really is 0 would count as missing too.
    if (composeId == 0) {
        ShowWarningMessageTo(nullptr, groupName + QStringLiteral("程序组找不到"));
        return false;
    }
    const qlonglong programId = qlonglong(GetSQLNumber(
        db,
        QStringLiteral("SELECT PROGRAM_ID FROM  SYS_PROGRAM_TABLE WHERE PROGRAM_NAME = ? and COMPOSE_ID = ?"),
        {programName, composeId}));
    if (programId == 0) {
        ShowWarningMessageTo(nullptr, programName + QStringLiteral("程序找不到"));
        return false;
    }
    std::unique_ptr<QSqlQuery> q = OpenQuery(
        db,
        QStringLiteral("SELECT * FROM  SYS_RIGHT_TABLE WHERE COMPOSE_ID = ? and PROGRAM_ID = ? and USE_ID = ?"),
        {composeId, programId, userId});
    if (!q->next())
        return false;
    // Only the first matching row is read, and anything other than this exact text, an empty value
    // included, means no right.
    return q->value(QStringLiteral("BROWSE_RIGHT")).toString() == QStringLiteral("是");
}

// --- the list of open windows ----------------------------------------------

int TQZMain::entryIndex(quintptr id) const
{
    for (int i = 0; i < m_children.size(); ++i)
        if (m_children.at(i).window == id)
            return i;
    return -1;
}

// Listed is not the same as shown: a hidden window keeps its entry and its menu item, and just its
// flag goes off.
bool TQZMain::anyShown() const
{
    for (const TChildForm &c : m_children)
        if (c.shown)
            return true;
    return false;
}

QAction *TQZMain::windowMenuItem() const
{
    if (!m_mainMenu)
        return nullptr;
    const QList<QAction *> top = m_mainMenu->actions();
    // The index is checked against the present menu; callers take null as "no window menu" and
    // skip the menu work.
    return m_mainMenuIndex >= 0 && m_mainMenuIndex < top.size() ? top.at(m_mainMenuIndex) : nullptr;
}

void TQZMain::removeEntry(int index)
{
    TChildForm entry = m_children.takeAt(index);
    // Deleting the action also takes it out of its menu, so the emptiness test below already sees
    // the menu without this entry and hides the item after the last one.
    delete entry.menuItem.data();
    QAction *item = windowMenuItem();
    if (item && (!item->menu() || item->menu()->actions().isEmpty())) {
        item->setText(QString());
        item->setVisible(false);
    }
}

QWidget *TQZMain::findChildWindow(const TChildForm &entry) const
{
    // Falls back to the class name when no widget is recorded or it is gone: the form name
    // "ClientForm" matches a top-level window of class "TClientForm". The owner is left out, so it
    // cannot pass for one of its own children.
    if (entry.widget)
        return entry.widget;
    const QString cls = QStringLiteral("T") + entry.formName;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != m_owner && plainClassName(w) == cls)
            return w;
    return nullptr;
}

QStringList TQZMain::openForms() const
{
    QStringList out;
    for (const TChildForm &c : m_children)
        out << c.formName;
    return out;
}

bool TQZMain::isShown(const QString &formName) const
{
    for (const TChildForm &c : m_children)
        if (c.formName == formName)
            return c.shown;
    return false;
}

// Since new entries go to the front of the list, the first match is the one registered last under
// that name. False means that no window could be brought forward, whether it was unlisted or its
// entry was stale.
bool TQZMain::ActivateChildForm(const QString &formName)
{
    int index = -1;
    for (int i = 0; i < m_children.size(); ++i) {
        if (m_children.at(i).formName == formName) {
            index = i;
            break;
        }
    }
    if (index < 0)
        return false;
    if (QWidget *w = findChildWindow(m_children.at(index))) {
        if (w->isMinimized())
            w->showNormal();
        w->raise();
        w->activateWindow();
        return true;
    }
    // The window went without its close message: forget it.
    removeEntry(index);
    return false;
}

void TQZMain::RegisterChildForm(const QString &formName, QWidget *window, std::function<void()> onClick,
                                const QString &caption)
{
    HidePanels();
    HideToolBars();
    TChildForm entry;
    entry.window = windowId(window);
    entry.widget = window;
    entry.shown = true;
    entry.formName = formName;
    if (QAction *item = windowMenuItem()) {
        item->setText(QStringLiteral("打开的窗口"));
        item->setVisible(true);
        QMenu *menu = item->menu();
        if (!menu) {
            menu = new QMenu(m_mainMenu);
            item->setMenu(menu);
        }
        QAction *sub = menu->addAction(caption);
        // Calling an empty std::function throws, so without a handler the menu item is left
        // unconnected.
        if (onClick)
            connect(sub, &QAction::triggered, this, [onClick] { onClick(); });
        entry.menuItem = sub;
    }
    // Newest first: ActivateChildForm() and isShown() take the first match, and the overload by id
    // patches first() right after this call.
    m_children.prepend(entry);
}

void TQZMain::RegisterChildForm(const QString &formName, quintptr id, std::function<void()> onClick,
                                const QString &caption)
{
    QWidget *window = nullptr;
    // The id is compared with the addresses of living widgets, so a stale one finds nothing and is
    // not followed.
    for (QWidget *w : QApplication::allWidgets()) {
        if (windowId(w) == id) {
            window = w;
            break;
        }
    }
    RegisterChildForm(formName, window, std::move(onClick), caption);
    // Without a widget the entry got the id of a null pointer, 0. The given id is put in so that
    // later messages still find the entry.
    if (!window)
        m_children.first().window = id;
}

void TQZMain::handleFormMessage(QEvent::Type type, quintptr id)
{
    const int index = entryIndex(id);
    if (type == hideFormMessage()) {
        if (index >= 0)
            m_children[index].shown = false;
        // With windows A and B shown, hiding A changes nothing here because B is still up; closing
        // B then brings the panels and tool bars back, although A remains listed.
        if (!anyShown()) {
            ShowPanels();
            ShowToolBars();
        }
    } else if (type == showFormMessage()) {
        if (index < 0)
            return;
        // Tested before this window is marked as shown: if another one is up already, the panels
        // are hidden and need no second pass.
        if (!anyShown()) {
            HidePanels();
            HideToolBars();
        }
        m_children[index].shown = true;
    } else if (type == closeFormMessage()) {
        if (index < 0)
            return;
        ExclusiveWindowOpen = false;
        m_children[index].shown = false;
        if (!anyShown()) {
            ShowPanels();
            ShowToolBars();
        }
        // Comes last, since the index no longer points to this entry once it is removed.
        removeEntry(index);
    }
}

// --- close guard and the window hook ----------------------------------------

bool TQZMain::closeGuardRefuses()
{
    // Every open window is tested, not only the newest.
    for (const TChildForm &c : m_children)
        if (findChildWindow(c))
            return true;
    return false;
}

bool TQZMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_owner)
        return QObject::eventFilter(watched, event);

    const QEvent::Type t = event->type();
    if (t == hideFormMessage() || t == showFormMessage() || t == closeFormMessage()) {
        // The cast relies on these three event numbers being sent only as FormMessageEvent; a
        // plain QEvent carrying one of them would be misread.
        handleFormMessage(t, static_cast<FormMessageEvent *>(event)->windowId());
        return true;
    }
    // The flag lets a close requested from within the owner's own close handling pass straight
    // through, without entering this block again.
    if (t == QEvent::Close && !m_inClose) {
        if (closeGuardRefuses()) {
            ShowWarningMessageTo(nullptr, QStringLiteral("请先关闭打开的全部子程序后,才能退出系统"));
            HidePanels();
            // Ignoring the event is what keeps the window open; returning true alone would just
            // hide the event from it.
            event->ignore();
            return true;
        }
        // The main window's own close handling runs; when it refuses the
        // close, the panels come back.
        m_inClose = true;
        // QWidget::event() is protected but QObject::event() is public, so the call goes through
        // the base type and virtual dispatch still reaches the window. Calling it directly also
        // bypasses the event filters, this one included.
        static_cast<QObject *>(m_owner)->event(event);
        m_inClose = false;
        if (!event->isAccepted())
            ShowPanels();
        // The owner has already handled the event above; false would deliver it a second time.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// --- panels and tool bars ---------------------------------------------------

void TQZMain::setPanelsVisible(bool visible)
{
    if (!m_owner)
        return;
    for (QWidget *w : m_owner->findChildren<QWidget *>()) {
        if (w->window() != m_owner)
            continue; // a business window's own panels
        // Comparing the meta-object picks plain QFrame objects only. A qobject_cast would also
        // match subclasses such as QLabel and hide every label in the window.
        if (w->metaObject() == &QFrame::staticMetaObject || w->objectName() == kMainPanel)
            w->setVisible(visible);
    }
}

void TQZMain::setToolBarsVisible(bool visible, bool withMainPanel)
{
    if (!m_owner)
        return;
    for (QWidget *w : m_owner->findChildren<QWidget *>()) {
        if (w->window() != m_owner)
            continue;
        // HideToolBars() takes the main panel along, while ShowToolBars() leaves it alone, so its
        // return is up to ShowPanels().
        if (qobject_cast<QToolBar *>(w) || (withMainPanel && w->objectName() == kMainPanel))
            w->setVisible(visible);
    }
}

void TQZMain::HidePanelsAndToolBars()
{
    HidePanels();
    HideToolBars();
}

void TQZMain::ShowPanels()
{
    if (m_isHidePanel)
        setPanelsVisible(true);
}

void TQZMain::HidePanels()
{
    if (m_isHidePanel)
        setPanelsVisible(false);
}

void TQZMain::ShowToolBars()
{
    if (m_hideToolBar)
        setToolBarsVisible(true, false);
}

void TQZMain::HideToolBars()
{
    if (m_hideToolBar)
        setToolBarsVisible(false, true);
}

// --- background picture -----------------------------------------------------

namespace {
// Opens the key just to see whether it can be opened and lets go of it on return; the callers then
// open their own.
bool keyOpens()
{
    detail::RegistryKey key;
    if (key.isOpen())
        return true;
    ShowWarningMessageTo(nullptr, QStringLiteral("QZSOFTWARE键打开或建立错误"));
    return false;
}
} // namespace

// The key is tested before the file dialog, so nobody picks a picture that could not be stored.
// Cancelling, a missing file and a failed write all give an empty string.
QString TQZMain::ChooseMainPicture()
{
    if (m_imageFile.isEmpty() || !keyOpens())
        return {};
    platform::FileRequest r;
    r.filter = QStringLiteral("BMP,JPG,JPEG (*.bmp *.BMP *.Bmp *.jpg *.JPG *.jpeg *.JPEG *.Jpeg)");
    const QString path = platform::DialogPresenter::current().openFileName(r);
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    if (!info.exists()) {
        ShowWarningMessageTo(nullptr, QStringLiteral("图像文件不存在"));
        return {};
    }
    detail::RegistryKey key;
    key.setValue(m_imageFile, info.absoluteFilePath());
    // The path counts as stored only when close() succeeds, so its result decides what is
    // returned.
    if (!key.close()) {
        ShowWarningMessageTo(nullptr, QStringLiteral("QZSOFTWARE键打开或建立错误"));
        return {};
    }
    return info.absoluteFilePath();
}

void TQZMain::ClearMainPicture()
{
    if (m_imageFile.isEmpty() || !keyOpens())
        return;
    detail::RegistryKey key;
    key.remove(m_imageFile);
    key.close();
}

QString TQZMain::GetMainPicture()
{
    if (m_imageFile.isEmpty() || !keyOpens())
        return {};
    detail::RegistryKey key;
    const QString path = key.value(m_imageFile);
    // The file may have been moved or deleted since it was chosen. The result is then empty, but
    // the stored path stays and works again if the file returns.
    return !path.isEmpty() && QFileInfo::exists(path) ? path : QString();
}

} // namespace qz

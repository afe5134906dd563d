/*
 * Wraps one form so that its closing, minimising, focus keys and appearance are handled in one
 * place. Initialize must come after the settings are filled in: it fetches the window id, installs
 * an application-wide event filter and pushes colours, fonts and connection names into the form's
 * children. From then on eventFilter is the entry point, passing closes, state changes and key
 * presses to the handle functions, which report to the main window through post. The window id is
 * the shared switch: while it is 0, post sends nothing. The rights functions stand apart from this
 * and need only the database name.
 */
#include "shell/forms/TQZChild.h"
#include "shell/forms/BaseForms.h"
#include "shell/forms/ScreenFit.h"

#include "core/Common.h"
#include "core/FindDialogs.h"
#include "core/Globals.h"
#include "core/QZComboEdit.h"
#include "core/QZDBEdits.h"
#include "core/QZEdits.h"
#include "core/QZMain.h"
#include "core/QZTreeView.h"
#include "core/TQZDBGrid.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "core/Tag.h"
#include "platform/data/Query.h"
#include "platform/ui/DataControls.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolBar>
#include <QWidget>

#include <cmath>

namespace shell {

namespace {
// Takes the first face of the list that is installed, so the order of the list is the order of
// preference. With none installed, the application font is used at the asked size.
QFont fontFrom(const QStringList &faces, int pointSize)
{
    const QStringList installed = QFontDatabase::families();
    for (const QString &face : faces) {
        if (installed.contains(face, Qt::CaseInsensitive)) {
            QFont f(face);
            f.setPointSize(pointSize);
            return f;
        }
    }
    QFont f = QApplication::font();
    f.setPointSize(pointSize);
    return f;
}
} // namespace

QFont songFont(int pointSize)
{
    // The same face stands under its Chinese and its English name, because the font database may
    // report either one.
    static const QStringList faces{QStringLiteral("宋体"), QStringLiteral("SimSun"),
                                   QStringLiteral("Noto Serif CJK SC"), QStringLiteral("Noto Sans CJK SC")};
    return fontFrom(faces, pointSize);
}

QFont mingFont(int pointSize)
{
    static const QStringList faces{QStringLiteral("新細明體"), QStringLiteral("PMingLiU"),
                                   QStringLiteral("Noto Serif CJK TC"), QStringLiteral("Noto Sans CJK TC")};
    return fontFrom(faces, pointSize);
}

} // namespace shell

namespace {

// Indexed by the right numbers 0 to 6. LoadUserRights selects its columns in the same order, so a
// change here must be made there too.
const char *const kRightColumns[7] = {"ADD_RIGHT",   "EDIT_RIGHT",  "DElETE_RIGHT",  "BROWSE_RIGHT",
                                      "PRINT_RIGHT", "VERIFY_RIGHT", "CURRENCY_RIGHT"};

// Rounds to the nearest integer, halves to even.
int roundEven(double v) { return int(std::nearbyint(v)); }

// Grids keep Up and Down for moving between rows; handleKey asks here before it turns an arrow key
// into a focus move.
bool isGrid(const QWidget *w) { return qobject_cast<const TQZNDBGrid *>(w) || qobject_cast<const TQZDBGrid *>(w); }
// Asked apart from isMemo because Enter stays only in a DbMemo, where it is left to the control;
// in another text box Enter moves the focus on.
bool isDbMemo(const QWidget *w) { return qobject_cast<const platform::DbMemo *>(w); }
bool isMemo(const QWidget *w)
{
    return qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w);
}

// The OnSelect handler of the edits that have one.
qz::TSelectEvent *selectHandlerOf(QWidget *w)
{
    // The result points into the control itself, so it is valid only as long as the control lives.
    // It may point to an empty handler, which the caller has to test for as well.
    if (auto *e = qobject_cast<qz::TQZEdit *>(w))
        return &e->OnSelect;
    if (auto *e = qobject_cast<qz::TQZMEdit *>(w))
        return &e->OnSelect;
    if (auto *e = qobject_cast<qz::TQZDBEdit *>(w))
        return &e->OnSelect;
    if (auto *e = qobject_cast<qz::QZButtonEditBase *>(w))
        return &e->OnSelect;
    return nullptr;
}

template <typename T> void setColours(T *c, const QColor &focus, const QColor &outside, const QColor &color)
{
    c->setColorOnFocus(focus);
    c->setColorNotOnFocus(outside);
    c->setColor(color);
}

// Moves the focus to the next (previous) control of the window in tab order
// that takes the focus by tab.
void moveFocus(QWidget *form, bool next)
{
    // With the focus in another window, or nowhere, the search starts from the form itself and so
    // finds the first control in tab order.
    QWidget *start = QApplication::focusWidget();
    if (!start || start->window() != form)
        start = form;
    QWidget *w = start;
    // The focus chain is a ring: coming back to the start means that no other control qualifies,
    // and the focus stays where it is.
    for (;;) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == start)
            return;
        // isVisibleTo leaves out controls on hidden pages, yet works before the form itself is
        // shown. A control with a focus proxy is passed over, since focus given to it would land
        // on the proxy.
        if (w->window() == form && w != form && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            w->isVisibleTo(form) && !w->focusProxy()) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

void setWidgetColor(QWidget *w, const QColor &color)
{
    // An unset colour is invalid and leaves the control's palette as it was.
    if (!color.isValid())
        return;
    QPalette p = w->palette();
    p.setColor(QPalette::Base, color);
    w->setPalette(p);
}

} // namespace

TQZChild::TQZChild(QWidget *owner) : QObject(nullptr), m_form(owner)
{
    // The parent is set only after this test. Were the owner handed to the QObject constructor,
    // the search would find the object under construction and every first component would throw.
    if (owner && TQZChild::of(owner))
        throw qz::InvalidOperation(QStringLiteral("TQZChild控件只能有一个"));
    setParent(owner);
    setObjectName(QStringLiteral("QZChild"));
}

TQZChild::~TQZChild()
{
    if (m_initialized)
        qApp->removeEventFilter(this);
}

// Looks at direct children only, so the component of a window nested below this form is not taken
// for the form's own.
TQZChild *TQZChild::of(const QWidget *form)
{
    return form ? form->findChild<TQZChild *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QWidget *TQZChild::mainWindow() const
{
    // MainWindow is a QPointer and turns null when that window is deleted; the form's parent then
    // takes its place. The result can be null, and callers test for that.
    if (MainWindow)
        return MainWindow;
    return m_form ? m_form->parentWidget() : nullptr;
}

void TQZChild::Initialize()
{
    if (!m_form || m_initialized)
        return;
    // Set before the work so that a second call neither installs the filter again nor fetches a
    // new id.
    m_initialized = true;
    m_windowId = qz::TQZMain::windowId(m_form);
    // Keys are seen before the focused control gets them (the form's key
    // preview); close, show and state changes of the form itself.
    qApp->installEventFilter(this);
    // The settings are read once, here. Controls created later, or settings changed later, need
    // another call of ApplyToComponents.
    ApplyToComponents(m_form);
}

// Takes 0 for hidden, 1 for shown and any other value for closed. Before Initialize and after an
// accepted close the id is 0 and nothing is sent.
void TQZChild::post(int which)
{
    if (m_windowId == 0)
        return;
    const QEvent::Type type = which == 0   ? qz::TQZMain::hideFormMessage()
                              : which == 1 ? qz::TQZMain::showFormMessage()
                                           : qz::TQZMain::closeFormMessage();
    qz::TQZMain::postFormMessage(mainWindow(), type, m_windowId);
}

QFont TQZChild::languageFont() const
{
    // The comparison is exact: any Language other than "GB", an empty one included, gives the
    // traditional face at 10 points.
    return Language == QLatin1String("GB") ? shell::songFont(9) : shell::mingFont(10);
}

// Walks all descendants of root, but not root itself, and picks the treatment by class and tag.
// The widget classes form one else-if chain in which the first match wins, so a class derived from
// another in the chain must be tested before it. The queries, dialogs and data sources are tested
// on their own, and one object may match several of these.
void TQZChild::ApplyToComponents(QObject *root)
{
    if (!root)
        return;
    const QFont langFont = languageFont();
    auto setFontKeepSize = [&](QWidget *w, bool keepSize) {
        QFont f = langFont;
        // With keepSize only the face changes: a control at 14 points gets the language face at 14
        // instead of 9 or 10.
        if (keepSize)
            f.setPointSize(w->font().pointSize());
        w->setFont(f);
    };
    const QList<QObject *> all = root->findChildren<QObject *>();
    for (QObject *o : all) {
        const int tag = qz::tagOf(o);
        // An entry control: the edit colours with tag 100, the window's otherwise.
        const auto entryColours = [&](auto *c) {
            if (tag == 100)
                setColours(c, ColorOnFocus, EditColor, EditColor);
            else
                setColours(c, Color, Color, Color);
        };
        // A box or list: the window's colour and the language font.
        const auto plain = [&](auto *c) {
            setColours(c, Color, Color, Color);
            c->setFont(langFont);
        };
        if (auto *q = qobject_cast<TQZQuery *>(o)) {
            q->SetSqlType(SqlType);
            q->SetColorOnFocus(Color);
        }
        if (auto *f = qobject_cast<qz::QZFindDialogBase *>(o))
            f->SqlType = SqlType;
        if (auto *q = qobject_cast<platform::Query *>(o)) {
            // An empty name leaves a query on the connection it already has; the rights functions
            // instead fall back to the default database.
            if (!DataBaseName.isEmpty())
                q->setConnectionName(DataBaseName);
        }
        if (auto *g = qobject_cast<TQZDBGrid *>(o)) {
            g->ColorOnFocus = Color;
            setWidgetColor(g, Color);
            g->setCursor(Qt::PointingHandCursor);
            // Tag 100 makes this grid a bare list that selects whole rows and shows no scroll
            // bars. Other tags get the header and the grid lines switched on.
            if (tag == 100) {
                g->setSelectionBehavior(QAbstractItemView::SelectRows);
                g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            } else {
                g->horizontalHeader()->setVisible(true);
                g->setShowGrid(true);
            }
            g->setFont(langFont);
            g->horizontalHeader()->setFont(langFont);
        } else if (auto *g = qobject_cast<TQZNDBGrid *>(o)) {
            g->ColorOnFocus = Color;
            setWidgetColor(g, Color);
            g->setCursor(Qt::PointingHandCursor);
            // Here tag 100 means that the grid keeps its own fonts; its colour and cursor are set
            // all the same.
            if (tag != 100) {
                g->setFont(langFont);
                g->horizontalHeader()->setFont(langFont);
            }
        } else if (auto *t = qobject_cast<QTreeWidget *>(o)) {
            setWidgetColor(t, Color);
            t->setFont(langFont);
        } else if (auto *l = qobject_cast<QLabel *>(o)) {
            // A label with any other tag keeps the font it was designed with.
            if (tag == 0)
                l->setFont(langFont);
        } else if (auto *e = qobject_cast<qz::TQZEdit *>(o)) {
            // Tag 3 gives one colour for all states, so the edit looks the same with and without
            // the focus.
            if (tag == 3)
                setColours(e, LabelColor, LabelColor, LabelColor);
            else
                entryColours(e);
            setFontKeepSize(e, tag == 10);
        } else if (auto *c = qobject_cast<qz::TQZComboBox *>(o)) {
            entryColours(c);
            c->setFont(langFont);
        } else if (auto *c = qobject_cast<qz::TQZDBComboEdit *>(o)) {
            plain(c);
        } else if (auto *c = qobject_cast<qz::TQZLDBComboEdit *>(o)) {
            plain(c);
            c->setButtonFont(langFont);
        } else if (auto *c = qobject_cast<qz::TQZLComboEdit *>(o)) {
            entryColours(c);
            QFont f = langFont;
            QFont bf = langFont;
            // Box and button may differ in size, so with tag 10 each keeps its own.
            if (tag == 10) {
                f.setPointSize(c->font().pointSize());
                bf.setPointSize(c->buttonFont().pointSize());
            }
            c->setFont(f);
            c->setButtonFont(bf);
        } else if (auto *c = qobject_cast<qz::QZButtonEditBase *>(o)) {
            entryColours(c);
            setFontKeepSize(c, tag == 10);
        } else if (auto *e = qobject_cast<qz::TQZDBEdit *>(o)) {
            // Unlike the plain edit, a data-bound edit has no special colours for tag 100; it
            // takes the window's colour.
            if (tag == 3) {
                setColours(e, LabelColor, LabelColor, LabelColor);
            } else {
                setColours(e, Color, Color, Color);
            }
            setFontKeepSize(e, tag == 10);
        } else if (auto *c = qobject_cast<qz::TQZDBComboBox *>(o)) {
            plain(c);
        } else if (auto *c = qobject_cast<qz::TQZDBLookupListBox *>(o)) {
            plain(c);
        } else if (auto *c = qobject_cast<qz::TQZDBLookupComboBox *>(o)) {
            plain(c);
        }
        if (auto *ds = qobject_cast<TQZDataSource *>(o)) {
            ds->SetBrowseColor(Color);
            ds->SetEditColor(EditColor);
        }
    }
}

// Creates, measures, announces, shows and then places the window, in that order. An exception on
// the way is turned into a close message and the result 0, so callers must check the result
// instead of catching.
quintptr TQZChild::ShowChildWindow(int showMode)
{
    m_showMode = showMode;
    try {
        // A window may size itself in its creation handler, which otherwise
        // runs only when it is first shown: it has run before the window is
        // measured, so that windows of one height open at one top.
        if (auto *form = qobject_cast<TQZBaseForm *>(m_form))
            form->Create();
        else if (auto *pop = qobject_cast<TQZAppPopForm *>(m_form))
            pop->Create();
        QWidget *main = mainWindow();
        const int mainHeight = main ? main->height() : qz::MainClientHeight;
        const int mainWidth = main ? main->width() : qz::MainClientWidth;
        // Centred and 5 lower, but never below 90: heights 600 and 500 give 55, while 700 and 500
        // give 105, cut to 90. A window taller than the main one may get a negative top, which the
        // final fit corrects if it leaves the screen.
        m_top = std::min(roundEven((mainHeight - m_form->height()) / 2.0 + 5), 90);
        // Centred and 1 to the left, but at least 2: widths 1000 and 800 give 99, while equal
        // widths give -1, raised to 2.
        m_left = std::max(roundEven((mainWidth - m_form->width()) / 2.0 - 1), 2);
        post(1);
        if (!m_form->isVisible()) {
            // The flag is changed only while the window is hidden, because Qt hides a visible
            // window when its flags change. Show mode 1 and NotTopShow leave the flag alone.
            const bool onTop = m_form->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            if (showMode != 1 && !NotTopShow && !onTop)
                m_form->setWindowFlag(Qt::WindowStaysOnTopHint, true);
            m_form->show();
        }
        // The offsets count from the main window's client area, while move takes screen
        // coordinates. The move comes after show, so a fit done in the Show event applied to the
        // old place and has to be repeated below.
        const QPoint origin = main ? main->geometry().topLeft() : QPoint();
        if (qz::tagOf(m_form) == 10)
            m_form->move(origin + QPoint(-4, -4));
        else
            m_form->move(origin + QPoint(m_left, m_top));
        // The place is kept where the window fits on the screen.
        shell::FitIntoScreen(m_form);
        // Asked for anew instead of returning m_windowId, which is 0 before Initialize and after a
        // close.
        return qz::TQZMain::windowId(m_form);
    } catch (...) {
        // Sent even when the failure came before the shown message was posted.
        post(2);
        return 0;
    }
}

// Sees the events of the whole application, so everything here must first be matched to this form.
// Returning true keeps the event from its receiver; that happens only for a refused close or a
// consumed key.
bool TQZChild::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_form)
        return false;
    // A key handled here is met once more when a window opened while it was
    // handled put an application filter in front of this one; any other
    // event ends that key.
    if (event != m_keyHandled || event->type() != QEvent::KeyPress)
        m_keyHandled = nullptr;
    if (watched == m_form) {
        switch (event->type()) {
        case QEvent::Close:
            return handleClose(event);
        case QEvent::Show:
            // The mark is set before the handler runs, so a show caused by the handler itself does
            // not call it again. The handler runs ahead of the fit, which thus measures any size
            // it sets.
            if (!m_shownOnce) {
                m_shownOnce = true;
                if (OnFormShow)
                    OnFormShow();
            }
            // Dialogs are placed by Qt over their owner; they too must lie
            // on the screen, with the size their first show gave them.
            shell::FitIntoScreen(m_form);
            break;
        case QEvent::WindowStateChange:
            handleStateChange(event);
            break;
        default:
            break;
        }
    }
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto *w = static_cast<QWidget *>(watched);
        // The key once, at its first receiver in this window.
        if (w->window() == m_form && (w == QApplication::focusWidget() || (w == m_form && !m_form->focusWidget()))) {
            // Already handled: the key is let through without a second focus move or a second
            // OnKeyDown.
            if (event == m_keyHandled)
                return false;
            const bool consumed = handleKey(static_cast<QKeyEvent *>(event));
            // Remembered after handleKey, not before: a dialog opened by a handler runs its own
            // events through this filter, and they would clear the mark. The pointer is only
            // compared, never followed, since the event may be gone by then.
            m_keyHandled = event;
            return consumed;
        }
    }
    return false;
}

// Returns true when the key became a focus move, so that the control does not get it as well. Keys
// not covered by Options, or wanted by the control, go on to it.
bool TQZChild::handleKey(QKeyEvent *event)
{
    bool consumed = false;
    if (EnterMove && Options != 0) {
        QWidget *active = QApplication::focusWidget();
        const int key = event->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if ((key == Qt::Key_Down && (Options & moUpDn)) || (enter && (Options & moEnter))) {
            if (key == Qt::Key_Down) {
                // Grids and memos need the arrows themselves. A combo box is not exempt, so Down
                // leaves it instead of changing its choice.
                if (!(active && (isGrid(active) || isDbMemo(active) || isMemo(active)))) {
                    moveFocus(m_form, true);
                    consumed = true;
                }
            } else {
                // The OnSelect handler may set this to true to hold the focus, for example after
                // rejecting the entry; Enter then goes on to the control.
                bool stay = false;
                if (qz::TSelectEvent *handler = active ? selectHandlerOf(active) : nullptr; handler && *handler)
                    (*handler)(stay);
                if (!stay && !(active && isDbMemo(active))) {
                    moveFocus(m_form, true);
                    consumed = true;
                }
            }
        } else if (key == Qt::Key_Up && (Options & moUpDn)) {
            if (!(active && (isGrid(active) || isDbMemo(active) || isMemo(active)))) {
                moveFocus(m_form, false);
                consumed = true;
            }
        }
    }
    // Runs for consumed keys too, and after the move, so the focused control may already be the
    // next one. It has no say in the result.
    if (OnKeyDown)
        OnKeyDown(event);
    return consumed;
}

// Returns true when the close is refused; the event is then also marked ignored, which is how Qt
// learns that the window stays open.
bool TQZChild::handleClose(QEvent *event)
{
    const QList<platform::DataSet *> sets = m_form->findChildren<platform::DataSet *>();
    for (platform::DataSet *ds : sets) {
        // Only data sets with tag 0 hold the window open; any other tag exempts one from the
        // check.
        if (qz::tagOf(ds) == 0 && ds->isEditing()) {
            qz::ShowWarningMessage(QStringLiteral("必须先保存或取消新增的数据或修改后的数据"));
            event->ignore();
            return true;
        }
    }
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(canClose);
    if (!canClose) {
        event->ignore();
        return true;
    }
    // The message needs the id, so it is posted before the id is cleared. Clearing it keeps later
    // state changes from reporting a closed window.
    post(2);
    m_windowId = 0;
    return false;
}

void TQZChild::handleStateChange(QEvent *event)
{
    Q_UNUSED(event);
    // With RestoreTop set the function goes on even without an id: the window is still moved,
    // while post stays silent.
    if (m_windowId == 0 && RestoreTop == 0)
        return;
    const Qt::WindowStates state = m_form->windowState();
    if (state & Qt::WindowMinimized) {
        // Brings back the main window's tool bars and panel, so that they are there while this
        // window is minimised.
        if (MainMenuChange) {
            if (QWidget *main = mainWindow()) {
                for (QToolBar *bar : main->findChildren<QToolBar *>())
                    bar->setVisible(true);
                if (auto *panel = main->findChild<QWidget *>(QStringLiteral("MainPanel")))
                    panel->setVisible(true);
            }
        }
        post(0);
    } else {
        // Reached by every state that is not minimised. A maximised window is not moved, and
        // otherwise only the top changes: the left edge stays.
        if (RestoreTop != 0 && !(state & Qt::WindowMaximized))
            m_form->move(m_form->x(), RestoreTop);
        post(1);
    }
}

// Has to run while the form's children still exist. The data sets are closed first, so
// OnFormDestroy finds them closed already.
void TQZChild::FormDestroy()
{
    if (m_destroyed || !m_form)
        return;
    m_destroyed = true;
    for (platform::DataSet *ds : m_form->findChildren<platform::DataSet *>()) {
        // Caught for each data set singly, so that one failing to close does not keep the others
        // open or stop the layouts from being saved.
        try {
            ds->close();
        } catch (...) {
        }
    }
    for (TQZNDBGrid *grid : m_form->findChildren<TQZNDBGrid *>()) {
        try {
            grid->SaveColumnLayout();
        } catch (...) {
            // A layout that cannot be written is not worth keeping a window open for.
        }
    }
    if (OnFormDestroy)
        OnFormDestroy();
}

// Column names cannot be bound as parameters and are put into the SQL text, so they must come from
// this fixed list. The empty result for a bad index tells callers to stop before building a
// statement.
QString TQZChild::RightColumnName(int index)
{
    if (index < 0 || index > 6)
        return QString();
    return QString::fromLatin1(kRightColumns[index]);
}

// Goes from the group name to its id, from the program name within that group to its id, and with
// both to the user's row. An unknown group or program is reported to the user; a missing row of
// rights is not.
void TQZChild::LoadUserRights(const QString &groupName, const QString &programName, TUserRights &rights,
                              const QString &userId)
{
    // Cleared first, so each early return leaves all rights denied and Found false, whatever the
    // caller passed in.
    rights = TUserRights();
    const QString db = DataBaseName.isEmpty() ? qz::QZCardDatabase : DataBaseName;
    const QVariant groupRow =
        qz::GetSQLRow(db, QStringLiteral("SELECT COMPOSE_ID FROM SYS_COMPOSE_TABLE WHERE COMPOSE_NAME = ?"),
                      {groupName});
    if (groupRow.isNull()) {
        qz::ShowWarningMessage(groupName + QStringLiteral("程序组找不到"));
        return;
    }
    const qint64 groupId = groupRow.toLongLong();
    const QVariant programRow = qz::GetSQLRow(
        db, QStringLiteral("SELECT PROGRAM_ID FROM SYS_PROGRAM_TABLE WHERE PROGRAM_NAME = ? and COMPOSE_ID = ?"),
        {programName, groupId});
    if (programRow.isNull()) {
        qz::ShowWarningMessage(programName + QStringLiteral("程序找不到"));
        return;
    }
    const qint64 programId = programRow.toLongLong();
    const QVariant row = qz::GetSQLRow(
        db,
        QStringLiteral("SELECT ADD_RIGHT, EDIT_RIGHT, DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, "
                       "CURRENCY_RIGHT FROM SYS_RIGHT_TABLE WHERE COMPOSE_ID = ? and PROGRAM_ID = ? and USE_ID = ?"),
        {groupId, programId, userId});
    if (row.isNull())
        return;
    const QVariantList values = row.toList();
    // Only the exact text "是" grants a right. A null, another text or a row that is too short
    // reads as denied.
    auto yes = [&](int i) { return i < values.size() && values.at(i).toString() == QStringLiteral("是"); };
    rights.Add = yes(0);
    rights.Edit = yes(1);
    rights.Delete = yes(2);
    rights.Browse = yes(3);
    rights.Print = yes(4);
    rights.Verify = yes(5);
    rights.Currency = yes(6);
    // Tells a user whose row denies everything from one who has no row at all.
    rights.Found = true;
}

void TQZChild::GetRightValue(const QString &userId, const QString &groupId, const QString &programId, int index,
                             QString &value)
{
    // The answer for a bad index or an empty result. Otherwise the stored text is handed on as it
    // is, not reduced to yes or no.
    value = QStringLiteral("否");
    const QString column = RightColumnName(index);
    if (column.isEmpty())
        return;
    const QString db = DataBaseName.isEmpty() ? qz::QZCardDatabase : DataBaseName;
    const QString v = qz::GetSQLValue(
        db,
        QStringLiteral("SELECT %1 FROM SYS_RIGHT_TABLE WHERE USE_ID = ? AND COMPOSE_ID = ? AND PROGRAM_ID = ?")
            .arg(column),
        {userId, groupId, programId});
    if (!v.isEmpty())
        value = v;
}

void TQZChild::SetRightValue(const QString &userId, const QString &groupId, const QString &programId, int index,
                             const QString &value)
{
    const QString column = RightColumnName(index);
    if (column.isEmpty())
        return;
    const QString db = DataBaseName.isEmpty() ? qz::QZCardDatabase : DataBaseName;
    // Looks for the user's row first, because the row decides between changing it and adding one.
    const QString found = qz::GetSQLValue(
        db, QStringLiteral("SELECT USE_ID FROM SYS_RIGHT_TABLE WHERE USE_ID = ? AND COMPOSE_ID = ? AND PROGRAM_ID = ?"),
        {userId, groupId, programId});
    // The bound values follow the order of the question marks: the new value comes first in the
    // update and last in the insert. An insert names only this one right and leaves the other
    // columns to the table's defaults.
    if (!found.isEmpty())
        qz::ExecSQL(db,
                    QStringLiteral("UPDATE SYS_RIGHT_TABLE SET %1 = ? WHERE USE_ID = ? AND COMPOSE_ID = ? AND "
                                   "PROGRAM_ID = ?")
                        .arg(column),
                    {value, userId, groupId, programId});
    else
        qz::ExecSQL(db,
                    QStringLiteral("INSERT INTO SYS_RIGHT_TABLE(USE_ID, COMPOSE_ID, PROGRAM_ID, %1) VALUES(?, ?, ?, ?)")
                        .arg(column),
                    {userId, groupId, programId, value});
}

TQZSetForm::TQZSetForm(QWidget *owner) : QObject(owner), m_form(owner)
{
    setObjectName(QStringLiteral("QZSetForm"));
}

void TQZSetForm::SetImeName(const QString &name)
{
    if (!m_form)
        return;
    for (QObject *o : m_form->findChildren<QObject *>()) {
        // Widgets with tag 100 are left untouched, so they keep whatever input method they had.
        if (o->isWidgetType() && qz::tagOf(o) == 100)
            continue;
        if (qobject_cast<TQZDBGrid *>(o) || qobject_cast<qz::TQZDBLookupListBox *>(o) ||
            qobject_cast<qz::TQZDBLookupComboBox *>(o) || qobject_cast<qz::QZFindDialogBase *>(o)) {
            o->setProperty("ImeName", name);
        } else if (qobject_cast<qz::TQZEdit *>(o) || qobject_cast<qz::TQZComboBox *>(o) ||
                   qobject_cast<qz::QZButtonEditBase *>(o) || qobject_cast<qz::TQZDBEdit *>(o) ||
                   qobject_cast<qz::TQZDBComboBox *>(o)) {
            // A control without an EditType counts as text. One of another type gets an empty
            // name, which also removes a name set earlier.
            const QVariant type = o->property("EditType");
            const bool isString = !type.isValid() || type.toInt() == int(qz::etString);
            o->setProperty("ImeName", isString ? name : QString());
        }
    }
}

/*
 * Builds the base windows that business windows derive from: a plain list window, a list window
 * with a cached query, an edit dialog, a statistics window and a pop-up list, plus function-key
 * dispatch and a guarded tab control. Constructors make buttons from tables, which also tie each
 * button to its handler, its F key and its slot in the data source. The first show runs FormCreate
 * once; FormShow then loads rights and hands them to the query and data source, so rights must be
 * settled before that step. Clicks and keys reach the same handlers through qz::guarded, and
 * handlers abandon their work by throwing platform::Abort.
 */
#include "shell/forms/BaseForms.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/UpdateSql.h"
#include "core/Guarded.h"
#include "shell/forms/ScreenFit.h"
#include "shell/options/Options.h"

#include <QCloseEvent>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Leaves by exception instead of returning, so a handler that called a helper or a base handler is
// abandoned as well and none of its later lines run.
[[noreturn]] void stop() { throw platform::Abort(); }

// The bar must already have its layout, since the button is added to it. A button made with shown
// false is hidden explicitly and therefore stays hidden when the window itself is shown.
QToolButton *toolButton(QWidget *bar, const char *name, const QString &caption, bool shown)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setMinimumSize(49, 51);
    bar->layout()->addWidget(b);
    b->setVisible(shown);
    return b;
}

// Same signature as toolButton so that addButtons can take either one, but here the last argument
// decides enabled or disabled, not shown or hidden. The panel needs its layout beforehand.
QPushButton *pushButton(QWidget *panel, const char *name, const QString &caption, bool enabled)
{
    auto *b = new QPushButton(caption, panel);
    b->setObjectName(QString::fromLatin1(name));
    b->setCursor(Qt::PointingHandCursor);
    // Push buttons in a QDialog are auto-default, so without this Enter in an entry field could
    // press one of them.
    b->setAutoDefault(false);
    b->setEnabled(enabled);
    panel->layout()->addWidget(b);
    return b;
}

// One button of a base form's tool bar or button panel: the member that
// keeps it, its object name and caption, whether it starts on (shown on a
// tool bar, enabled on a panel), its handler and the data source's slot
// that follows it. The function key that presses it is the one its caption
// ends with ("增加F5", "保存[F8]").
template <typename Form, typename Button> struct FormButton {
    // A pointer to member instead of a button, so one constant table serves all instances of a
    // form; addButtons stores the new button through it.
    Button *Form::*button;
    const char *name;
    const char *text;
    bool on = true;
    // Null makes a button without click handler and without function key.
    void (Form::*run)() = nullptr;
    // Null when no slot of the data source follows the button.
    QPointer<QObject> TQZDataSource::*link = nullptr;
};

// Short names for the button tables.
using App = TQZAppForm;
using Edit = TQZBasePopEditShowForm;
using Stats = TQZAnalyzeForm;
using Pop = TQZAppPopForm;
using Source = TQZDataSource;

// The function key a caption ends with (F1 to F12, bracketed or not), or 0.
int captionKey(const QString &caption)
{
    // The end anchor makes only a trailing key count: "前一条 " yields none. The two-digit
    // alternative stands first, and the optional bracket lets "保存[F8]" match like "保存F8".
    static const QRegularExpression re(QStringLiteral("F(1[0-2]|[1-9])\\]?$"));
    const QRegularExpressionMatch m = re.match(caption);
    // Qt numbers the function keys consecutively: "打印F11" captures "11", giving Qt::Key_F1 + 10,
    // which is Qt::Key_F11. Zero stands for no key, and the caller then binds nothing.
    return m.hasMatch() ? Qt::Key_F1 + m.captured(1).toInt() - 1 : 0;
}

// Makes the buttons of `rows` on `bar` in their order, connects each to its
// handler and binds its function key.
template <typename Form, typename Button, std::size_t N>
void addButtons(Form *form, TQZFunctionKeys &keys, QWidget *bar,
                Button *(*make)(QWidget *, const char *, const QString &, bool),
                const FormButton<Form, Button> (&rows)[N])
{
    for (const FormButton<Form, Button> &row : rows) {
        Button *b = make(bar, row.name, QString::fromUtf8(row.text), row.on);
        // Stored before the handler test, so a button without a handler still reaches its member
        // and can be used by the window.
        form->*row.button = b;
        if (!row.run)
            continue;
        // Copies the member pointer instead of referring to the row, so the stored function
        // depends on the form alone. The click wraps it in qz::guarded here; the key binding takes
        // it bare because TQZFunctionKeys::press adds that wrapper itself.
        const std::function<void()> run = [form, handler = row.run] { (form->*handler)(); };
        QObject::connect(b, &QAbstractButton::clicked, form, [form, run] { qz::guarded(form, run); });
        if (const int key = captionKey(b->text()))
            keys.bind(key, b, run);
    }
}

// Hands the buttons of `rows` to the data source's slots they follow.
template <typename Form, typename Button, std::size_t N>
void linkButtons(TQZDataSource *ds, const std::type_identity_t<Form> *form, const FormButton<Form, Button> (&rows)[N])
{
    // Form is deduced from the table alone because the form parameter is a non-deduced type; that
    // lets TQZDForm pass itself with the table of its base TQZAppForm. The button members are read
    // now, so addButtons must have run before.
    for (const FormButton<Form, Button> &row : rows)
        if (row.link)
            ds->*row.link = form->*row.button;
}

// The window's query and its data source; a cached query also gets its
// update object, and its data source follows the edit state.
struct WindowQuery {
    // Plain pointers for handing the objects back to a constructor; the struct frees nothing.
    TQZQuery *query;
    TQZDataSource *ds;
    // Stays null for a query that is not cached.
    platform::UpdateSql *update = nullptr;
};

// Cached is the variant for windows that edit: it turns on cached updates, adds the update object
// and sets the data source's active colour. The statistics window passes false and gets none of
// the three.
WindowQuery newWindowQuery(QObject *form, bool cached)
{
    WindowQuery w{.query = new TQZQuery(form), .ds = nullptr};
    w.query->setObjectName(QStringLiteral("Query"));
    if (cached) {
        w.query->setCachedUpdates(true);
        w.update = new platform::UpdateSql(form);
        w.update->setObjectName(QStringLiteral("UpdateSQL1"));
        w.query->setUpdateObject(w.update);
    }
    // The link runs both ways: the data source is built on the query, and the query is told its
    // data source below, so the query has to be complete first.
    w.ds = new TQZDataSource(w.query, form);
    w.ds->setObjectName(QStringLiteral("DS"));
    w.ds->SetActiveColor(cached);
    w.query->SetQZDS(w.ds);
    return w;
}

// A named child of `parent`.
template <typename W> W *named(QWidget *parent, const char *name)
{
    auto *w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A named sunken frame.
QFrame *sunkenFrame(QWidget *parent, const char *name)
{
    QFrame *frame = named<QFrame>(parent, name);
    frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    return frame;
}

// A layout of `widget` that leaves no margin.
template <typename L> L *flatLayout(QWidget *widget)
{
    auto *layout = new L(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// The cool bar along the top of a window with its tool bar in it; returns
// the window's layout, in which the cool bar is to go.
QVBoxLayout *newCoolBar(QWidget *form, QWidget *&coolBar, QWidget *&toolBar)
{
    // Hands both bars back through the reference parameters but does not put the cool bar into the
    // returned layout; the caller does that after filling the tool bar. The inner layout must
    // exist before toolButton is called on the bar.
    auto *layout = flatLayout<QVBoxLayout>(form);
    coolBar = named<QWidget>(form, "CoolBar1");
    auto *coolLayout = flatLayout<QHBoxLayout>(coolBar);
    toolBar = named<QWidget>(coolBar, "ToolBar1");
    auto *barLayout = new QHBoxLayout(toolBar);
    barLayout->setContentsMargins(2, 0, 2, 0);
    barLayout->setSpacing(0);
    coolLayout->addWidget(toolBar);
    // Takes the spare width, keeping the tool bar at the left end.
    coolLayout->addStretch();
    return layout;
}

// The area below the tool bar for the window's own controls.
QWidget *newClientArea(QWidget *form, QVBoxLayout *layout)
{
    // The stretch factor gives the area the height the cool bar leaves over. Its layout keeps the
    // default margins unless the window resets them, as TQZAppForm does.
    QWidget *area = named<QWidget>(form, "ClientArea");
    new QVBoxLayout(area);
    layout->addWidget(area, 1);
    return area;
}

// The row of push buttons along the bottom of a pop-up or edit dialog.
QWidget *newButtonPanel(QWidget *parent)
{
    // The save handlers of the dialogs move the focus onto this panel, so that the field being
    // edited has lost it before the record is posted.
    QWidget *panel = named<QWidget>(parent, "Panel2");
    panel->setFocusPolicy(Qt::StrongFocus);
    new QHBoxLayout(panel);
    return panel;
}

// Runs a form's FormCreate the first time only.
template <typename Form> void createOnce(Form *form, bool &created)
{
    if (created)
        return;
    // Set before the handler runs, so a Create() or show triggered from inside FormCreate does not
    // start it again; a FormCreate that is abandoned halfway is not repeated either.
    created = true;
    qz::guarded(form, [form] { form->FormCreate(); });
}

void setEnabledAll(std::initializer_list<QWidget *> buttons, bool on)
{
    for (QWidget *b : buttons)
        b->setEnabled(on);
}

// Null, closed and without records all count as empty; the tests are ordered so that each one may
// rely on the one before.
bool emptySet(const platform::DataSet *ds) { return !ds || !ds->isActive() || ds->isEmpty(); }

// The query an edit handler works on; without an open one the handler stops.
TQZQuery *activeOrStop(TQZQuery *query)
{
    // Throws for a null query as well as a closed one, so callers can use the returned pointer at
    // once without a test of their own.
    if (!query || !query->GetActive())
        stop();
    return query;
}

// An open query without records is left alone silently; a null or closed one aborts the handler.
void deleteCurrent(TQZQuery *query)
{
    if (!activeOrStop(query)->isEmpty())
        query->DeleteData();
}

// Posts only in an edit state, so pressing save with nothing changed does nothing. A null or
// closed query aborts the handler.
void postEdits(TQZQuery *query)
{
    if (activeOrStop(query)->isEditing())
        query->PostData();
}

// Copies the installation's settings into the per-window component. Both FormCreate versions do
// this before QZChild->Initialize(), and that order should be kept.
void configureChild(TQZChild *child)
{
    child->DataBaseName = qz::QZCardDatabase;
    child->Language = qz::DefaultLanguage;
    child->Color = qz::DefaultBrowseColor;
    child->LabelColor = qz::DefaultLabelColor;
    child->EditColor = qz::DefaultEditColor;
    child->ColorOnFocus = qz::DefaultFocusColor;
    child->SqlType = qz::CurrentSqlType;
}

// A null, closed or empty set is never moved; warnEmpty only decides whether the user is told. The
// list window passes true, the dialogs and the statistics window false.
void moveFirstLast(platform::DataSet *ds, bool first, bool warnEmpty)
{
    if (emptySet(ds)) {
        if (warnEmpty)
            qz::ShowWarningMessage(QStringLiteral("没有数据记录"));
        return;
    }
    first ? ds->first() : ds->last();
}

// warnEmpty concerns the empty set only. The messages about the first and last record appear for
// all callers, whenever the move leaves bof() or eof() set.
void movePriorNext(platform::DataSet *ds, bool prior, bool warnEmpty)
{
    if (emptySet(ds)) {
        if (warnEmpty)
            qz::ShowWarningMessage(QStringLiteral("没有数据记录"));
        return;
    }
    if (prior) {
        ds->prior();
        if (ds->bof())
            qz::ShowWarningMessage(QStringLiteral("已到第一个纪录"));
    } else {
        ds->next();
        if (ds->eof())
            qz::ShowWarningMessage(QStringLiteral("已到最后一个纪录"));
    }
}

// Works on a copy because remove() changes the string in place. "2024-03-15" becomes "20240315"
// and then "202403"; the month must have two digits for the cut to fall right, and an empty date
// gives an empty month.
QString monthOf(const QString &date) { return QString(date).remove(QLatin1Char('-')).left(6); }

// The working month, user and date of the signed-on user, and the colours
// and SQL kind of this installation.
void setupQuery(TQZQuery *query)
{
    // Reads the shared server date as it stands now, so it has to be brought up to date first; the
    // FormCreate handlers see to that before the first show.
    query->MonthText = monthOf(qz::ServerDate);
    query->UserName = qz::CurrentUserName;
    query->WorkDate = qz::ServerDate;
    query->SetColorOnFocus(qz::DefaultFocusColor);
    query->SetSqlType(qz::CurrentSqlType);
}

// Add, edit and delete follow the add right; the colours are this
// installation's.
void setupDataSource(TQZDataSource *ds, const TUserRights &rights)
{
    // Editing and deleting have no right of their own here: all three flags come from rights.Add.
    ds->ActivateDataSource();
    ds->RightAdd = rights.Add;
    ds->RightEdit = rights.Add;
    ds->RightDelete = rights.Add;
    ds->RightPrint = rights.Print;
    ds->RightCheck = rights.Verify;
    // Comes after the right flags, because it passes on the values just assigned; a flag changed
    // later needs another call.
    ds->ApplyRightsToButtons();
    ds->SetEditColor(qz::DefaultEditColor);
    ds->SetBrowseColor(qz::DefaultBrowseColor);
    ds->SetColorOnFocus(qz::DefaultFocusColor);
}

// Places the window's frame in the middle of its owner's (of the screen's
// available area without a visible owner), as it will be once shown.
void centreOnOwner(QWidget *window)
{
    // A window nobody has given a size yet gets its natural one first, as the centring below
    // depends on it.
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    const QWidget *owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    QRect area;
    if (owner && owner->isVisible())
        area = owner->frameGeometry();
    else if (const QScreen *screen = window->screen())
        area = screen->availableGeometry();
    // Without a visible owner or a screen there is nothing to centre on, and the window keeps its
    // place.
    if (area.isEmpty())
        return;
    const QSize frame = shell::expectedFrameGeometry(window).size();
    // Subtracts half the frame from the centre: an area of 1000 x 800 at 0,0 has its centre at
    // 499,399, so a 600 x 400 frame goes to 199,199. move() also marks the window as moved, so
    // later shows leave it where the user put it.
    window->move(area.center() - QPoint(frame.width() / 2, frame.height() / 2));
}

// ---- the buttons of the base forms, one table a form ----------------------

// The list window's tool bar; the data source of TQZDForm follows the
// linked buttons.
constexpr FormButton<App, QToolButton> kAppButtons[] = {
    {.button = &App::button_add, .name = "button_add", .text = "增加F5", .run = &App::button_addClick, .link = &Source::ButtonAdd},
    {.button = &App::button_edit, .name = "button_edit", .text = "编辑F6", .run = &App::button_editClick, .link = &Source::ButtonEdit},
    {.button = &App::button_delete, .name = "button_delete", .text = "删除F7", .run = &App::button_deleteClick, .link = &Source::ButtonDelete},
    {.button = &App::button_save, .name = "button_save", .text = "保存F8", .run = &App::button_saveClick, .link = &Source::ButtonSave},
    {.button = &App::button_cancel, .name = "button_cancel", .text = "取消F9", .run = &App::button_cancelClick, .link = &Source::ButtonCancel},
    {.button = &App::button_find, .name = "button_find", .text = "查找F10", .run = &App::button_findClick, .link = &Source::ButtonFind},
    {.button = &App::button_First, .name = "button_First", .text = "头一条", .on = false, .run = &App::button_FirstClick, .link = &Source::ButtonFirst},
    {.button = &App::button_Prior, .name = "button_Prior", .text = "前一条 ", .on = false, .run = &App::Button_PriorClick, .link = &Source::ButtonPrior},
    {.button = &App::button_next, .name = "button_next", .text = "下一条", .on = false, .run = &App::Button_NextClick, .link = &Source::ButtonNext},
    {.button = &App::button_Last, .name = "button_Last", .text = "末一条", .on = false, .run = &App::button_LastClick, .link = &Source::ButtonLast},
    {.button = &App::Button_Other, .name = "Button_Other", .text = "补充", .on = false, .run = &App::Button_OtherClick},
    {.button = &App::button_check, .name = "button_check", .text = "确认", .run = &App::button_checkClick, .link = &Source::ButtonCheck},
    {.button = &App::button_print, .name = "button_print", .text = "打印F11", .run = &App::button_printClick, .link = &Source::ButtonPrint},
    {.button = &App::button_close, .name = "button_close", .text = "关闭F12", .run = &App::button_closeClick},
};

// The edit dialog's buttons; F10 presses none.
constexpr FormButton<Edit, QPushButton> kEditButtons[] = {
    {.button = &Edit::button1_first, .name = "button1_first", .text = "首条", .run = &Edit::button1_firstClick, .link = &Source::Button_First},
    {.button = &Edit::button1_prior, .name = "button1_prior", .text = "前条", .run = &Edit::button1_priorClick, .link = &Source::Button_Prior},
    {.button = &Edit::button1_next, .name = "button1_next", .text = "下条", .run = &Edit::button1_nextClick, .link = &Source::Button_Next},
    {.button = &Edit::button1_last, .name = "button1_last", .text = "末条", .run = &Edit::button1_lastClick, .link = &Source::Button_Last},
    {.button = &Edit::Button_add, .name = "Button_add", .text = "增加[F5]", .run = &Edit::Button_addClick, .link = &Source::Button_Add},
    {.button = &Edit::button_edit, .name = "button_edit", .text = "编辑[F6]", .run = &Edit::button_editClick, .link = &Source::Button_Edit},
    {.button = &Edit::button_delete, .name = "button_delete", .text = "删除[F7]", .run = &Edit::button_deleteClick, .link = &Source::Button_Delete},
    {.button = &Edit::button_save, .name = "button_save", .text = "保存[F8]", .on = false, .run = &Edit::button_saveClick, .link = &Source::Button_Save},
    {.button = &Edit::button_cancel, .name = "button_cancel", .text = "取消[F9]", .on = false, .run = &Edit::button_cancelClick, .link = &Source::Button_Cancel},
    {.button = &Edit::Button_Print, .name = "Button_Print", .text = "打印[F11]", .run = &Edit::Button_PrintClick, .link = &Source::Button_Print},
    {.button = &Edit::button_Ok, .name = "button_Ok", .text = "确定[F3]", .run = &Edit::button_OkClick},
    {.button = &Edit::button_close, .name = "button_close", .text = "关闭[F12]", .run = &Edit::button_closeClick, .link = &Source::Button_Close},
};

// The statistics window's tool bar; its keys work on a hidden button too.
constexpr FormButton<Stats, QToolButton> kAnalyzeButtons[] = {
    {.button = &Stats::Button_New, .name = "Button_New", .text = "新", .on = false},
    {.button = &Stats::button_analyze, .name = "button_analyze", .text = "统计F5", .run = &Stats::button_analyzeClick},
    {.button = &Stats::button_find, .name = "button_find", .text = "查找F10", .run = &Stats::button_findClick},
    {.button = &Stats::button_First, .name = "button_First", .text = "头一条", .run = &Stats::button_FirstClick},
    {.button = &Stats::button_Prior, .name = "button_Prior", .text = "前一条 ", .run = &Stats::button_PriorClick},
    {.button = &Stats::button_next, .name = "button_next", .text = "下一条", .run = &Stats::button_nextClick},
    {.button = &Stats::button_Last, .name = "button_Last", .text = "末一条", .run = &Stats::button_LastClick},
    {.button = &Stats::button_print, .name = "button_print", .text = "打印F11", .run = &Stats::button_printClick},
    {.button = &Stats::button_close, .name = "button_close", .text = "关闭F12", .run = &Stats::button_closeClick},
    {.button = &Stats::button_Other, .name = "button_Other", .text = "其他", .on = false, .run = &Stats::button_OtherClick},
};

// The pop-up list's buttons.
constexpr FormButton<Pop, QPushButton> kPopButtons[] = {
    {.button = &Pop::button_add, .name = "button_add", .text = "新增[F5]", .run = &Pop::button_addClick, .link = &Source::Button_Add},
    {.button = &Pop::button_edit, .name = "button_edit", .text = "编辑[F6]", .run = &Pop::button_editClick, .link = &Source::Button_Edit},
    {.button = &Pop::button_delete, .name = "button_delete", .text = "删除[F7]", .run = &Pop::button_deleteClick, .link = &Source::Button_Delete},
    {.button = &Pop::button_save, .name = "button_save", .text = "保存[F8]", .on = false, .run = &Pop::button_saveClick, .link = &Source::Button_Save},
    {.button = &Pop::button_cancel, .name = "button_cancel", .text = "取消[F9]", .on = false, .run = &Pop::button_cancelClick, .link = &Source::Button_Cancel},
    {.button = &Pop::button_find, .name = "button_find", .text = "查找[F10]", .run = &Pop::button_findClick, .link = &Source::Button_Find},
    {.button = &Pop::Button_Print, .name = "Button_Print", .text = "打印[F11]", .run = &Pop::Button_PrintClick, .link = &Source::Button_Print},
    {.button = &Pop::button_Ok, .name = "button_Ok", .text = "确定[F3]", .run = &Pop::button_OkClick},
    {.button = &Pop::button_close, .name = "button_close", .text = "关闭[F12]", .run = &Pop::button_closeClick, .link = &Source::Button_Close},
};

} // namespace

// ---- TQZFunctionKeys ---------------------------------------------------------

void TQZFunctionKeys::bind(int key, QWidget *button, std::function<void()> handler)
{
    // Bindings are kept in the order they are added, and press() uses the first one with a
    // matching key, so a second binding of the same key has no effect.
    m_bindings.append({.key = key, .button = button, .handler = std::move(handler)});
}

// Returns true only when a handler was run. On false the caller goes on treating the key as an
// ordinary one.
bool TQZFunctionKeys::press(QWidget *form, int key) const
{
    for (const Binding &b : m_bindings) {
        if (b.key != key)
            continue;
        // The first binding of the key decides: if its button is gone, disabled or, where
        // needVisible is set, hidden, no later binding is tried. isVisibleTo asks about the
        // button's own state within the form, so it does not depend on the form being on screen.
        if (!b.button || !b.button->isEnabled() || (needVisible && !b.button->isVisibleTo(form)))
            return false;
        qz::guarded(form, b.handler);
        return true;
    }
    return false;
}

// ---- TQZBaseForm ------------------------------------------------------------

TQZBaseForm::TQZBaseForm(QWidget *owner) : QDialog(owner)
{
    // Business windows are owned top-level windows with a minimise button.
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint);
    // Made here, but configured only in FormCreate, when the settings are copied in and
    // Initialize() is called.
    QZChild = new TQZChild(this);
    QZSetForm = new TQZSetForm(this);
    // Only stored now; the component calls them later. FormShow runs inside qz::guarded, while the
    // close query gets the caller's flag by reference and refuses by setting it to false.
    QZChild->OnFormShow = [this] { qz::guarded(this, [this] { FormShow(); }); };
    QZChild->OnCloseQuery = [this](bool &canClose) { FormCloseQuery(canClose); };
}

TQZBaseForm::~TQZBaseForm()
{
    // Called while the form's child objects still exist; Qt deletes them after this destructor
    // body.
    QZChild->FormDestroy();
    // Only a window whose FormShow switched the menu switches it back, so one that was created but
    // never shown leaves the menu alone.
    if (m_menuSwitched && MainWindowMenu)
        qz::SetMenuEnabledByTag(MainToolBar, MainWindowMenu, true, qz::MenuGroupCounter1, qz::MenuGroupCounter2,
                                false);
}

// May be called before the first show, for instance to set up the window early; setVisible then
// finds the flag set and does not run FormCreate again.
void TQZBaseForm::Create() { createOnce(this, m_created); }

void TQZBaseForm::setVisible(bool visible)
{
    if (visible) {
        // Creation comes before centring and showing, so sizes and contents set in FormCreate
        // already count. Centring is for windows of type Qt::Dialog that nobody has moved; list
        // windows are Qt::Window and skip it.
        Create();
        // A dialog's form definition centres it on its owner before its show
        // handler runs, which may move it on from there (to top 50, say).
        if (!isVisible() && windowType() == Qt::Dialog && !testAttribute(Qt::WA_Moved))
            centreOnOwner(this);
    }
    QDialog::setVisible(visible);
}

void TQZBaseForm::FormCreate()
{
    // The connection and settings go in before Initialize(), which is the first call that works
    // with them.
    QZSetForm->DataBaseName = qz::QZCardDatabase;
    configureChild(QZChild);
    QZChild->Initialize();
    QZSetForm->SetImeName(qz::CurrentImeName);
    // FormShow later copies the shared server date into the queries, so it is refreshed here,
    // ahead of the first show.
    shell::RefreshServerDateTime();
    m_closing = false;
}

void TQZBaseForm::FormShow()
{
    // m_closing is false from FormCreate until FormClose, so an opening window passes false here;
    // the destructor passes true to undo it.
    if (MainWindowMenu) {
        qz::SetMenuEnabledByTag(MainToolBar, MainWindowMenu, m_closing, qz::MenuGroupCounter1,
                                qz::MenuGroupCounter2, false);
        m_menuSwitched = true;
    }
    // The font is set at the first show only; a later show keeps whatever font the window has by
    // then.
    if (!m_fontSet) {
        m_fontSet = true;
        setFont(shell::songFont(9));
    }
}

// Derived versions may clear freeOnClose to survive the close; closeEvent turns the answer into a
// widget attribute.
void TQZBaseForm::FormClose(bool &freeOnClose)
{
    freeOnClose = true;
    m_closing = true;
}

// The default raises no objection; derived windows set the flag to false to stay open.
void TQZBaseForm::FormCloseQuery(bool &canClose) { Q_UNUSED(canClose); }

void TQZBaseForm::closeEvent(QCloseEvent *event)
{
    // The close guards ran in the per-window component before this.
    bool freeOnClose = true;
    FormClose(freeOnClose);
    // Qt acts on this attribute after the close event, so it must be set here. A window whose
    // FormClose clears the flag is merely hidden and remains its caller's to free.
    setAttribute(Qt::WA_DeleteOnClose, freeOnClose);
    QDialog::closeEvent(event);
}

bool TQZBaseForm::FormKeyDown(int key) { return m_functionKeys.press(this, key); }

void TQZBaseForm::keyPressEvent(QKeyEvent *event)
{
    // Function keys go first; a key whose button is disabled or hidden falls through to the
    // handling below.
    if (FormKeyDown(event->key()))
        return;
    if (event->key() == Qt::Key_Escape) {
        // Esc closes a modal dialog through its close guards; a list window stays.
        if (isModal())
            close();
        // Returns for a non-modal window too: QDialog would answer Esc with reject(), which hides
        // the window without a close event.
        return;
    }
    QDialog::keyPressEvent(event);
}

void TQZBaseForm::SetupWindowQuery(TQZQuery *query)
{
    if (!query)
        return;
    // Two clocks are in play: WorkDate and MonthText come from the server date, DayText from this
    // computer's date, written like "20240315".
    setupQuery(query);
    query->DayText = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    query->setConnectionName(qz::QZCardDatabase);
}

// Passes on Rights as they are at this moment, so a FormShow must load or default them before
// calling this. A null data source is ignored.
void TQZBaseForm::SetupWindowDataSource(TQZDataSource *ds)
{
    if (ds)
        setupDataSource(ds, Rights);
}

// ---- TQZAppForm -------------------------------------------------------------

TQZAppForm::TQZAppForm(QWidget *owner) : TQZBaseForm(owner)
{
    // newCoolBar creates the layouts that addButtons relies on, and the cool bar is added before
    // the client area so that it lies on top. The buttons exist once this constructor is done,
    // which lets derived constructors change and link them.
    QVBoxLayout *layout = newCoolBar(this, CoolBar1, ToolBar1);
    CoolBar1->setMinimumHeight(51);
    ToolBar1->setFocusPolicy(Qt::StrongFocus);
    addButtons(this, m_functionKeys, ToolBar1, toolButton, kAppButtons);
    layout->addWidget(CoolBar1);
    ClientArea = newClientArea(this, layout);
    ClientArea->layout()->setContentsMargins(0, 0, 0, 0);
}

void TQZAppForm::FormShow()
{
    TQZBaseForm::FormShow();
    // A derived window may hide the cool bar; the focus then stays where it is.
    if (CoolBar1->isVisibleTo(this))
        ToolBar1->setFocus();
}

void TQZAppForm::FormClose(bool &freeOnClose)
{
    TQZBaseForm::FormClose(freeOnClose);
    freeOnClose = true;
}

void TQZAppForm::button_saveClick()
{
    Confirmed = false;
    // Takes the focus out of the field being edited. TQZDForm calls this handler before it posts,
    // so the field has been left by then.
    ToolBar1->setFocus();
}

// Only raises the flag and posts nothing; saving, adding and editing lower it again.
void TQZAppForm::button_checkClick() { Confirmed = true; }

void TQZAppForm::button_closeClick() { close(); }

// ---- TQZDForm ---------------------------------------------------------------

TQZDForm::TQZDForm(QWidget *owner) : TQZAppForm(owner)
{
    // Leaves the user almost no room to resize: 758 to 760 wide and 500 to 505 high.
    setMinimumSize(758, 500);
    setMaximumSize(760, 505);
    resize(760, 500);
    // No record is being edited yet, so there is nothing to save or cancel at the start.
    button_save->setEnabled(false);
    button_cancel->setEnabled(false);
    button_check->setVisible(false);

    Panel1 = sunkenFrame(ClientArea, "Panel1");
    new QVBoxLayout(Panel1);
    ClientArea->layout()->addWidget(Panel1);

    const WindowQuery w = newWindowQuery(this, true);
    Query = w.query;
    DS = w.ds;
    UpdateSQL1 = w.update;
    // Names no table, so the statement cannot be opened as it stands; a concrete window has to set
    // its full text first.
    Query->setSql(QStringLiteral("SELECT  *  FROM  "));
    // The buttons were made by the TQZAppForm constructor, so their members are filled; the data
    // source had to be created first.
    linkButtons(DS, this, kAppButtons);
}

void TQZDForm::FormCreate()
{
    TQZBaseForm::FormCreate();
    Query->SetStatusEditValue(QStringLiteral("未审核"));
    Query->SetSqlType(qz::CurrentSqlType);
    Query->setConnectionName(qz::QZCardDatabase);
    // Defaults for the two targets of the handlers: EditQuery for adding, editing, deleting,
    // saving and cancelling, NavDataSet for moving. A derived window can point either at another
    // set after calling this.
    EditQuery = Query;
    NavDataSet = Query;
}

void TQZDForm::FormShow()
{
    TQZAppForm::FormShow();
    // Rights are looked up only when both names are set. Otherwise the add right is simply
    // granted, and with it editing and deleting, while the print and verify rights keep the values
    // they had.
    if (!GroupName.isEmpty() && !ProgramName.isEmpty()) {
        QZChild->LoadUserRights(GroupName, ProgramName, Rights, qz::CurrentUserId);
        button_print->setEnabled(Rights.Print);
        button_check->setEnabled(Rights.Verify);
    } else {
        Rights.Add = true;
    }
    setEnabledAll({button_add, button_edit, button_delete}, Rights.Add);
    // The query and data source are set up after the rights are final, because the data source
    // takes copies of them. ApplyStateToControls comes last, so the state of the record is applied
    // on top of the rights.
    SetupWindowQuery(Query);
    SetupWindowDataSource(DS);
    DS->ApplyStateToControls();
}

void TQZDForm::FormClose(bool &freeOnClose)
{
    TQZAppForm::FormClose(freeOnClose);
    freeOnClose = true;
}

void TQZDForm::button_addClick()
{
    TQZQuery *query = activeOrStop(EditQuery);
    // Brings the shared server date up to date before the new record is opened.
    shell::RefreshServerDateTime();
    query->AppendData();
    // The flags change only after the append has returned; if it throws, they still describe the
    // state before the click.
    Adding = true;
    Editing = false;
    Confirmed = false;
}

void TQZDForm::button_editClick()
{
    TQZQuery *query = activeOrStop(EditQuery);
    // A closed query aborts the handler, an empty one merely has nothing to edit: the flags stay
    // as they were.
    if (query->isEmpty())
        return;
    shell::RefreshServerDateTime();
    query->EditData();
    Adding = false;
    Editing = true;
    Confirmed = false;
}

void TQZDForm::button_deleteClick() { deleteCurrent(EditQuery); }

void TQZDForm::button_saveClick()
{
    // The base handler goes first, so the focus has left the edited field and Confirmed is reset
    // before the record is posted.
    TQZAppForm::button_saveClick();
    postEdits(EditQuery);
}

void TQZDForm::button_cancelClick() { activeOrStop(EditQuery)->CancelData(); }

void TQZDForm::button_checkClick()
{
    // Looks at Query itself, not at EditQuery, and leaves all three flags untouched when there is
    // no record to confirm.
    if (emptySet(Query))
        return;
    Adding = false;
    Editing = false;
    TQZAppForm::button_checkClick();
}

// The second argument selects first or prior, the third asks for a warning when there are no
// records.
void TQZDForm::button_FirstClick() { moveFirstLast(NavDataSet, true, true); }
void TQZDForm::button_LastClick() { moveFirstLast(NavDataSet, false, true); }
void TQZDForm::Button_PriorClick() { movePriorNext(NavDataSet, true, true); }
void TQZDForm::Button_NextClick() { movePriorNext(NavDataSet, false, true); }

// ---- TQZBasePopEditShowForm ---------------------------------------------------

TQZBasePopEditShowForm::TQZBasePopEditShowForm(QWidget *owner) : TQZBaseForm(owner)
{
    // Replaces the flags of the base constructor: no minimise button, and the type Qt::Dialog,
    // which is what makes setVisible centre this window on its owner.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    Panel1 = named<QFrame>(this, "Panel1");
    new QVBoxLayout(Panel1);
    layout->addWidget(Panel1, 1);
    Panel2 = newButtonPanel(this);
    layout->addWidget(Panel2);
    addButtons(this, m_functionKeys, Panel2, pushButton, kEditButtons);

    // Starts without a data set; the caller supplies EditDataSet, and FormShow attaches it.
    DS = new TQZDataSource(this);
    DS->setObjectName(QStringLiteral("DS"));
    DS->SetActiveColor(true);
    linkButtons(DS, this, kEditButtons);
    DS->Button_Find = Button_add;
}

void TQZBasePopEditShowForm::FormShow()
{
    TQZBaseForm::FormShow();
    // Without both names the Rights the caller has set stand as they are; unlike TQZDForm, nothing
    // is granted here.
    if (!GroupName.isEmpty() && !ProgramName.isEmpty())
        QZChild->LoadUserRights(GroupName, ProgramName, Rights, qz::CurrentUserId);
    setEnabledAll({Button_add, button_edit, button_delete}, Rights.Add);
    Button_Print->setEnabled(Rights.Print);
    // Attached at each show, since the caller may have chosen another set in between, and before
    // the setup below, which activates the data source.
    DS->setDataSet(EditDataSet.data());
    SetupWindowDataSource(DS);
    DS->ApplyStateToControls();
}

// The dialog is only hidden, so its caller can show it again and must free it. The base version is
// not called, so m_closing stays false for the next show.
void TQZBasePopEditShowForm::FormClose(bool &freeOnClose) { freeOnClose = false; }

void TQZBasePopEditShowForm::FormCloseQuery(bool &canClose)
{
    // EditDataSet may be null or closed, in which case nothing can be lost and the close goes
    // through.
    if (EditDataSet && EditDataSet->isActive() && EditDataSet->isEditing()) {
        qz::ShowWarningMessage(QStringLiteral("必须先按“保存”或“取消”按钮后才能关闭窗口"));
        canClose = false;
    }
}

void TQZBasePopEditShowForm::FormActivate()
{
    // An edit that is open while the save button is disabled could not be saved from this dialog,
    // yet FormCloseQuery would refuse to close over it; it is therefore cancelled when the window
    // becomes active.
    if (EditDataSet && EditDataSet->isActive() && EditDataSet->isEditing() && !button_save->isEnabled())
        EditDataSet->CancelData();
}

bool TQZBasePopEditShowForm::event(QEvent *e)
{
    // Arrives each time the window becomes the active one, also on return from another window, and
    // is still passed on to the base class afterwards.
    if (e->type() == QEvent::WindowActivate)
        qz::guarded(this, [this] { FormActivate(); });
    return TQZBaseForm::event(e);
}

void TQZBasePopEditShowForm::Button_addClick()
{
    TQZQuery *query = activeOrStop(EditDataSet);
    shell::RefreshServerDateTime();
    query->AppendData();
    // Reached only when the append did not throw.
    Added = true;
}

void TQZBasePopEditShowForm::button_editClick()
{
    TQZQuery *query = activeOrStop(EditDataSet);
    if (!query->isEmpty()) {
        shell::RefreshServerDateTime();
        query->EditData();
    }
}

void TQZBasePopEditShowForm::button_deleteClick() { deleteCurrent(EditDataSet); }

void TQZBasePopEditShowForm::button_saveClick()
{
    // Moves the focus off the edited field first, then posts.
    Panel2->setFocus();
    postEdits(EditDataSet);
}

void TQZBasePopEditShowForm::button_cancelClick() { activeOrStop(EditDataSet)->CancelData(); }

void TQZBasePopEditShowForm::button_OkClick()
{
    // A caller that gets Accepted can count on an open data set with at least one record in it.
    if (emptySet(EditDataSet.data())) {
        qz::ShowWarningMessage(QStringLiteral("必须选择一个记录"));
        return;
    }
    done(QDialog::Accepted);
}

void TQZBasePopEditShowForm::button_closeClick() { close(); }
// No warning on an empty set; prior and next still announce the first and last record.
void TQZBasePopEditShowForm::button1_firstClick() { moveFirstLast(EditDataSet.data(), true, false); }
void TQZBasePopEditShowForm::button1_lastClick() { moveFirstLast(EditDataSet.data(), false, false); }
void TQZBasePopEditShowForm::button1_priorClick() { movePriorNext(EditDataSet.data(), true, false); }
void TQZBasePopEditShowForm::button1_nextClick() { movePriorNext(EditDataSet.data(), false, false); }

// ---- TQZAnalyzeForm -----------------------------------------------------------

TQZAnalyzeForm::TQZAnalyzeForm(QWidget *owner) : TQZBaseForm(owner)
{
    setFixedSize(760, 500);
    // Tested at each key press. A derived window can hide a button and keep its key working; a
    // disabled button still blocks it.
    m_functionKeys.needVisible = false;
    QVBoxLayout *layout = newCoolBar(this, CoolBar1, ToolBar1);
    Panel1000 = named<QWidget>(ToolBar1, "Panel1000");
    Panel1000->setVisible(false);
    addButtons(this, m_functionKeys, ToolBar1, toolButton, kAnalyzeButtons);
    // Added after the buttons so that it lies to their right; it starts hidden, and a window that
    // needs it has to show it.
    ToolBar1->layout()->addWidget(Panel1000);
    layout->addWidget(CoolBar1);
    ClientArea = newClientArea(this, layout);

    // Not cached: the returned update pointer is null, so only the query and its data source are
    // kept.
    const WindowQuery w = newWindowQuery(this, false);
    Query = w.query;
    DS = w.ds;
}

void TQZAnalyzeForm::FormCreate()
{
    TQZBaseForm::FormCreate();
    NavDataSet = Query;
}

void TQZAnalyzeForm::FormShow()
{
    TQZBaseForm::FormShow();
    // Loaded without testing the two names, unlike in the other windows, so they should be set
    // before the show.
    QZChild->LoadUserRights(GroupName, ProgramName, Rights, qz::CurrentUserId);
    DS->RightPrint = Rights.Print;
    button_print->setEnabled(Rights.Print);
    // The add right decides here who may run the statistics.
    button_analyze->setEnabled(Rights.Add);
    SetupWindowQuery(Query);
    SetupWindowDataSource(DS);
}

void TQZAnalyzeForm::FormClose(bool &freeOnClose)
{
    TQZBaseForm::FormClose(freeOnClose);
    freeOnClose = true;
}

void TQZAnalyzeForm::button_closeClick() { close(); }
void TQZAnalyzeForm::button_FirstClick() { moveFirstLast(NavDataSet, true, false); }
void TQZAnalyzeForm::button_LastClick() { moveFirstLast(NavDataSet, false, false); }
void TQZAnalyzeForm::button_PriorClick() { movePriorNext(NavDataSet, true, false); }
void TQZAnalyzeForm::button_nextClick() { movePriorNext(NavDataSet, false, false); }

// ---- TQZAppPopForm ------------------------------------------------------------

TQZAppPopForm::TQZAppPopForm(QWidget *owner) : QDialog(owner)
{
    setMinimumSize(553, 360);
    setMaximumWidth(598);
    // A pop-up no caller hands rights to may add, edit and delete; the
    // rights a caller sets after construction stand, whenever the creation
    // handler runs (at the first show or an early Create()).
    Rights.Add = true;
    // Derives from QDialog directly, not from TQZBaseForm, so the component, the creation step,
    // the keys and the close handling are wired up again in this class.
    QZChild = new TQZChild(this);
    QZChild->OnFormShow = [this] { qz::guarded(this, [this] { FormShow(); }); };
    QZChild->OnCloseQuery = [this](bool &canClose) { FormCloseQuery(canClose); };

    auto *outer = flatLayout<QVBoxLayout>(this);
    Panel400 = named<QWidget>(this, "Panel400");
    outer->addWidget(Panel400);
    // Nesting from outside in: Panel400 holds Panel1 and below it the button panel; Panel1 holds
    // Panel3 above Panel1000, which is filled by the grid. The stretch factors give spare height
    // to the grid and none to Panel3 or the buttons.
    auto *l400 = new QVBoxLayout(Panel400);
    Panel1 = named<QWidget>(Panel400, "Panel1");
    auto *l1 = flatLayout<QVBoxLayout>(Panel1);
    Panel3 = sunkenFrame(Panel1, "Panel3");
    new QHBoxLayout(Panel3);
    Panel1000 = sunkenFrame(Panel1, "Panel1000");
    auto *l1000 = flatLayout<QVBoxLayout>(Panel1000);
    DBGrid = named<TQZNDBGrid>(Panel1000, "DBGrid");
    DBGrid->setFont(shell::songFont(9));
    l1000->addWidget(DBGrid);
    l1->addWidget(Panel3);
    l1->addWidget(Panel1000, 1);
    l400->addWidget(Panel1, 1);
    Panel2 = newButtonPanel(Panel400);
    l400->addWidget(Panel2);
    addButtons(this, m_functionKeys, Panel2, pushButton, kPopButtons);

    // Comes after the buttons and the grid, because both are linked to the new query and data
    // source below.
    const WindowQuery w = newWindowQuery(this, true);
    Query = w.query;
    DS = w.ds;
    UpdateSQL1 = w.update;
    linkButtons(DS, this, kPopButtons);
    // The query is given the grid and the grid the data source, so both sides know each other
    // before the first open.
    Query->SetDBNGride(DBGrid);
    DBGrid->setDataSource(DS);
    connect(DBGrid, &QAbstractItemView::doubleClicked, this,
            [this] { qz::guarded(this, [this] { DBGridDblClick(); }); });
}

// Runs while the component still exists; Qt deletes it with the other children afterwards.
TQZAppPopForm::~TQZAppPopForm() { QZChild->FormDestroy(); }

void TQZAppPopForm::Create() { createOnce(this, m_created); }

void TQZAppPopForm::setVisible(bool visible)
{
    // Creation precedes the first show; unlike TQZBaseForm, no centring is done here.
    if (visible)
        Create();
    QDialog::setVisible(visible);
}

void TQZAppPopForm::FormCreate()
{
    configureChild(QZChild);
    QZChild->Initialize();
    // Needed for this one call only, hence a local object that is gone when the function returns.
    TQZSetForm ime(this);
    ime.SetImeName(qz::CurrentImeName);
    // For the other SQL kinds the shared date becomes this computer's date, for other windows too.
    // The dashes match what monthOf expects; setupQuery reads the value at the show.
    if (qz::CurrentSqlType != qz::urSql_Server)
        qz::ServerDate = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

void TQZAppPopForm::FormShow()
{
    // With a name missing, the add right granted in the constructor, or whatever the caller set
    // since, remains in force.
    if (!GroupName.isEmpty() && !ProgramName.isEmpty())
        QZChild->LoadUserRights(GroupName, ProgramName, Rights, qz::CurrentUserId);
    setEnabledAll({button_add, button_edit, button_delete}, Rights.Add);
    Button_Print->setEnabled(Rights.Print);
    setupQuery(Query);
    setupDataSource(DS, Rights);
    // Narrows only: the data source setup may have changed the button, and this can switch it off
    // for a missing right but never on.
    button_add->setEnabled(button_add->isEnabled() && Rights.Add);
    DS->ApplyStateToControls();
    DBGrid->setFocus();
}

void TQZAppPopForm::FormCloseQuery(bool &canClose)
{
    // Query is made in the constructor, so only its state needs testing.
    if (Query->isActive() && Query->isEditing()) {
        qz::ShowWarningMessage(QStringLiteral("必须先保存或取消新增的数据或修改后的数据"));
        canClose = false;
    }
}

bool TQZAppPopForm::FormKeyDown(int key) { return m_functionKeys.press(this, key); }

void TQZAppPopForm::keyPressEvent(QKeyEvent *event)
{
    if (FormKeyDown(event->key()))
        return;
    if (event->key() == Qt::Key_Escape) {
        // Goes through close() so that the close query can still refuse; QDialog's own answer to
        // Esc would bypass it. Other than in TQZBaseForm, this does not depend on the window being
        // modal.
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TQZAppPopForm::closeEvent(QCloseEvent *event)
{
    // Close action hide: the caller frees the pop-up.
    setAttribute(Qt::WA_DeleteOnClose, false);
    QDialog::closeEvent(event);
}

// Adding, editing and deleting follow the add right, also when a derived
// window calls these handlers from elsewhere than their buttons.
void TQZAppPopForm::button_addClick()
{
    // Aborts instead of returning, so the rest of a derived handler that called this one is
    // skipped too.
    if (!Rights.Add || !Query->GetActive())
        stop();
    Query->AppendData();
}

void TQZAppPopForm::button_editClick()
{
    // Here an empty set aborts as well, whereas the edit handlers of the other forms just return.
    if (!Rights.Add || emptySet(Query))
        stop();
    Query->EditData();
}

void TQZAppPopForm::button_deleteClick()
{
    if (!Rights.Add || emptySet(Query))
        stop();
    Query->DeleteData();
}

void TQZAppPopForm::button_saveClick()
{
    Panel2->setFocus();
    // A closed query is passed over silently here, where postEdits would abort the handler.
    if (Query->isActive() && Query->isEditing())
        Query->PostData();
}

void TQZAppPopForm::button_cancelClick() { Query->CancelData(); }

void TQZAppPopForm::button_closeClick()
{
    close();
}

void TQZAppPopForm::button_OkClick()
{
    // The caller of exec() sees Accepted only if there is a record to take.
    if (emptySet(Query)) {
        qz::ShowWarningMessage(QStringLiteral("必须选择一个记录"));
        return;
    }
    done(QDialog::Accepted);
}

// ---- TQZPageControl -------------------------------------------------------------

TQZPageControl::TQZPageControl(QWidget *parent) : QTabWidget(parent)
{
    // Until the guard is hooked every change goes through.
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        // Falls silent once HookChanging has run, because the handler connected there emits
        // pageChanged itself; otherwise each change would be reported twice.
        if (!m_hooked)
            emit pageChanged(index);
    });
}

void TQZPageControl::HookChanging()
{
    // A second call must not connect the handler again, or each change would be judged twice.
    if (m_hooked)
        return;
    m_hooked = true;
    tabBar()->setCursor(Qt::PointingHandCursor);
    // Holds the last accepted page, since currentChanged arrives after the switch and does not
    // tell where it came from.
    m_page = currentIndex();
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        // The setCurrentIndex calls below raise currentChanged again; this ignores those nested
        // signals.
        if (m_reverting)
            return;
        const int from = m_page;
        const int to = index;
        m_reverting = true;
        // Going from page 0 to 2, the control already shows 2 here. It is put back to 0,
        // CanChangePage sees 0, and if it agrees the control goes to 2 and pageChanged(2) is
        // emitted. If it refuses, 0 stays and nothing is emitted.
        setCurrentIndex(from); // judge the change from the page being left
        // Starts as a refusal, so a check that is abandoned before it answers keeps the old page.
        bool allowed = false;
        qz::guarded(this, [&] { allowed = CanChangePage(); });
        if (allowed)
            setCurrentIndex(to);
        // Cleared before pageChanged is emitted, so a page switch made by a receiver of that
        // signal is judged like any other.
        m_reverting = false;
        // Read back from the control instead of taking the wanted index, so m_page matches the
        // page really shown.
        m_page = currentIndex();
        if (m_page != from)
            emit pageChanged(m_page);
    });
}

// Unsaved edits are tested first and block any change, whatever the master or OnChanging would
// say. Unset data sources are skipped.
bool TQZPageControl::CanChangePage()
{
    for (TQZDataSource *ds : {DataSource1.data(), DataSource2.data(), DataSource3.data(), DataSource4.data(),
                              DataSource5.data(), DataSource6.data(), DataSource7.data()}) {
        if (ds && ds->dataSet() && ds->dataSet()->isActive() && ds->dataSet()->isEditing()) {
            qz::ShowWarningMessage(QStringLiteral("必须先保存或取消新增的数据或修改后的数据"));
            return false;
        }
    }
    // A master that is set but closed or empty blocks only leaving page 0, which works because the
    // hook has already gone back to the page being left. From any other page the change is allowed
    // at once, without asking OnChanging.
    if (QyMaster && (!QyMaster->isActive() || QyMaster->isEmpty())) {
        if (currentIndex() == 0) {
            qz::ShowWarningMessage(QStringLiteral("没有主档数据记录，不能改变页面"));
            return false;
        }
        return true;
    }
    // Asked only when no master is set or the master has a record; without a handler the change is
    // allowed.
    return OnChanging ? OnChanging() : true;
}

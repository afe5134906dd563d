/*
 * Builds the main window from the shell's tables of menus, commands, tool buttons and section
 * shortcuts, and runs what the user picks. Tool buttons and shortcuts trigger the menu action of
 * their command, so all three end in runCommand, which chooses a handler by the command's rule. A
 * business window that is opened goes through registerWindow, which records it in m_open and with
 * the controller m_main. Start-up runs in steps: the constructor, createFromDatabase for names and
 * switches, startupSucceeded, then FormShow once from the event loop. Visibility follows the stock
 * switches, while availability follows whether a window factory is set.
 */
#include "shell/mainwindow/TMainForm.h"

#include "core/ChoiceDialogs.h"
#include "core/Color.h"
#include "core/Common.h"
#include "core/Globals.h"
#include "core/InputMethods.h"
#include "core/QZMain.h"
#include "core/RegistryValues.h"
#include "core/Tag.h"
#include "platform/data/Database.h"
#include "platform/ui/DialogPresenter.h"
#include "platform/ui/Picture.h"
#include "shell/ProgramDatabase.h"
#include "shell/admin/BackupRestore.h"
#include "shell/admin/DataRebuildForm.h"
#include "shell/forms/BaseForms.h"
#include "shell/forms/TQZChild.h"
#include "shell/mainwindow/CommandIcons.h"
#include "shell/mainwindow/ShortcutLabel.h"
#include "shell/mainwindow/StartupPrompts.h"
#include "shell/mainwindow/WindowHints.h"
#include "shell/options/Birthday.h"
#include "shell/options/Options.h"
#include "shell/startup/TAboutForm.h"
#include "shell/startup/TSetAutoIDForm.h"
#include "shell/widgets/TQZButton.h"
#include "ui_MainForm.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

using shell::CommandRule;
using shell::MainCommand;

namespace {

// The start-up prompts open these two windows without their menu items. The key is what the window
// is registered under, and the command name is what the window list runs to bring it back.
const QString kBirthdayCommand = QStringLiteral("ClientBirthdayQueryFormItem");
const QString kBirthdayKey = QStringLiteral("ClientBirthdayQueryForm");
const QString kAwakeCommand = QStringLiteral("ClientAwakeFormItem");
const QString kAwakeKey = QStringLiteral("ClientAwakeForm");
const QString kServices = QStringLiteral("会员服务管理");
const QString kSystem = QStringLiteral("系统管理");
const QString kCloseOthers = QStringLiteral("请先关闭其它的窗口");

// The main window's colour 12615680 (blue-green-red $C08000).
constexpr unsigned int kDefaultColour = 12615680;

// The default of a caption read from a layout table.
QString captionOr(const QString &sql, const QString &fallback)
{
    // An empty result counts as no caption, so a query that finds nothing and a blank display name
    // both give the built-in text.
    const QString value = qz::GetSQLValue(shell::kDatabaseName, sql);
    return value.isEmpty() ? fallback : value;
}

// A static inside a function is constructed on its first use, so a setter called early from
// another source file still finds a valid object.
TMainForm::ReminderWindowFactory &defaultReminderFactory()
{
    static TMainForm::ReminderWindowFactory factory;
    return factory;
}

TMainForm::BirthdayWindowFactory &defaultBirthdayFactory()
{
    static TMainForm::BirthdayWindowFactory factory;
    return factory;
}

} // namespace

// Has to run before the window is made: the constructor copies the default, and a later call does
// not reach a window that already exists. The same holds for the birthday factory.
void TMainForm::setDefaultReminderWindowFactory(ReminderWindowFactory factory)
{
    defaultReminderFactory() = std::move(factory);
}

void TMainForm::setDefaultBirthdayWindowFactory(BirthdayWindowFactory factory)
{
    defaultBirthdayFactory() = std::move(factory);
}

TMainForm::TMainForm(QWidget *parent) : QMainWindow(parent), ui(std::make_unique<Ui::TMainForm>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("MainForm"));

    // The reminder manager as the start-up reminder prompt opens it.
    m_reminderFactory = defaultReminderFactory();
    // The birthday window as the start-up birthday question opens it.
    m_birthdayFactory = defaultBirthdayFactory();

    // The controller has to exist before buildMenus and the later steps, since the commands they
    // connect use it. It is a child of the window, yet the destructor deletes it by hand to fix
    // the moment it goes.
    m_main = new qz::TQZMain(this);
    m_main->setDataBaseName(shell::kDatabaseName);
    m_main->setMainMenu(ui->MainMenu);
    // The index is handed over before the menu it points to exists; buildMenus adds that item
    // further down.
    m_main->setMainMenuIndex(shell::kWindowMenuIndex);
    m_main->setHideToolBar(false);
    m_main->setIsHidePanel(false);
    m_main->setImageFile(QStringLiteral("QZCard"));

    // Without a primary screen the size from the form design stays.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());

    QPalette pal = ui->Panel1->palette();
    pal.setColor(QPalette::Window, qz::colorFromBgr(kDefaultColour));
    ui->Panel1->setPalette(pal);
    QPalette white = ui->PanelShow->palette();
    white.setColor(QPalette::Window, Qt::white);
    ui->PanelShow->setPalette(white);

    // The background picture lies under everything on the client panel and
    // lets the mouse through, so a double-click reaches the panel.
    m_image = new QLabel(ui->Panel1);
    m_image->setObjectName(QStringLiteral("Image1"));
    m_image->setScaledContents(true);
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Stays hidden until applyBackground or runPicture has decoded a picture; otherwise the
    // panel's colour shows.
    m_image->hide();
    m_image->lower();

    buildMenus();
    buildToolBar();
    buildSections();
    buildStatusBar();

    // eventFilter takes a resize of anything but Panel1 as a reason to lay the sections out again,
    // so a further widget watched here would do that too.
    for (QWidget *w : {static_cast<QWidget *>(ui->Panel1), ui->PanelLeft, ui->PanelRight})
        w->installEventFilter(this);

    setWindowTitle(shell::mainWindowCaption());
    applyProgramCaptions();
    // The switch globals have not been read from the database at this point. createFromDatabase
    // calls this again once they have.
    applySwitchVisibility();
    updateAvailability();
    SelectSection(1);
}

// Order matters here. A window destroyed later would otherwise run the handler connected in
// registerWindow, which sends an event to this window and updates its commands while it is half
// gone.
TMainForm::~TMainForm()
{
    // The business windows go with this one; their destruction must not
    // reach back into it.
    for (QWidget *w : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isWindow())
            disconnect(w, nullptr, this, nullptr);
    // The controller goes while the menu bar still stands: it deletes the
    // window-list items of the windows still open.
    delete m_main;
    // Deleting a child by hand also takes it out of the parent's child list, so Qt does not delete
    // the controller a second time.
    m_main = nullptr;
}

// ---- building --------------------------------------------------------------

void TMainForm::buildMenus()
{
    QMenuBar *bar = ui->MainMenu;
    int index = 0;
    for (const QString &caption : shell::mainMenuCaptions()) {
        QMenu *menu = bar->addMenu(caption);
        // Object names count from 1 while m_menus counts from 0: the first menu is "MainMenu1" but
        // has index 0, and that index is what a command's menu field refers to.
        menu->setObjectName(QStringLiteral("MainMenu%1").arg(++index));
        m_menus << menu;
    }
    // The seventh item: the list of open windows, kept by the controller.
    auto *windows = new QMenu(bar);
    windows->setObjectName(QStringLiteral("WindowMenu"));
    QAction *windowItem = bar->addMenu(windows);
    // The item starts blank and invisible, so the bar shows no gap while no window is listed.
    windowItem->setText(QString());
    windowItem->setVisible(false);

    // The order of the table is the order of the items in each menu. A command's menu must be the
    // index of a menu made above, because the menu is used at once without a test.
    for (const MainCommand &c : shell::mainCommands()) {
        QMenu *menu = m_menus.value(c.menu);
        CommandState state;
        // Only the address is kept, so the command table must stay in place for as long as the
        // window lives.
        state.command = &c;
        state.factory = c.factory;
        if (!menu->actions().isEmpty())
            state.separator = menu->addSeparator();
        state.action = menu->addAction(shell::commandCaption(c));
        state.action->setObjectName(c.name);
        if (!c.shortcut.isEmpty())
            state.action->setShortcut(c.shortcut);
        if (c.tag)
            qz::setTag(state.action, c.tag);
        // The lambda holds the name and not the state, because the local state is copied into
        // m_commands and then ends with this turn of the loop. Looking it up on each run also
        // picks up a factory set later.
        const QString name = c.name;
        connect(state.action, &QAction::triggered, this, [this, name] { runCommand(name); });
        m_commands.insert(c.name, state);
    }
}

void TMainForm::buildToolBar()
{
    QToolBar *bar = ui->ToolBar1;
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const shell::ToolButtonSpec &spec : shell::toolButtons()) {
        // The button gets no text, so its tool tip is what names the command.
        auto *action = new QAction(QIcon(shell::commandPicture(spec.command, 30)), QString(), bar);
        action->setObjectName(spec.name);
        action->setToolTip(spec.hint);
        if (spec.tag)
            qz::setTag(action, spec.tag);
        bar->addAction(action);
        if (QWidget *button = bar->widgetForAction(action)) {
            button->setFixedSize(62, 37);
            if (auto *tb = qobject_cast<QToolButton *>(button))
                tb->setAutoRaise(true);
        }
        const QString command = spec.command;
        // Triggers the menu action instead of calling runCommand, so a menu item that has been
        // disabled also stops its tool button.
        connect(action, &QAction::triggered, this, [this, command] {
            if (QAction *item = commandAction(command))
                item->trigger();
        });
        m_toolActions.insert(spec.name, action);
    }
}

void TMainForm::buildSections()
{
    for (int n = 1; n <= 4; ++n) {
        // The number n links picture, button and panel. It is captured by value, as the loop
        // variable is gone when the button is clicked.
        TQZButton *button = sectionButton(n);
        button->SetPicture(shell::sectionPicture(n, 32));
        button->SetColor(QColor(0, 96, 160));
        button->SetAlignment(TQZButton::alBottomCenter);
        connect(button, &QAbstractButton::clicked, this, [this, n] { SelectSection(n); });

        QFrame *panel = sectionPanel(n);
        QPalette white = panel->palette();
        white.setColor(QPalette::Window, Qt::white);
        panel->setPalette(white);
        // The title is found by a naming rule: the panel's object name followed by "Title". A
        // panel without such a label just keeps its look.
        if (auto *title = panel->findChild<QLabel *>(panel->objectName() + QStringLiteral("Title"))) {
            QFont f = title->font();
            f.setPixelSize(26);
            f.setBold(true);
            title->setFont(f);
            title->setStyleSheet(QStringLiteral("color: #0060a0;"));
        }
    }

    for (const shell::SectionShortcut &s : shell::sectionShortcuts()) {
        QFrame *panel = sectionPanel(s.section);
        // Being a child of its section's panel, the label appears and disappears with the section.
        auto *label = new TShortcutLabel(panel);
        label->setObjectName(s.name);
        label->setCursor(Qt::PointingHandCursor);
        label->setGeometry(s.rect);
        if (s.kind == shell::ShortcutKind::Icon) {
            label->setPixmap(shell::commandPicture(s.command, 64));
            label->setAlignment(Qt::AlignCenter);
            auto *caption = new QLabel(s.caption, panel);
            caption->setObjectName(s.name + QStringLiteral("Label"));
            caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            // Centres a 150 pixel caption under the icon. For an icon at x 100 with width 64 the
            // centre is 131, so the caption starts at 57 and ends at 206, whose middle is 131
            // again.
            caption->setGeometry(s.rect.center().x() - 74, s.labelTop, 150, 22);
            // An icon's caption is filed under the icon's name plus "Label". Text shortcuts have
            // no such entry, which is why the lookups elsewhere test the result for null.
            m_shortcuts.insert(caption->objectName(), caption);
        } else {
            label->setText(s.caption);
            QFont f = label->font();
            f.setUnderline(true);
            label->setFont(f);
            // The grey for the disabled state has to be given here, because updateAvailability
            // disables the label and a style sheet colour would otherwise apply to both states.
            label->setStyleSheet(QStringLiteral("QLabel { color: #0000c0; } QLabel:disabled { color: #9898a8; }"));
        }
        const QString command = s.command;
        // Goes through runShortcut, which shows a warning when the command is switched off, where
        // a tool button simply does nothing.
        connect(label, &TShortcutLabel::doubleClicked, this, [this, command] { runShortcut(command); });
        m_shortcuts.insert(s.name, label);
    }
}

void TMainForm::buildStatusBar()
{
    // Three fifths of the width and the rest. The panels share the bar by
    // those parts rather than by fixed widths: fixed widths as wide as the
    // screen would make the window wider than the screen.
    for (int i = 0; i < 2; ++i) {
        m_status[i] = new QLabel(ui->StatusBar1);
        m_status[i]->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        m_status[i]->setFrameShape(QFrame::Panel);
        m_status[i]->setFrameShadow(QFrame::Sunken);
        // With the Ignored policy and a minimum width of 0 the length of the text has no say in
        // the layout, so a long status text cannot widen the window.
        m_status[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_status[i]->setMinimumWidth(0);
        ui->StatusBar1->addWidget(m_status[i], i == 0 ? 3 : 2);
    }
    m_status[0]->setText(qz::StatusBarText);
    m_status[1]->setText(shell::chineseDateText(QDate::currentDate()));
}

// ---- creation from the database ---------------------------------------------

void TMainForm::createFromDatabase()
{
    qz::TempPath = qz::GetTempDir();
    qz::DatabasePath = qz::GetAliasPath(shell::kAliasName);
    // The data root is the parent of the database folder. "D:/Card/Data/" loses its last slash,
    // the remaining last slash is at position 7, and the root becomes "D:/Card".
    QString root = QDir::fromNativeSeparators(qz::DatabasePath);
    // Removes repeated slashes too, but leaves a lone "/" standing.
    while (root.endsWith(QLatin1Char('/')) && root.size() > 1)
        root.chop(1);
    const int cut = root.lastIndexOf(QLatin1Char('/'));
    // For "/data" the last slash is at position 0, so the root stays empty instead of becoming the
    // top of the file system, and the deletion below is skipped.
    qz::DataRootPath = cut > 0 ? root.left(cut) : QString();
    // A database folder without a parent has no data root to clean.
    if (!qz::DataRootPath.isEmpty())
        qz::DeleteStrayTableFiles(qz::DataRootPath);

    shell::RefreshServerDateTime();
    qz::CurrentCompanyName = qz::GetSQLValue(
        shell::kDatabaseName, QStringLiteral("SELECT COMPANY_NAME FROM  SYS_COMPANY_TABLE WHERE COMPANY_ID = 'G001'"));
    setWindowTitle(shell::mainWindowCaption());

    // The display names of these four fields can be set in the database; the built-in words serve
    // where none is found.
    qz::EmployeeIdCaption = captionOr(
        QStringLiteral("SELECT FIELD_DISPLAY_NAME FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_NAME = 'EMPLOYEE_ID'"),
        QStringLiteral("员工编号"));
    qz::EmployeeNameCaption = captionOr(
        QStringLiteral("SELECT FIELD_DISPLAY_NAME FROM SYS_EMPLOYEE_FIELD_TABLE WHERE FIELD_NAME = 'EMPLOYEE_NAME'"),
        QStringLiteral("员工姓名"));
    qz::ClientIdCaption = captionOr(
        QStringLiteral("SELECT FIELD_DISPLAY_NAME FROM SYS_CLIENT_FIELD_TABLE WHERE FIELD_NAME = 'CLIENT_ID'"),
        QStringLiteral("会员编号"));
    qz::ClientNameCaption = captionOr(
        QStringLiteral("SELECT FIELD_DISPLAY_NAME FROM SYS_CLIENT_FIELD_TABLE WHERE FIELD_NAME = 'CLIENT_NAME'"),
        QStringLiteral("会员名称"));

    const QString suffix = QStringLiteral("资料管理");
    // Both program names have to be settled before the renamable captions are rebuilt below. An
    // empty name would leave its menu item without text, hence the built-in ones.
    qz::DemandProgramName = shell::GetProgramName(1, 5, suffix);
    if (qz::DemandProgramName.isEmpty())
        qz::DemandProgramName = QStringLiteral("会员回访");
    qz::TruckProgramName = shell::GetProgramName(1, 4, suffix);
    if (qz::TruckProgramName.isEmpty())
        qz::TruckProgramName = QStringLiteral("会员投诉");
    // Rebuild first, then apply: the next two calls only copy what commandCaption returns onto the
    // menu items, tool tips and icon captions.
    shell::rebuildRenamableCaptions();
    applyProgramCaptions();
    applyIconCaptions();

    // The three globals must be filled before applySwitchVisibility, which reads them and not the
    // database.
    qz::UseProductStock = shell::GetOptionFlag(shell::kOptionProductStock);
    qz::UseAdjunctStock = shell::GetOptionFlag(shell::kOptionAdjunctStock);
    qz::SaleWithAdjuncts = shell::GetOptionFlag(shell::kOptionSaleWithAdjuncts);
    applySwitchVisibility();

    applyBackground();
    // Records the size of the client area for other code; eventFilter renews both numbers when
    // Panel1 is resized.
    qz::MainClientHeight = centralWidget()->height();
    qz::MainClientWidth = centralWidget()->width();
}

void TMainForm::applyBackground()
{
    // No path, a file that does not open or a picture that cannot be decoded each leave the image
    // label as it is, so start-up goes on with the plain colour.
    const QString picture = m_main->GetMainPicture();
    if (!picture.isEmpty()) {
        QFile file(picture);
        if (file.open(QIODevice::ReadOnly)) {
            const QImage image = platform::decodePicture(file.readAll());
            if (!image.isNull()) {
                m_image->setPixmap(QPixmap::fromImage(image));
                m_image->setGeometry(ui->Panel1->rect());
                m_image->show();
            }
        }
    }
    // An empty value means no colour has been stored, and the constructor's default remains. The
    // number is blue-green-red: 12615680 is hex C08000, so blue 192, green 128 and red 0. Text
    // that is not a number reads as 0, which is black.
    const QString colour = qz::ReadRegInteger(QStringLiteral("QZCardColor"));
    if (!colour.isEmpty()) {
        QPalette pal = ui->Panel1->palette();
        pal.setColor(QPalette::Window, qz::colorFromBgr(colour.toUInt()));
        ui->Panel1->setPalette(pal);
    }
}

void TMainForm::applyProgramCaptions()
{
    // Every menu item is set again, whether renamable or not. Tool tips are replaced just for the
    // renamable commands, so the others keep the hint from their table.
    for (CommandState &s : m_commands)
        s.action->setText(shell::commandCaption(*s.command));
    for (const shell::ToolButtonSpec &spec : shell::toolButtons()) {
        if (spec.renamable == shell::RenamableCaption::None)
            continue;
        if (const MainCommand *c = shell::findMainCommand(spec.command))
            m_toolActions.value(spec.name)->setToolTip(shell::commandCaption(*c));
    }
}

void TMainForm::applyIconCaptions()
{
    // Works on icon captions alone: a renamable text shortcut has no "Label" entry and is passed
    // over.
    for (const shell::SectionShortcut &s : shell::sectionShortcuts()) {
        if (s.renamable == shell::RenamableCaption::None)
            continue;
        if (const MainCommand *c = shell::findMainCommand(s.command))
            if (QLabel *label = m_shortcuts.value(s.name + QStringLiteral("Label")))
                label->setText(shell::commandCaption(*c));
    }
}

void TMainForm::SetBirthdayItemShown(bool shown)
{
    // The wish is stored and not applied to the action directly, because each later run of
    // applySwitchVisibility sets the item's visibility afresh.
    m_birthdayItemShown = shown;
    applySwitchVisibility();
}

void TMainForm::applySwitchVisibility()
{
    // Can be called as often as needed: it works everything out from the three globals and the two
    // member flags, and keeps nothing from the run before.
    const bool product = qz::UseProductStock;
    const bool adjunct = qz::UseAdjunctStock;
    const bool accessories = qz::SaleWithAdjuncts;
    for (CommandState &s : m_commands) {
        // The birthday item takes its basic visibility from the member flag, which the start-up
        // prompt can raise; the other commands take it from the table. The switches can then hide
        // an item but not reveal one.
        const bool designVisible = s.command->name == kBirthdayCommand ? m_birthdayItemShown : s.command->visible;
        s.action->setVisible(designVisible
                             && shell::commandVisibleBySwitches(s.command->name, product, adjunct, accessories,
                                                                m_switchesWindowShown));
    }
    // Has to follow the loop above, as the separators are chosen by which items are visible now.
    updateSeparators();

    for (const shell::SectionShortcut &s : shell::sectionShortcuts()) {
        const bool visible = shell::commandVisibleBySwitches(s.command, product, adjunct, accessories);
        m_shortcuts.value(s.name)->setHidden(!visible);
        if (QLabel *caption = m_shortcuts.value(s.name + QStringLiteral("Label")))
            caption->setHidden(!visible);
    }

    // The product row of PanelEndProduct moves into the accessories' space
    // when they are off.
    const shell::EndProductPlaces places = shell::endProductPlaces(accessories);
    // Moves an icon and its caption up or down and keeps their horizontal places. The name must
    // belong to an icon shortcut, since both labels are used without a test.
    auto place = [this](const QString &name, int top, int labelTop) {
        QLabel *icon = m_shortcuts.value(name);
        icon->move(icon->x(), top);
        QLabel *caption = m_shortcuts.value(name + QStringLiteral("Label"));
        caption->move(caption->x(), labelTop);
    };
    place(QStringLiteral("EndProductIcon"), places.productIconTop, places.productLabelTop);
    // The two stock icons stand side by side in one row and so share the same heights.
    place(QStringLiteral("IntoEndproductIcon"), places.stockIconTop, places.stockLabelTop);
    place(QStringLiteral("IntoEndproductSumIcon"), places.stockIconTop, places.stockLabelTop);
}

void TMainForm::updateSeparators()
{
    // Shows a separator only between two visible items. With A, separator, hidden B, separator, C,
    // the second separator replaces the first as pending and C makes it visible, so one line is
    // drawn. If A is hidden as well, C is the first visible item and no line appears.
    for (QMenu *menu : std::as_const(m_menus)) {
        bool itemBefore = false;
        QAction *pending = nullptr;
        for (QAction *a : menu->actions()) {
            if (a->isSeparator()) {
                pending = a;
                // Hidden first and shown again only when a visible item follows, so a separator at
                // the end of a menu stays hidden.
                a->setVisible(false);
                continue;
            }
            if (!a->isVisible())
                continue;
            if (pending && itemBefore)
                pending->setVisible(true);
            // Cleared even when nothing was shown, or a separator above the first visible item
            // would turn up before the second one.
            pending = nullptr;
            itemBefore = true;
        }
    }
}

void TMainForm::updateAvailability(bool onlyDisable)
{
    // With onlyDisable set, available commands are left untouched. A command group may have
    // switched them off on purpose, and enabling them here would undo that.
    for (auto it = m_commands.cbegin(); it != m_commands.cend(); ++it) {
        const bool available = isCommandAvailable(it.key());
        if (onlyDisable && available)
            continue;
        it->action->setEnabled(available);
        // Both tables are searched to the end, because several buttons or shortcuts may stand for
        // one command.
        for (const shell::ToolButtonSpec &spec : shell::toolButtons())
            if (spec.command == it.key())
                m_toolActions.value(spec.name)->setEnabled(available);
        for (const shell::SectionShortcut &s : shell::sectionShortcuts())
            if (s.command == it.key()) {
                m_shortcuts.value(s.name)->setEnabled(available);
                if (QLabel *caption = m_shortcuts.value(s.name + QStringLiteral("Label")))
                    caption->setEnabled(available);
            }
    }
}

// ---- accessors ---------------------------------------------------------------

QAction *TMainForm::commandAction(const QString &name) const
{
    const auto it = m_commands.constFind(name);
    return it == m_commands.cend() ? nullptr : it->action;
}

QToolBar *TMainForm::mainToolBar() const { return ui->ToolBar1; }
QAction *TMainForm::toolAction(const QString &name) const { return m_toolActions.value(name); }
QFrame *TMainForm::clientPanel() const { return ui->Panel1; }
QLabel *TMainForm::backgroundImage() const { return m_image; }
QLabel *TMainForm::statusPanel(int n) const { return n >= 0 && n < 2 ? m_status[n] : nullptr; }
QLabel *TMainForm::shortcutWidget(const QString &name) const { return m_shortcuts.value(name); }

// Sections are numbered from 1; another number has none.
template <typename T, std::size_t N> static T *sectionItem(T *const (&items)[N], int n)
{
    return n >= 1 && n <= int(N) ? items[n - 1] : nullptr;
}

QFrame *TMainForm::sectionPanel(int n) const
{
    // The position in this list is the section number less one, and sectionButton uses the same
    // order. Changing one list alone would make a button open another section's panel.
    QFrame *const panels[] = {ui->PanelServer, ui->PanelReport, ui->PanelBase, ui->PanelEndProduct};
    return sectionItem(panels, n);
}

TQZButton *TMainForm::sectionButton(int n) const
{
    TQZButton *const buttons[] = {ui->QZButton1, ui->QZButton2, ui->QZButton3, ui->QZButton4};
    return sectionItem(buttons, n);
}

QWidget *TMainForm::openWindow(const QString &windowKey) const
{
    // Gives null for a key that was never registered; showChild accepts that.
    return m_open.value(windowKey).data();
}

bool TMainForm::isCommandAvailable(const QString &name) const
{
    // A rule that opens a window through a factory needs one to be set. The other rules are
    // carried out by methods of this class and are available at once. An unknown name is not
    // available.
    const auto it = m_commands.constFind(name);
    if (it == m_commands.cend())
        return false;
    switch (it->command->rule) {
    case CommandRule::Standard:
    case CommandRule::Administrator:
    case CommandRule::NoRightCheck:
    case CommandRule::Deletion:
        return bool(it->factory);
    default:
        return true;
    }
}

void TMainForm::setWindowFactory(const QString &name, shell::WindowFactory factory)
{
    const auto it = m_commands.find(name);
    if (it == m_commands.end())
        return;
    // An empty factory is accepted and makes a window command unavailable again, together with its
    // tool buttons and shortcuts.
    it->factory = std::move(factory);
    updateAvailability();
}

// ---- sections ----------------------------------------------------------------

void TMainForm::SelectSection(int n)
{
    // A number outside 1 to 4 keeps the current section.
    if (n < 1 || n > 4)
        return;
    m_section = n;
    for (int i = 1; i <= 4; ++i) {
        TQZButton *button = sectionButton(i);
        button->SetBevelStyle(i == n ? TQZButton::bbLowered : TQZButton::bbRaised);
        // The value is blue-green-red, so 0x00FFFF has no blue and full green and red: the chosen
        // button's text is yellow.
        button->SetFontColor(i == n ? qz::colorFromBgr(0x00FFFF) : QColor(Qt::white));
        sectionPanel(i)->setVisible(i == n);
    }
    sectionPanel(n)->raise();
}

void TMainForm::LayoutSections()
{
    QWidget *left = ui->PanelLeft;
    QWidget *buttons = ui->PanelButtons;
    // Puts a fifth of the spare height above the buttons. In a left panel 700 high with a block
    // 400 high, 300 is spare, so the block starts at 60 and 240 is left below.
    buttons->move(buttons->x(), qRound((left->height() - buttons->height()) / 5.0));

    QWidget *right = ui->PanelRight;
    QFrame *show = ui->PanelShow;
    // Leaves 20 pixels free at the top, the bottom and the right: a right panel of 1000 by 700
    // gives a white area of 980 by 660.
    show->setGeometry(0, 20, right->width() - 20, right->height() - 40);
    for (int n = 1; n <= 4; ++n) {
        QFrame *panel = sectionPanel(n);
        // Centres the panel in the white area. A section 600 wide in an area of 980 starts at 190;
        // one larger than the area gets a negative start and is cut evenly on both sides.
        panel->move(qRound((show->width() - panel->width()) / 2.0), qRound((show->height() - panel->height()) / 2.0));
    }
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == ui->Panel1) {
            // The picture is placed by hand and not by a layout, so it has to be stretched again
            // whenever the panel changes size.
            m_image->setGeometry(ui->Panel1->rect());
            qz::MainClientHeight = centralWidget()->height();
            qz::MainClientWidth = centralWidget()->width();
        } else {
            LayoutSections();
        }
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        // A double-click on the empty client area opens the birthday window.
        if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            runShortcut(kBirthdayCommand);
            // Returning true ends the event here. Other double-clicks go on to the base class.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- window events -------------------------------------------------------------

void TMainForm::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    setWindowTitle(shell::mainWindowCaption());
    // The window keeps its place over the whole work area and is not dragged
    // by its title bar. A window manager that takes the hint against moving
    // does not maximise such a window itself, so the window covers the work
    // area with its own geometry instead.
    shell::KeepOwnedWindowsAbove(this);
    // The flag is set only when ForbidMoving succeeds, so a refused attempt is repeated at the
    // next show, and a successful one is not.
    if (!m_placeFixed && shell::ForbidMoving(this)) {
        m_placeFixed = true;
        // The maximised state has to go first, or the window system would keep control of the
        // geometry that is set next.
        if (isMaximized())
            setWindowState(windowState() & ~Qt::WindowMaximized);
        coverWorkArea();
        keepCoveringWorkArea();
    }
    // Does nothing while start-up is unfinished; startupSucceeded then queues the first show
    // itself.
    queueFirstShow();
}

void TMainForm::coverWorkArea()
{
    QScreen *s = screen();
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    const QRect frame = frameGeometry();
    const QRect inner = geometry();
    // The margins are the thickness of the frame on each side. They are needed because move places
    // the frame's corner while resize sets the size inside the frame.
    const QMargins margins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                           frame.bottom() - inner.bottom());
    move(area.topLeft()); // the frame's corner
    // In a work area of 1920 by 1040 with a frame of 8 left, 31 top, 8 right and 8 bottom, the
    // inside becomes 1904 by 1001, and the frame then fills the area exactly.
    resize(area.width() - margins.left() - margins.right(), area.height() - margins.top() - margins.bottom());
}

void TMainForm::keepCoveringWorkArea()
{
    // The window manager tells the frame it puts round the window only
    // after mapping it, and no event says so: the frame is looked at for a
    // while until it covers the work area.
    auto *watch = new QTimer(this);
    watch->setInterval(100);
    auto *clock = new QElapsedTimer;
    clock->start();
    connect(watch, &QTimer::timeout, this, [this, watch, clock] {
        QScreen *s = screen();
        const bool covered = s && frameGeometry() == s->availableGeometry();
        // Covering the area is not enough to stop. While frame and inside are still equal the
        // window manager has not reported its frame, and once it does the window would stick out.
        // After 20 seconds the watch ends in any case.
        if ((covered && frameGeometry() != geometry()) || clock->elapsed() > 20000) {
            watch->stop();
            // The timer is just emitting its signal, so it may not be deleted directly. The clock
            // is used no more after this point and can go at once.
            watch->deleteLater();
            delete clock;
            return;
        }
        // A minimised window is left alone until it is restored; moving and resizing it would
        // serve nothing.
        if (!covered && !isMinimized())
            coverWorkArea();
    });
    watch->start();
}

void TMainForm::startupSucceeded(bool afterSetUp)
{
    // May come before or after the window is shown. If the window is visible its show event has
    // passed, so the first show is queued here; otherwise showEvent does it.
    m_startupSucceeded = true;
    // The first-run set-up may have changed the switches since the menus
    // were built: they follow the switches as its switches window left
    // them, as after "编号方式设置修改".
    m_switchesWindowShown = m_switchesWindowShown || afterSetUp;
    applySwitchVisibility();
    if (isVisible())
        queueFirstShow();
}

// Called from both showEvent and startupSucceeded. The queued and done flags make sure that
// repeated show events, as after minimising, do not ask the questions again.
void TMainForm::queueFirstShow()
{
    // Nothing is asked before the log-on or the set-up has succeeded.
    if (!m_startupSucceeded || !m_firstShowOnShow || m_firstShowDone || m_firstShowQueued)
        return;
    // Once the window is on the screen, so its questions stand over it.
    m_firstShowQueued = true;
    // A delay of 0 runs FormShow from the event loop, after the current show event has been dealt
    // with. Calling it directly would open a question in the middle of that event.
    QTimer::singleShot(0, this, [this] { FormShow(); });
}

void TMainForm::changeEvent(QEvent *event)
{
    // While the main window is the active one, runHelp looks for the page "2.html" first.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        qz::CurrentHelpContext = 2;
    QMainWindow::changeEvent(event);
}

// ---- the opening pattern ---------------------------------------------------------

bool TMainForm::CanOpenWindow()
{
    // The result reads in reverse: true means the opening is refused and the user has been told,
    // so callers return at once. runDeletion sets the flag that is tested here.
    if (m_main->ExclusiveWindowOpen) {
        qz::ShowWarningMessageTo(nullptr, QStringLiteral("当数据备份与恢复窗口打开时,不能打开其它的窗口"));
        return true;
    }
    return false;
}

bool TMainForm::anyWindowOpen() const
{
    return !m_main->openForms().isEmpty();
}

void TMainForm::refuseRight(const QString &program)
{
    qz::ShowWarningMessageTo(nullptr, QStringLiteral("您没有在程序\"") + program + QStringLiteral("\"中的权限"));
}

void TMainForm::showChild(QWidget *window)
{
    // Callers pass the result of openWindow straight on, and that can be null.
    if (!window)
        return;
    // A business window is placed and shown by its per-window component,
    // which also posts its show message; a window without one is shown here.
    if (TQZChild *child = TQZChild::of(window)) {
        child->ShowChildWindow(qz::ChildShowMode);
        return;
    }
    // A plain show would leave a minimised window minimised.
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
}

QWidget *TMainForm::registerWindow(const QString &windowKey, QWidget *window, const QString &reopenCommand,
                                   const QString &caption, bool bar)
{
    // A widget made as a child of this window would be drawn inside it. Setting the flag makes it
    // a window of its own while it keeps its parent. Changing the flag hides a widget, so it is
    // done before showChild.
    if (!window->isWindow())
        window->setWindowFlag(Qt::Window, true);
    m_open.insert(windowKey, window);
    if (TQZChild *child = TQZChild::of(window))
        child->NotTopShow = true;
    // The windows of a "bar" command switch the main window's command group
    // off while they are open: their base form reads these two before its
    // first show.
    if (bar) {
        // Both pointers have to be set before showChild below, which causes the first show.
        if (auto *form = qobject_cast<TQZBaseForm *>(window)) {
            form->MainToolBar = ui->ToolBar1;
            form->MainWindowMenu = ui->MainMenu;
        }
    }
    // A window that goes without its close message still leaves the list;
    // told at once, while its id cannot belong to another window yet.
    const quintptr id = qz::TQZMain::windowId(window);
    // The id is taken beforehand and captured as a number, because by the time of this signal the
    // window is no longer a complete widget and may not be asked for it.
    connect(window, &QObject::destroyed, this, [this, id] {
        qz::FormMessageEvent message(qz::TQZMain::closeFormMessage(), id);
        // sendEvent handles the message before it returns, whereas a posted one would arrive
        // later, when the id might have been given to another window.
        QCoreApplication::sendEvent(this, &message);
        // The last window of a command group has switched the whole group on
        // again, also the commands whose windows are not part of the program.
        updateAvailability(true);
    });
    showChild(window);
    // Picking the window in the list runs its command again; the command finds the window open and
    // brings it forward instead of making a second one.
    m_main->RegisterChildForm(windowKey, window, [this, reopenCommand] { runCommand(reopenCommand); }, caption);
    return window;
}

void TMainForm::runCommand(const QString &name)
{
    // The last gate for menu, tool bar, shortcuts and window list alike: an unknown or unavailable
    // command ends here without a message.
    const auto it = m_commands.find(name);
    if (it == m_commands.end() || !isCommandAvailable(name))
        return;
    // Marked before the handler runs, so a command that then refuses for lack of rights still
    // counts as run. The user gets that refusal and not a second warning from runShortcut.
    if (m_shortcutRan)
        *m_shortcutRan = true;
    CommandState &state = *it;
    switch (state.command->rule) {
    case CommandRule::Standard:
    case CommandRule::Administrator:
    case CommandRule::NoRightCheck: runWindowCommand(state); break;
    case CommandRule::Backup: runBackup(); break;
    case CommandRule::Restore: runRestore(); break;
    case CommandRule::Deletion: runDeletion(state); break;
    case CommandRule::Repair: runRepair(); break;
    case CommandRule::InputMethod: runInputMethod(); break;
    case CommandRule::Picture: runPicture(); break;
    case CommandRule::Colour: runColour(); break;
    case CommandRule::Switches: runSwitches(); break;
    case CommandRule::Exit: close(); break;
    case CommandRule::Help: runHelp(); break;
    case CommandRule::About: runAbout(); break;
    }
}

void TMainForm::runShortcut(const QString &commandName)
{
    QAction *item = commandAction(commandName);
    // A command that has no window to open stays silent; the warning below is kept for one that is
    // switched off for the moment.
    if (!item || !isCommandAvailable(commandName))
        return;
    // A hidden item reads as disabled although it may be triggered, so the
    // test is whether triggering it runs its command: only an item switched
    // off by its command group does not.
    bool ran = false;
    // The pointer leads to a local variable. It works because trigger calls runCommand before it
    // returns, and it must be null again afterwards, or the next menu command would write to
    // memory that is gone.
    m_shortcutRan = &ran;
    item->trigger();
    m_shortcutRan = nullptr;
    if (!ran)
        qz::ShowWarningMessage(QStringLiteral("请先关闭打开的其它窗口"));
}

// A command that opens a window: brings its window forward when it is open
// already, checks the right its rule asks for, and makes the window.
void TMainForm::runWindowCommand(CommandState &state)
{
    const MainCommand &c = *state.command;
    if (CanOpenWindow())
        return;
    // An open window is brought forward without another check of the rights, which were tested
    // when it was opened.
    if (m_main->ActivateChildForm(c.windowKey)) {
        showChild(openWindow(c.windowKey));
        return;
    }
    bool onBar = false;
    if (c.rule == CommandRule::Standard) {
        // The right is checked under the program's name, and that name can be changed by the user,
        // so the captions are renewed before it is read.
        if (c.renamable != shell::RenamableCaption::None)
            shell::rebuildRenamableCaptions();
        const QString program = shell::commandProgram(c);
        if (!m_main->CheckUserRight(c.group, program, qz::CurrentUserId)) {
            refuseRight(program);
            return;
        }
        // Only a Standard command can take part in a command group; for the other two rules the
        // flag stays false.
        onBar = c.bar;
    } else if (c.rule == CommandRule::Administrator && !qz::IsSystemAdmin) {
        qz::ShowWarningMessageTo(nullptr, QStringLiteral("您没有在程序\"人员管理\"中的权限"));
        return;
    }
    // A factory may return null, and then nothing is registered. The item's present text becomes
    // the caption in the window list, so a renamed program appears there under its new name.
    if (QWidget *window = state.factory(this))
        registerWindow(c.windowKey, window, c.name, state.action->text(), onBar);
}

void TMainForm::runBackup()
{
    if (!m_main->CheckUserRight(kSystem, QStringLiteral("数据备份管理"), qz::CurrentUserId)) {
        refuseRight(QStringLiteral("数据备份管理"));
        return;
    }
    // The right is tested before the open windows, so a user without it is not asked to close
    // windows for nothing.
    if (anyWindowOpen()) {
        qz::ShowWarningMessage(kCloseOthers);
        return;
    }
    shell::RunBackup(this);
}

void TMainForm::runRestore()
{
    // The warning does not end the method: a user who is no administrator may also see the request
    // to close windows, and is held back by the test before RunRestore.
    if (!qz::IsSystemAdmin)
        qz::ShowWarningMessage(QStringLiteral("只有系统管理员才能有恢复数据库的权限"));
    if (anyWindowOpen()) {
        qz::ShowWarningMessageTo(nullptr, kCloseOthers);
        return;
    }
    if (qz::IsSystemAdmin)
        shell::RunRestore(this);
}

void TMainForm::runDeletion(CommandState &state)
{
    const MainCommand &c = *state.command;
    // While the deletion window is open it counts as an open window itself. The exclusive flag
    // lets the command past this test, so it can bring that window forward below.
    if (!m_main->ExclusiveWindowOpen && anyWindowOpen()) {
        qz::ShowWarningMessageTo(nullptr, kCloseOthers);
        return;
    }
    if (m_main->ActivateChildForm(c.windowKey)) {
        showChild(openWindow(c.windowKey));
        return;
    }
    if (!m_main->CheckUserRight(c.group, c.program, qz::CurrentUserId)) {
        refuseRight(c.program);
        return;
    }
    QWidget *window = state.factory(this);
    if (!window)
        return;
    // Set once the window exists: a window that failed to come up must not
    // leave every other command refused.
    m_main->ExclusiveWindowOpen = true;
    registerWindow(c.windowKey, window, c.name, state.action->text(), false);
}

void TMainForm::runRepair()
{
    if (!m_main->ExclusiveWindowOpen && anyWindowOpen()) {
        qz::ShowWarningMessageTo(nullptr, kCloseOthers);
        return;
    }
    if (!qz::IsSystemAdmin) {
        qz::ShowWarningMessageTo(nullptr, QStringLiteral("您没有在程序\"数据修复\"中的权限"));
        return;
    }
    shell::RunRepair(this);
}

void TMainForm::runInputMethod()
{
    qz::TSelectImesForm form(this);
    if (platform::DialogPresenter::current().execDialog(&form) != QDialog::Accepted)
        return;
    // Cancelling leaves both the running setting and the stored one alone; accepting changes them
    // together.
    qz::CurrentImeName = form.imeName();
    qz::WriteRegString(QStringLiteral("QZCardImes"), qz::CurrentImeName);
}

void TMainForm::runPicture()
{
    // 1 sets a new picture and 2 clears it. With another answer nothing changes.
    const int choice = qz::SelectReportOption(QStringLiteral("操作选择窗口"), QStringLiteral("设置新的窗口背景图像"),
                                              QStringLiteral("清除窗口背景图像"));
    if (choice == 2) {
        m_main->ClearMainPicture();
        m_image->clear();
        m_image->hide();
    } else if (choice == 1) {
        const QString path = m_main->ChooseMainPicture();
        if (path.isEmpty())
            return;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return;
        // The old picture stays on the screen until the new file has been read and decoded, so a
        // bad file does not blank the window.
        const QImage image = platform::decodePicture(file.readAll());
        if (image.isNull())
            return;
        m_image->setPixmap(QPixmap::fromImage(image));
        m_image->setGeometry(ui->Panel1->rect());
        m_image->show();
        ui->Panel1->update();
    }
}

void TMainForm::runColour()
{
    // The dialog starts from the present colour and writes the choice back into the same variable.
    QColor colour = ui->Panel1->palette().color(QPalette::Window);
    if (!platform::DialogPresenter::current().chooseColor(colour, this))
        return;
    qz::ShowWarningMessageTo(nullptr, QStringLiteral("如果有主窗口图像，只有在\"改变主窗口图像\"菜单里清除窗口背景图像，"
                                                     "才能看到主窗口颜色"));
    QPalette pal = ui->Panel1->palette();
    pal.setColor(QPalette::Window, colour);
    ui->Panel1->setPalette(pal);
    // Stored as a decimal blue-green-red number, the form applyBackground reads at the next start:
    // pure blue is written as 16711680 and pure red as 255.
    qz::WriteRegValue(QStringLiteral("QZCardColor"), QString::number(qz::colorToBgr(colour)));
}

void TMainForm::runSwitches()
{
    if (!qz::IsSystemAdmin)
        qz::ShowWarningMessage(QStringLiteral("只有系统管理员才能有设置修改编号方式的权限"));
    if (anyWindowOpen()) {
        qz::ShowWarningMessageTo(nullptr, kCloseOthers);
        return;
    }
    if (!qz::IsSystemAdmin)
        return;
    {
        // The inner block destroys the window before the menus are brought up to date.
        TSetAutoIDForm form(this);
        platform::DialogPresenter::current().execDialog(&form);
    }
    // The window has updated the switch globals.
    m_switchesWindowShown = true;
    // Runs after a cancelled window too; if no switch has changed, only the flag for the shown
    // switches window can make a difference.
    applySwitchVisibility();
}

void TMainForm::runHelp()
{
    // The help pages, when installed: one HTML page per context number.
    const QStringList folders = {
        QCoreApplication::applicationDirPath() + QStringLiteral("/help"),
        platform::Database::dataRoot() + QStringLiteral("/help"),
    };
    // The program's folder is searched completely before the data folder. For context 2 the order
    // is "2.html" and "index.html" beside the program, then the same two in the data folder, so an
    // index beside the program wins over a matching page in the data folder.
    for (const QString &folder : folders) {
        for (const QString &page : {QString::number(qz::CurrentHelpContext) + QStringLiteral(".html"),
                                    QStringLiteral("index.html")}) {
            const QString path = folder + QLatin1Char('/') + page;
            if (QFileInfo::exists(path)) {
                QDesktopServices::openUrl(QUrl::fromLocalFile(path));
                return;
            }
        }
    }
    qz::ShowWarningMessage(QStringLiteral("没有安装帮助文件"));
}

void TMainForm::runAbout()
{
    // The window is made on the first call and then kept as a child, so later calls show the same
    // one and it goes with the main window.
    auto *about = findChild<TAboutForm *>(QString(), Qt::FindDirectChildrenOnly);
    if (!about)
        about = new TAboutForm(this);
    platform::DialogPresenter::current().execDialog(about);
}

// ---- the first show ------------------------------------------------------------------

void TMainForm::FormShow()
{
    // The flag is set before the first question, because a question runs its own event loop and a
    // second call could arrive while it is open.
    if (m_firstShowDone)
        return;
    m_firstShowDone = true;

    setWindowTitle(shell::mainWindowCaption());
    LayoutSections();
    SelectSection(1);

    // The question is put only when a backup is offered, and the backup runs before the layouts
    // are reset or a prompt can open a window.
    if (shell::autoBackupOffered() && qz::ConfirmMessage(QStringLiteral("是否备份数据")))
        shell::RunAutoBackup(this);

    // Done before the two prompts, so that a window they open does not come up ahead of the reset.
    shell::resetStaleGridLayouts(qz::CurrentUserId);
    setWindowTitle(shell::mainWindowCaption());

    if (CanOpenWindow())
        return;
    // True comes back only when a birthday window that was already open has been brought forward;
    // then the reminder question is left out.
    if (birthdayPrompt())
        return;
    reminderPrompt();
}

bool TMainForm::birthdayPrompt()
{
    // The cheap refusals come first: without the right, the option or a usable column, no members
    // are counted and the birthday item keeps its state.
    if (!m_main->CheckUserRight(kServices, QStringLiteral("会员资料录入编辑"), qz::CurrentUserId))
        return false;
    if (!shell::GetOptionFlag(shell::kOptionBirthdayPrompt))
        return false;
    // Only a date column of the member table may go into the SQL.
    qz::BirthdayFieldName = shell::ReadBirthdayFieldName();
    if (qz::BirthdayFieldName.isEmpty())
        return false;

    // The menu item appears as soon as the column is known to be usable, even if nobody has a
    // birthday today or the question is answered with no.
    m_birthdayItemShown = true;
    applySwitchVisibility();

    const int month = shell::monthOf(qz::ServerDate);
    const int day = shell::dayOf(qz::ServerDate);
    const int count = shell::countBirthdays(qz::BirthdayFieldName, month, day);
    if (count <= 0)
        return false;
    // The fallback to the local clock serves the texts alone. Month and day for the count still
    // come from the server's date, so "2000-03-08" counts the birthdays of month 3, day 8.
    QDate today = QDate::fromString(qz::ServerDate, QStringLiteral("yyyy-MM-dd"));
    if (!today.isValid())
        today = QDate::currentDate();
    if (!qz::ConfirmMessage(shell::birthdayQuestion(today, count)))
        return false;

    if (m_main->ActivateChildForm(kBirthdayKey)) {
        showChild(openWindow(kBirthdayKey));
        return true;
    }
    if (!m_birthdayFactory)
        return false;
    BirthdayPromptInfo info;
    // Built from the same column, month and day as the count, so the window lists the members the
    // question spoke of.
    info.condition = shell::birthdayCondition(qz::BirthdayFieldName, month, day);
    info.windowText = shell::chineseDateText(today);
    info.title = QStringLiteral("有 ") + QString::number(count) + QStringLiteral(" 个今天过生日的会员");
    info.count = count;
    if (QWidget *window = m_birthdayFactory(this, info))
        registerWindow(kBirthdayKey, window, kBirthdayCommand, QStringLiteral("会员生日查询管理"), false);
    // Also reached after a new birthday window has been opened, so the reminder question still
    // follows.
    return false;
}

void TMainForm::reminderPrompt()
{
    // This option is kept for each user, while the birthday prompt has one option for the whole
    // program.
    if (!shell::GetUserOptionFlag(qz::CurrentUserId, shell::kUserOptionAwakePrompt))
        return;
    if (!m_main->CheckUserRight(kServices, QStringLiteral("事务提醒资料管理"), qz::CurrentUserId))
        return;
    const int node = ChooseReminderRange();
    // -1 stands for a cancelled choice as well as for a range without reminders;
    // ChooseReminderRange has already told the user about the latter.
    if (node == -1 || !m_reminderFactory)
        return;
    if (QWidget *window = m_reminderFactory(this, QStringLiteral("STATUS = '有效提醒'"), node))
        registerWindow(kAwakeKey, window, kAwakeCommand, QStringLiteral("事务提醒资料管理"), false);
}

int TMainForm::ChooseReminderRange()
{
    const int option = qz::SelectQueryOption4(QStringLiteral("到期事务"), QStringLiteral("今日事务"),
                                              QStringLiteral("本周事务"), QStringLiteral("本月事务"),
                                              QStringLiteral("事务提醒范围选择"));
    // The answers are numbered in the order of the texts above, which must match the numbers
    // reminderRange expects. Anything below 1 means no choice was made.
    if (option < 1)
        return -1;
    const shell::ReminderRange range = shell::reminderRange(option, QDate::currentDate());
    // Counting first avoids opening the reminder window on an empty list. On a Wednesday, the
    // third choice counts from two days back to four days ahead.
    if (shell::countReminders(range) == 0) {
        qz::ShowWarningMessage(QStringLiteral("没有符合条件的事务提醒记录"));
        return -1;
    }
    return range.startNode;
}

namespace shell {

// The window has no parent and belongs to the caller, who also has to call createFromDatabase and
// startupSucceeded: until the latter, the first-show questions are not asked.
std::unique_ptr<TMainForm> createMainWindow()
{
    return std::make_unique<TMainForm>();
}

} // namespace shell

// The data source on a real list window (OrderListForm.ui): controls switch
// between browse and edit by their Tags, buttons follow the state and the
// rights, and with ActiveColor off nothing on the window changes.

#include "core/Color.h"
#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZComboEdit.h"
#include "core/QZDBEdits.h"
#include "core/QZEdits.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "core/Tag.h"
#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/ui/DialogPresenter.h"
#include "support/TempDataRoot.h"
#include "ui_OrderListForm.h"

#include <QAction>
#include <QtTest>

#include <memory>

namespace {

// Builds a list window on a temporary SQLite database and checks how its data source drives the
// controls and buttons as the query moves between browsing and editing. init() opens the database
// under kDb, creates and fills two tables and then builds the window; cleanup() takes these apart
// again, so a Tag or right changed in one test does not reach the next. Each test calls open() on
// the window, changes state through Query and reads the outcome back from the widgets, mostly
// through lookOf() and enabledOf(). What has to be in place before the first state change is set
// before open().
const QString kDb = QStringLiteral("QZCardDatabase");

// A list window set up as the base forms set up theirs.
class OrderListWindow : public QWidget {
public:
    OrderListWindow()
    {
        ui.setupUi(this);
        Query = new TQZQuery(this);
        Query->setObjectName(QStringLiteral("Query"));
        Query->SetTableName(QStringLiteral("T_ORDER"));
        Query->setCachedUpdates(true);
        Query->MonthText = QStringLiteral("202405");
        Query->DayText = QStringLiteral("20240517");
        // The link runs both ways: the data source gets the query here, and the query gets the
        // data source through SetQZDS() below.
        DS = new TQZDataSource(Query, this);
        DS->setObjectName(QStringLiteral("DS"));
        Query->SetQZDS(DS);
        // Only DBGrid1 is handed to the query as well as to the data source. That is why
        // activeColorOffChangesNothing() still sees it disabled during an edit, and has to leave
        // it out of the comparison.
        Query->SetDBNGride(ui.DBGrid1);
        ui.DBGrid1->setDataSource(DS);
        ui.DBGrid2->setDataSource(DS);

        Clients = new platform::Query(this);
        Clients->setSql(QStringLiteral("SELECT * FROM T_CLIENT"));
        // The lookup controls need this second source: they take their rows from T_CLIENT while
        // the value they show belongs to the order's CLIENT_ID, which comes from DS.
        ClientSource = new platform::DataSource(Clients, this);
        ui.edit_id->setDataSource(DS);
        ui.edit_id->setDataField("ORDER_ID");
        ui.edit_name->setDataSource(DS);
        ui.edit_name->setDataField("ORDER_NAME");
        ui.edit_status->setDataSource(DS);
        ui.edit_status->setDataField("STATUS");
        ui.edit_total->setDataSource(DS);
        ui.edit_total->setDataField("AMOUNT");
        // Several controls share a field on purpose of the checks below: edit_code,
        // comboedit_client and both lookups all sit on CLIENT_ID yet behave differently, so the
        // difference comes from the control's class and Tag and not from the field.
        ui.edit_code->setDataSource(DS);
        ui.edit_code->setDataField("CLIENT_ID");
        ui.edit_free->setDataSource(DS);
        ui.edit_free->setDataField("NOTE");
        ui.combo_kind->setDataSource(DS);
        ui.combo_kind->setDataField("SIGN_DAY");
        ui.comboedit_client->SetDataSource(DS);
        ui.comboedit_client->SetDataField("CLIENT_ID");
        ui.comboedit_pick->SetDataSource(DS);
        ui.comboedit_pick->SetDataField("CLIENT_NAME");
        ui.comboedit_view->SetDataSource(DS);
        ui.comboedit_view->SetDataField("NOTE");
        ui.ledit_rate->SetDataSource(DS);
        ui.ledit_rate->SetDataField("AMOUNT");
        ui.ledit_fixed->SetDataSource(DS);
        ui.ledit_fixed->SetDataField("NOTE");
        ui.lookup_region->setDataSource(DS);
        ui.lookup_region->setDataField("CLIENT_ID");
        ui.lookup_region->setListSource(ClientSource);
        ui.lookup_region->setKeyField("CLIENT_ID");
        ui.lookup_region->setListField("CLIENT_NAME");
        ui.lookup_client->setDataSource(DS);
        ui.lookup_client->setDataField("CLIENT_ID");
        ui.lookup_client->setListSource(ClientSource);
        ui.lookup_client->setKeyField("CLIENT_ID");
        ui.lookup_client->setListField("CLIENT_NAME");

        // What the window's set-up does: colours, rights and buttons.
        DS->SetEditColor(qz::DefaultEditColor);
        DS->SetBrowseColor(qz::DefaultBrowseColor);
        DS->SetColorOnFocus(qz::DefaultFocusColor);
        // With this switch on, a state change restyles the controls;
        // activeColorOffChangesNothing() turns it off again after opening.
        DS->SetActiveColor(true);
        DS->ButtonAdd = ui.ButtonAdd;
        // ButtonNew gets an action where its neighbours get buttons from the form, so code that
        // walks the buttons cannot assume a widget; see enabledOf().
        DS->ButtonNew = ui.actionNew;
        DS->ButtonEdit = ui.ButtonEdit;
        DS->ButtonDelete = ui.ButtonDelete;
        DS->ButtonSave = ui.ButtonSave;
        DS->ButtonCancel = ui.ButtonCancel;
        DS->ButtonPrint = ui.ButtonPrint;
        DS->ButtonCheck = ui.ButtonCheck;
        DS->ButtonFind = ui.ButtonFind;
        DS->SpeedButton1 = ui.SpeedButton1;
        DS->Button_Add = ui.button_add;
        DS->Button_Edit = ui.button_edit;
        DS->Button_Delete = ui.button_delete;
        DS->Button_Save = ui.button_save;
        DS->Button_Cancel = ui.button_cancel;
        DS->Button_Print = ui.button_print;
        DS->Button_Check = ui.button_check;
        DS->Button_Close = ui.button_close;
        DS->Button_First = ui.button_first;
        DS->Button_Last = ui.button_last;
    }

    // Kept apart from the constructor so that a test can set rights, colours or a state handler on
    // the finished window before any data is open. The clients are opened first, so the lookup
    // rows are there when the order arrives, and the data source is activated last, on an open
    // query.
    void open()
    {
        Clients->open();
        Query->OpenData();
        DS->ActivateDataSource();
    }

    Ui::OrderListForm ui;
    // The four objects below are children of the window and are deleted with it; the pointers must
    // not be deleted separately.
    TQZQuery *Query;
    TQZDataSource *DS;
    platform::Query *Clients;
    platform::DataSource *ClientSource;
};

// What a control looks like to the user: typed into, enabled, its button.
struct Look {
    // The defaults double as "not read": lookOf() fills in only what a control's class offers, so
    // a false readOnly or buttonEnabled, or an invalid colour, can simply mean that the control
    // has no such property here.
    bool readOnly = false;
    bool enabled = false;
    bool buttonEnabled = false;
    QColor colour;
    QColor focusColour;
    // Lets activeColorOffChangesNothing() compare a control before and after an edit in one step;
    // a new member has to be added here too or its changes go unnoticed.
    bool operator==(const Look &o) const
    {
        return readOnly == o.readOnly && enabled == o.enabled && buttonEnabled == o.buttonEnabled
            && colour == o.colour && focusColour == o.focusColour;
    }
};

// Tries the control classes one after another and reads from the first that matches. A widget of
// none of these classes, such as a grid, reports only whether it is enabled.
Look lookOf(QWidget *w)
{
    Look l;
    l.enabled = w->isEnabled();
    if (auto *e = qobject_cast<qz::TQZDBEdit *>(w)) {
        l.readOnly = e->isReadOnly();
        l.colour = e->color();
        l.focusColour = e->colorOnFocus();
    } else if (auto *e = qobject_cast<qz::TQZEdit *>(w)) {
        l.readOnly = e->isReadOnly();
        l.colour = e->color();
        l.focusColour = e->colorOnFocus();
    } else if (auto *e = qobject_cast<qz::TQZDBComboBox *>(w)) {
        l.readOnly = e->isReadOnly();
        l.colour = e->color();
        l.focusColour = e->colorOnFocus();
    } else if (auto *e = qobject_cast<qz::TQZCustomComboEdit *>(w)) {
        // This is the one branch that reads the button's state; for all other classes
        // buttonEnabled stays false.
        l.readOnly = e->isReadOnly();
        l.buttonEnabled = e->buttonEnabled();
        l.colour = e->color();
        l.focusColour = e->colorOnFocus();
    } else if (auto *e = qobject_cast<qz::TQZLCustomComboEdit *>(w)) {
        l.readOnly = e->isReadOnly();
        l.colour = e->color();
        l.focusColour = e->colorOnFocus();
    } else if (auto *e = qobject_cast<qz::TQZDBLookupListBox *>(w)) {
        l.readOnly = e->isReadOnly();
        l.colour = e->color();
        l.focusColour = e->colorOnFocus();
    } else if (auto *e = qobject_cast<qz::TQZDBLookupComboBox *>(w)) {
        l.readOnly = e->isReadOnly();
        l.colour = e->color();
        l.focusColour = e->colorOnFocus();
    } else if (auto *e = qobject_cast<qz::TQZComboBox *>(w)) {
        // The read-only state is not read for a plain combo box, so the false in its table rows
        // says nothing about it; its enabled state carries the check.
        l.colour = e->color();
        l.focusColour = e->colorOnFocus();
    }
    return l;
}

// Takes a QObject because the button set mixes widgets and an action, which share no closer base
// with isEnabled(). The argument must be one of the two, as the result of the second cast is used
// without a check.
bool enabledOf(QObject *button)
{
    if (auto *w = qobject_cast<QWidget *>(button))
        return w->isEnabled();
    return qobject_cast<QAction *>(button)->isEnabled();
}

} // namespace

class TestQZDataSource : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void controlsFollowTheStateByTag_data();
    void controlsFollowTheStateByTag();
    void controlsAddedOrRetaggedLaterFollowTheState();
    void coloursAndTabOrder();
    void buttonsFollowTheStateAndTheRights_data();
    void buttonsFollowTheStateAndTheRights();
    void aRightNeverEnablesAButton();
    void activeColorOffChangesNothing();
    void changesByCodeLeaveTheWindowAlone();

private:
    // Listed in the order init() fills them. cleanup() still resets them by hand, because the
    // presenter has to be uninstalled and the database closed between the resets.
    std::unique_ptr<TempDataRoot> m_root;
    std::unique_ptr<platform::RecordingDialogPresenter> m_presenter;
    std::unique_ptr<OrderListWindow> m_window;
};

// Qt Test runs this before every test function and again before every data row, so each row of a
// table starts with a new database and window.
void TestQZDataSource::init()
{
    m_root = std::make_unique<TempDataRoot>();
    QString error;
    QVERIFY2(platform::Database::open(kDb, m_root->dataFolder(), QStringLiteral("qzcard.sqlite"), &error),
             qPrintable(error));
    // The order's CLIENT_ID 'K01' matches the one client, which gives the lookups a row to find.
    // With a single order there is a record to edit, and a SELECT without a WHERE clause can read
    // back its NOTE, which starts out null.
    for (const char *sql :
         {"CREATE TABLE T_ORDER (ORDER_ID VARCHAR(20) PRIMARY KEY, ORDER_NAME VARCHAR(40), STATUS VARCHAR(10), "
          "AMOUNT REAL, SIGN_DAY VARCHAR(12), NOTE VARCHAR(40), CLIENT_ID VARCHAR(16), CLIENT_NAME VARCHAR(20))",
          "CREATE TABLE T_CLIENT (CLIENT_ID VARCHAR(16) PRIMARY KEY, CLIENT_NAME VARCHAR(20))",
          "INSERT INTO T_CLIENT VALUES ('K01', '李四')",
          "INSERT INTO T_ORDER (ORDER_ID, ORDER_NAME, STATUS, CLIENT_ID) VALUES ('A1', '苹果', '未审核', 'K01')"})
        QVERIFY2(qz::ExecSQL(kDb, QString::fromUtf8(sql)), sql);
    m_presenter = std::make_unique<platform::RecordingDialogPresenter>();
    // Only a raw pointer is installed; m_presenter keeps the ownership. It is in place before the
    // window is built, so it also covers the window's construction.
    platform::DialogPresenter::install(m_presenter.get());
    m_window = std::make_unique<OrderListWindow>();
}

// The order matters: the window goes first because its queries work on the connection, the
// presenter is uninstalled before it is destroyed so that no dangling pointer stays installed, and
// the database is closed before the temporary folder that holds its file is removed.
void TestQZDataSource::cleanup()
{
    m_window.reset();
    platform::DialogPresenter::install(nullptr);
    m_presenter.reset();
    platform::Database::close(kDb);
    m_root.reset();
}

// Each row names a control by its object name and gives three pairs of values, browsing first and
// editing second. The first row reads: edit_name is read-only while browsing and writable while
// editing, enabled in both, and has no button to report.
void TestQZDataSource::controlsFollowTheStateByTag_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("readOnlyBrowsing");
    QTest::addColumn<bool>("readOnlyEditing");
    QTest::addColumn<bool>("enabledBrowsing");
    QTest::addColumn<bool>("enabledEditing");
    QTest::addColumn<bool>("buttonBrowsing");
    QTest::addColumn<bool>("buttonEditing");

    // control                                  read-only      enabled        button
    QTest::newRow("edit") << "edit_name" << true << false << true << true << false << false;
    QTest::newRow("edit, Tag 0") << "edit_id" << true << false << true << true << false << false;
    // Tags 2, 3 and 4 all keep an edit read-only in both states; coloursAndTabOrder() shows what
    // else sets 3 and 4 apart.
    QTest::newRow("edit, Tag 2") << "edit_status" << true << true << true << true << false << false;
    QTest::newRow("edit, Tag 3") << "edit_total" << true << true << true << true << false << false;
    QTest::newRow("edit, Tag 4") << "edit_code" << true << true << true << true << false << false;
    QTest::newRow("plain edit") << "edit_memo" << true << false << true << true << false << false;
    QTest::newRow("combo box") << "combo_kind" << true << false << true << true << false << false;
    // Without a special Tag the button follows the text: both are usable only while editing. Tag 6
    // turns the button round, so it works while browsing and is off while the text can be typed.
    // Tag 7 does the same to the button and also keeps the text locked.
    QTest::newRow("button edit") << "comboedit_client" << true << false << true << true << false << true;
    QTest::newRow("button edit, Tag 6") << "comboedit_pick" << true << false << true << true << true << false;
    QTest::newRow("button edit, Tag 7") << "comboedit_view" << true << true << true << true << true << false;
    QTest::newRow("captioned edit") << "ledit_rate" << true << false << true << true << false << false;
    QTest::newRow("captioned edit, Tag 7") << "ledit_fixed" << true << true << true << true << false << false;
    // Tag 2 has another effect here than on an edit: the list is not made read-only in either
    // state, not even while browsing.
    QTest::newRow("lookup list, Tag 2") << "lookup_region" << false << false << true << true << false << false;
    QTest::newRow("lookup combo") << "lookup_client" << true << false << true << true << false << false;
    // A plain combo box is usable only while browsing, the reverse of the bound controls; Tag 2 on
    // the next one exempts it from being disabled.
    QTest::newRow("plain combo") << "combo_filter" << false << false << true << false << false << false;
    QTest::newRow("plain combo, Tag 2") << "combo_language" << false << false << true << true << false << false;
    QTest::newRow("Tag 5") << "button_browse" << false << false << true << false << false << false;
    QTest::newRow("Tag 30") << "check_all" << false << false << true << false << false << false;
    // Both grids are bound to the same data source. Tag 1 is what keeps DBGrid2 usable during an
    // edit, while DBGrid1 is disabled.
    QTest::newRow("grid") << "DBGrid1" << false << false << true << false << false << false;
    QTest::newRow("grid, Tag 1") << "DBGrid2" << false << false << true << true << false << false;
}

void TestQZDataSource::controlsFollowTheStateByTag()
{
    QFETCH(QString, control);
    QFETCH(bool, readOnlyBrowsing);
    QFETCH(bool, readOnlyEditing);
    QFETCH(bool, enabledBrowsing);
    QFETCH(bool, enabledEditing);
    QFETCH(bool, buttonBrowsing);
    QFETCH(bool, buttonEditing);
    QWidget *w = m_window->findChild<QWidget *>(control);
    QVERIFY(w);
    m_window->open();

    for (int round = 0; round < 2; ++round) { // and back again
        // In the first round this is the look given by opening, in the second the one left by
        // CancelData(), so a control that is switched to editing but not fully switched back fails
        // in round two.
        Look browse = lookOf(w);
        QCOMPARE(browse.readOnly, readOnlyBrowsing);
        QCOMPARE(browse.enabled, enabledBrowsing);
        QCOMPARE(browse.buttonEnabled, buttonBrowsing);

        m_window->Query->EditData();
        Look edit = lookOf(w);
        QCOMPARE(edit.readOnly, readOnlyEditing);
        QCOMPARE(edit.enabled, enabledEditing);
        QCOMPARE(edit.buttonEnabled, buttonEditing);
        m_window->Query->CancelData();
    }
}

// The controls are looked at on every change of state: one made after
// the window opened, and a Tag changed in between, count at the next one.
void TestQZDataSource::controlsAddedOrRetaggedLaterFollowTheState()
{
    m_window->open();
    // The new edits are placed beside edit_name, inside the window's widget tree, where the data
    // source has to find them without being told.
    QWidget *panel = m_window->findChild<QWidget *>(QStringLiteral("edit_name"))->parentWidget();
    auto *added = new qz::TQZEdit(panel);
    auto *fixed = new qz::TQZEdit(panel);
    qz::setTag(fixed, 2);
    auto *retagged = m_window->findChild<qz::TQZDBEdit *>(QStringLiteral("edit_id"));
    qz::setTag(retagged, 2);

    // One state change has to treat all three correctly: the new untagged edit opens for typing,
    // the new one with Tag 2 is locked, and edit_id, now Tag 2, stays locked although it would be
    // writable with its former Tag.
    m_window->Query->EditData();
    QVERIFY(!added->isReadOnly());
    QVERIFY(fixed->isReadOnly());
    QVERIFY(retagged->isReadOnly());

    // Set while still editing. The next state change is the cancel, which locks the control for
    // browsing anyway, so the effect of Tag 0 shows only at the edit after it.
    qz::setTag(retagged, 0);
    m_window->Query->CancelData();
    QVERIFY(added->isReadOnly());
    m_window->Query->EditData();
    QVERIFY(!retagged->isReadOnly());
    m_window->Query->CancelData();
}

void TestQZDataSource::coloursAndTabOrder()
{
    auto *name = m_window->ui.edit_name;
    auto *total = m_window->ui.edit_total;
    auto *free = m_window->ui.edit_free;
    // The colour and the focus policy are fixed before open(), since opening already applies the
    // browse look; taken later, they could not show whether the data source had changed them.
    free->setColor(Qt::red);
    const Qt::FocusPolicy policy = name->focusPolicy();
    m_window->open();

    QCOMPARE(name->color(), qz::DefaultBrowseColor);
    QCOMPARE(name->colorNotOnFocus(), qz::DefaultBrowseColor);
    // While browsing the focus colour equals the browse colour, so entering a read-only control
    // does not highlight it. Only editing brings in the separate focus colour, as checked below.
    QCOMPARE(name->colorOnFocus(), qz::DefaultBrowseColor);
    // Appending is used here in place of EditData(), so the edit look is checked for a new record
    // as well.
    m_window->Query->AppendData();
    QCOMPARE(name->color(), qz::DefaultEditColor);
    QCOMPARE(name->colorNotOnFocus(), qz::DefaultEditColor);
    QCOMPARE(name->colorOnFocus(), qz::DefaultFocusColor);
    QCOMPARE(m_window->ui.comboedit_client->color(), qz::DefaultEditColor);
    // The focus colour is set even on this combo box, which is disabled while editing.
    QCOMPARE(m_window->ui.combo_filter->colorOnFocus(), qz::DefaultFocusColor);

    // Tags 3 and 4 keep their colours and leave the tab order; Tag 100 is
    // never touched.
    QVERIFY(total->color() != qz::DefaultEditColor);
    // Qt::ClickFocus leaves the control reachable with the mouse while the Tab key skips it.
    QCOMPARE(total->focusPolicy(), Qt::ClickFocus);
    QCOMPARE(m_window->ui.edit_code->focusPolicy(), Qt::ClickFocus);
    QCOMPARE(name->focusPolicy(), policy);
    QCOMPARE(free->color(), QColor(Qt::red));
    QVERIFY(!free->isReadOnly());
    m_window->Query->CancelData();
    QCOMPARE(name->color(), qz::DefaultBrowseColor);
    QCOMPARE(free->color(), QColor(Qt::red));
}

void TestQZDataSource::buttonsFollowTheStateAndTheRights_data()
{
    // The first column names the right to take away, empty for none; the second lists the buttons
    // that must then stay disabled even while browsing.
    QTest::addColumn<QString>("right");
    QTest::addColumn<QStringList>("limited");
    QTest::newRow("all rights") << "" << QStringList{};
    // This right governs three buttons, the other rights two each, because the toolbar action
    // handed over as ButtonNew also adds records.
    QTest::newRow("no add right") << "RightAdd"
                                  << QStringList{"ButtonAdd", "actionNew", "button_add"};
    QTest::newRow("no edit right") << "RightEdit" << QStringList{"ButtonEdit", "button_edit"};
    QTest::newRow("no print right") << "RightPrint" << QStringList{"ButtonPrint", "button_print"};
    QTest::newRow("no verify right") << "RightCheck" << QStringList{"ButtonCheck", "button_check"};
    QTest::newRow("no delete right") << "RightDelete" << QStringList{"ButtonDelete", "button_delete"};
}

void TestQZDataSource::buttonsFollowTheStateAndTheRights()
{
    QFETCH(QString, right);
    QFETCH(QStringList, limited);
    TQZDataSource *ds = m_window->DS;
    // The right is withdrawn before open(), so the very first browse state has to respect it. An
    // empty name matches no branch and leaves the rights at their defaults.
    if (right == QLatin1String("RightAdd"))
        ds->RightAdd = false;
    else if (right == QLatin1String("RightEdit"))
        ds->RightEdit = false;
    else if (right == QLatin1String("RightPrint"))
        ds->RightPrint = false;
    else if (right == QLatin1String("RightCheck"))
        ds->RightCheck = false;
    else if (right == QLatin1String("RightDelete"))
        ds->RightDelete = false;
    int handlerCalls = 0;
    bool saveEnabledInHandler = false;
    // Records the save button's state at the moment of the call, which shows whether the handler
    // runs before or after the buttons are switched. It is installed ahead of open() so that
    // opening is counted too.
    ds->OnStateChange = [&](TQZDataSource &) {
        ++handlerCalls;
        saveEnabledInHandler = m_window->ui.button_save->isEnabled();
    };
    m_window->open();

    const QStringList browseButtons = {"ButtonAdd", "actionNew", "ButtonEdit", "ButtonDelete", "ButtonPrint",
                                       "ButtonCheck", "ButtonFind", "SpeedButton1", "button_add", "button_edit",
                                       "button_delete", "button_print", "button_check", "button_close",
                                       "button_first", "button_last"};
    const QStringList editButtons = {"ButtonSave", "ButtonCancel", "button_save", "button_cancel"};
    // Searches for a QObject, since a search for widgets would not find actionNew.
    auto button = [&](const QString &name) { return m_window->findChild<QObject *>(name); };

    for (int round = 0; round < 2; ++round) {
        // For the row "RightAdd" this expects ButtonAdd, actionNew and button_add to be disabled
        // and the other thirteen browse buttons to be enabled. The second round repeats it after a
        // cancel, where a button must not come back without its right.
        for (const QString &b : browseButtons)
            QVERIFY2(enabledOf(button(b)) == !limited.contains(b), qPrintable(b));
        for (const QString &b : editButtons)
            QVERIFY2(!enabledOf(button(b)), qPrintable(b));

        m_window->Query->EditData();
        QVERIFY(saveEnabledInHandler); // the window's handler runs after the buttons are set
        for (const QString &b : browseButtons)
            QVERIFY2(!enabledOf(button(b)), qPrintable(b));
        for (const QString &b : editButtons)
            QVERIFY2(enabledOf(button(b)), qPrintable(b));
        m_window->Query->CancelData();
    }
    // Opening gives at least one call, and two rounds of edit and cancel give four more, 1 + 2 * 2
    // = 5. It is a lower bound, as one step may report more than one change.
    QVERIFY(handlerCalls >= 5);
}

void TestQZDataSource::aRightNeverEnablesAButton()
{
    m_window->open();
    // Both controls have their right and were enabled by the browse state; switching them off by
    // hand stands for a window that has its own reason to do so. Applying the rights may only take
    // away, so they stay off, while button_edit, left alone, stays on.
    m_window->ui.button_print->setEnabled(false);
    m_window->ui.actionNew->setEnabled(false);
    m_window->DS->ApplyRightsToButtons();
    QVERIFY(!m_window->ui.button_print->isEnabled());
    QVERIFY(!m_window->ui.actionNew->isEnabled());
    QVERIFY(m_window->ui.button_edit->isEnabled());
}

void TestQZDataSource::activeColorOffChangesNothing()
{
    m_window->open();
    // Switched off only after opening, so the window already wears its browse look and the
    // snapshot below holds that look.
    m_window->DS->SetActiveColor(false);
    int handlerCalls = 0;
    m_window->DS->OnStateChange = [&](TQZDataSource &) { ++handlerCalls; };
    // The search is recursive and also returns the inner parts of compound controls. The list is
    // kept because before[i] belongs to widgets[i]; a second search could return another order or
    // other widgets.
    QList<QWidget *> widgets = m_window->findChildren<QWidget *>();
    QList<Look> before;
    for (QWidget *w : widgets)
        before << lookOf(w);
    const bool saveBefore = m_window->ui.button_save->isEnabled();
    const bool addBefore = m_window->ui.ButtonAdd->isEnabled();

    m_window->Query->EditData();
    // Without this check the test would also pass if the edit had never started.
    QCOMPARE(m_window->Query->state(), platform::DataSet::State::Edit);
    for (int i = 0; i < widgets.size(); ++i) {
        // (The query itself disables the grid bound to it while editing.)
        if (widgets[i] == m_window->ui.DBGrid1 || m_window->ui.DBGrid1->isAncestorOf(widgets[i]))
            continue;
        QVERIFY2(lookOf(widgets[i]) == before[i], qPrintable(widgets[i]->objectName()));
    }
    QVERIFY(!m_window->ui.DBGrid1->isEnabled());
    QCOMPARE(m_window->ui.button_save->isEnabled(), saveBefore);
    QCOMPARE(m_window->ui.ButtonAdd->isEnabled(), addBefore);
    QVERIFY(handlerCalls >= 1); // the window's own handler still runs
}

void TestQZDataSource::changesByCodeLeaveTheWindowAlone()
{
    m_window->open();
    auto *name = m_window->ui.edit_name;
    QVERIFY(name->isReadOnly());
    // A change made by the window's code keeps the browse look throughout.
    m_window->Query->ProgramChange = true;
    m_window->Query->EditData();
    // The flag makes ActiveColor() read false for the length of the change, so the controls and
    // buttons stay as they were for browsing even though the query is in edit.
    QVERIFY(!m_window->DS->ActiveColor());
    QVERIFY(name->isReadOnly());
    QVERIFY(m_window->ui.button_add->isEnabled());
    QVERIFY(!m_window->ui.button_save->isEnabled());
    m_window->Query->fieldByName("NOTE")->setText(QStringLiteral("由程序修改"));
    m_window->Query->PostData();
    QVERIFY(m_window->Query->SaveDone());
    QVERIFY(m_window->DS->ActiveColor());
    // Reads the table itself and not the query. As the query runs with cached updates, its own
    // field would show the new text even if nothing had been written.
    QCOMPARE(qz::GetSQLValue(kDb, QStringLiteral("SELECT NOTE FROM T_ORDER")), QStringLiteral("由程序修改"));

    // The user's next edit switches the window again.
    m_window->Query->EditData();
    // The test never clears ProgramChange or turns ActiveColor back on itself, so this also shows
    // that the flag covers one change and ends with the post.
    QVERIFY(!name->isReadOnly());
    QVERIFY(m_window->ui.button_save->isEnabled());
}

QTEST_MAIN(TestQZDataSource)
#include "tst_qzdatasource.moc"

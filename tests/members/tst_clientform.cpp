// The member list window: the default layout rows of a fresh database, the
// grid columns built from the layout, the member query for the selected
// region and a find, the sort question, the footer and the colour of
// members who owe money.

#include "app/CommandTable.h"
#include "core/FooterValue.h"
#include "core/Globals.h"
#include "core/QZTreeView.h"
#include "core/RadioGroup.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "members/ClientLayout.h"
#include "members/TClientForm.h"
#include "reports/TSelectPrintTableForm.h"
#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/ProgramDatabase.h"
#include "support/ProgramFixture.h"

#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using support::exec;

// Drives the member list window over a real test database. A test puts its rows in with plain SQL,
// opens the form, then reads what came out through the form's query, grid and public fields.
// Dialogs that the form runs are answered by the handler set on the presenter, so nothing waits
// for a user. Rows and handlers have to be in place before openForm, because opening already fills
// the layout, builds the member query and may ask for the sort order. The form, the database and
// the handler are set up anew around each test.
class TestClientForm : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void freshDatabaseGetsSeedRows();
    void gridFollowsLayout();
    void regionSelection_data();
    void regionSelection();
    void findComesBeforeRegion();
    void sortQuestion_data();
    void sortQuestion();
    void footerShowsTotals();
    void printHandsTheFields();
    void owingMembersArePaleRed_data();
    void owingMembersArePaleRed();

private:
    QString value(const QString &sql)
    {
        QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
        return q.exec(sql) && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
    // The parent goes into PRIOR_ID and decides where the region hangs in the tree; "G001" is the
    // parent of the top regions.
    void region(const QString &id, const QString &parent, const QString &name, int order)
    {
        exec("INSERT INTO QZ_CLIENT_REGION_TABLE (CLIENT_REGION_ID, PRIOR_ID, CLIENT_REGION_NAME, ORDER_ID) VALUES (?, ?, ?, ?)",
             {id, parent, name, order});
    }
    // The record id and the member number are two different keys: id goes into CLIENT_RECORD_ID,
    // number into CLIENT_ID. The name is made from the number, so "0001" is called 会员0001.
    void member(const QString &id, const QString &region, const QString &number, double owe = 0, double paid = 0)
    {
        exec("INSERT INTO QZ_CLIENT_TABLE (CLIENT_REGION_ID, CLIENT_RECORD_ID, CLIENT_ID, CLIENT_NAME, CLIENT_OWE_MONEY,"
             " CLIENT_PAY_MONEY) VALUES (?, ?, ?, ?, ?, ?)",
             {region, id, number, QStringLiteral("会员") + number, owe, paid});
    }
    // Builds two branches with one member in each region: R1 with its child R2, and R3 beside R1.
    // The subtree of R1 therefore holds 0001 and 0002, and R3 alone holds 0003.
    void regions()
    {
        region("R1", "G001", "华东", 1);
        region("R2", "R1", "上海", 1);
        region("R3", "G001", "华北", 2);
        member("M1", "R1", "0001");
        member("M2", "R2", "0002");
        member("M3", "R3", "0003");
    }
    TClientForm *openForm()
    {
        auto *form = new TClientForm;
        form->show();
        // Kept so that cleanup can close the form even when a check fails and the test returns
        // early.
        m_form = form;
        return form;
    }
    // Looks for a region's tree item by id. Each pass searches first and expands every item
    // afterwards, so children that enter the tree on expansion are found one pass later. The
    // result is null if the id doesn't turn up, so a caller has to check it or be sure of the id.
    QTreeWidgetItem *node(TClientForm *form, const QString &id)
    {
        for (int pass = 0; pass < 5; ++pass) {
            for (QTreeWidgetItemIterator it(form->QZTreeView); *it; ++it)
                if (form->QZTreeView->GetNodeId(*it) == id)
                    return *it;
            for (QTreeWidgetItemIterator it(form->QZTreeView); *it; ++it)
                (*it)->setExpanded(true);
        }
        return nullptr;
    }
    // Walks the whole query and leaves its cursor at the end, so a test that needs a certain row
    // must move there again. The numbers are sorted, which keeps the comparison free of the row
    // order; expected lists have to be in ascending order.
    QStringList numbers(TClientForm *form)
    {
        QStringList list;
        for (form->Query->first(); !form->Query->eof(); form->Query->next())
            list << form->Query->fieldValue("CLIENT_ID").toString();
        list.sort();
        return list;
    }
    // Not sorted, unlike numbers(): the order of the columns is part of what is compared.
    QStringList visibleColumns(TClientForm *form)
    {
        QStringList list;
        for (platform::Field *f : form->Query->visibleFields())
            list << f->name();
        return list;
    }
    support::ProgramFixture m_fixture;
    // Refers into m_fixture, so it has to be declared after it; members are initialised in the
    // order of declaration.
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
    // Becomes null by itself if the form is deleted, so cleanup never touches a dead form.
    QPointer<TClientForm> m_form;
};

void TestClientForm::init()
{
    m_fixture.resetState();
    // The captions live outside the form and would carry over from the test before.
    members::ResetClientColumnCaptions();
    qz::CurrentUserName = QStringLiteral("张三");
    app::installOpeners(); // the command table and the openers, as at start-up
    m_fixture.openDatabase();
    m_presenter.clear();
    // A handler left from an earlier test may hold references to that test's local variables.
    m_presenter.dialogHandler = nullptr;
}

void TestClientForm::cleanup()
{
    if (m_form)
        m_form->close();
    // A deferred delete waits for the event loop, which a test function doesn't enter again.
    // Handling it here lets the form go while its database is still open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_fixture.closeDatabase();
}

void TestClientForm::freshDatabaseGetsSeedRows()
{
    // Nothing was inserted before this, so whatever the layout table holds now was written on the
    // way to the open form.
    TClientForm *form = openForm();
    QCOMPARE(value("SELECT COUNT(*) FROM SYS_CLIENT_FIELD_TABLE"), QStringLiteral("15"));
    // FIELD_ORDER is a slot number with gaps, not a running count: fifteen rows, yet this one sits
    // in slot 27.
    QCOMPARE(value("SELECT FIELD_ORDER FROM SYS_CLIENT_FIELD_TABLE WHERE FIELD_NAME = 'TEXT_NOTE'"), QStringLiteral("27"));
    QCOMPARE(form->LayoutRows().size(), 15);
    QCOMPARE(qz::ClientIdCaption, QStringLiteral("会员编号"));
    // init has reset the captions, so this one must have come from the seeded rows.
    QCOMPARE(members::ClientColumnCaptions().TextFieldCaption[3], QStringLiteral("邮编"));
}

void TestClientForm::gridFollowsLayout()
{
    regions();
    TClientForm *form = openForm();
    QStringList expected;
    for (const members::ClientFieldRow &r : members::DefaultClientFieldRows())
        expected << r.FieldName;
    // These four are no layout rows; they follow the layout columns in this fixed order.
    expected << "CREATE_NAME" << "CREATE_DATE" << "EDIT_NAME" << "EDIT_DATE";
    QCOMPARE(visibleColumns(form), expected);
    // The region name is looked up from the region table.
    QVERIFY(form->Query->locate("CLIENT_RECORD_ID", "M2"));
    QCOMPARE(form->Query->fieldValue("CLIENT_REGION_NAME").toString(), QStringLiteral("上海"));
    QCOMPARE(form->Query->fieldByName("CLIENT_OWE_MONEY")->displayLabel(), QStringLiteral("未付金额"));
    // The region name is not offered for finding, the phone searches the search copy.
    const auto &settings = *form->ColumnSettings;
    // The list is indexed by slot and keeps its gaps: slots 0 and 16 have no field, and the
    // created and edited columns start at 17.
    QCOMPARE(settings.size(), 38);
    QVERIFY(settings.at(0).FieldName.isEmpty());
    QCOMPARE(settings.at(3).FieldName, QStringLiteral("CLIENT_REGION_NAME"));
    QVERIFY(settings.at(3).FindKind.isEmpty());
    QCOMPARE(settings.at(5).FindKind, QStringLiteral("BS"));
    QVERIFY(settings.at(16).FieldName.isEmpty());
    QCOMPARE(settings.at(17).FieldName, QStringLiteral("CREATE_NAME"));
    QCOMPARE(settings.at(23).FieldName, QStringLiteral("CLIENT_PHONE_NEW"));
    // Sort choices: the sortable stored columns in slot order.
    QCOMPARE(form->SortFields, (QStringList{"CLIENT_ID", "CLIENT_NAME", "TEXT_FIELD1", "CLIENT_EMPLOYEE_NAME", "CLIENT_ADD"}));
    // Fifteen layout columns and the four created and edited ones.
    QCOMPARE(form->PrintFields.size(), 19);
}

void TestClientForm::regionSelection_data()
{
    // The condition column is a literal piece of the SQL, double blanks included. An empty one
    // means that the statement must have no WHERE at all.
    QTest::addColumn<QString>("region");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("condition");
    QTest::newRow("root lists all") << "G001" << QStringList{"0001", "0002", "0003"} << "";
    QTest::newRow("leaf: one equality") << "R3" << QStringList{"0003"} << " WHERE  CLIENT_REGION_ID = 'R3'  ORDER BY";
    // A region with children is matched by one equality for itself and one for each region below
    // it, here R1 and R2. The brackets keep the OR together when a find is joined to it by AND.
    QTest::newRow("subtree") << "R1" << QStringList{"0001", "0002"}
                             << " WHERE  (CLIENT_REGION_ID = 'R1' OR  CLIENT_REGION_ID = 'R2')  ORDER BY";
}

void TestClientForm::regionSelection()
{
    QFETCH(QString, region);
    QFETCH(QStringList, expected);
    QFETCH(QString, condition);
    regions();
    TClientForm *form = openForm();
    // The root is the first top item and is taken directly; other regions are searched for by id.
    QTreeWidgetItem *item = region == "G001" ? form->QZTreeView->topLevelItem(0) : node(form, region);
    QVERIFY(item);
    // Making the item current is all the test does; the form has to requery from that alone.
    form->QZTreeView->setCurrentItem(item);
    QCOMPARE(form->SelectedRegionID, region);
    QCOMPARE(numbers(form), expected);
    // The expected piece runs up to ORDER BY, so an extra condition behind the region part would
    // fail too.
    if (!condition.isEmpty())
        QVERIFY2(form->Query->sql().contains(condition), qPrintable(form->Query->sql()));
    else
        QVERIFY(!form->Query->sql().contains("WHERE"));
}

void TestClientForm::findComesBeforeRegion()
{
    regions();
    TClientForm *form = openForm();
    form->QZTreeView->setCurrentItem(node(form, "R1"));
    form->FindCondition = QStringLiteral("(CLIENT_ID = '0002')");
    // The selected region is still R1, but the query has to be built anew with the find in it; for
    // that the remembered region is emptied before each direct call.
    form->QueriedRegionID.clear();
    form->OpenMemberQuery();
    QVERIFY2(form->Query->sql().startsWith("SELECT * FROM QZ_CLIENT_TABLE  WHERE (CLIENT_ID = '0002') AND  (CLIENT_REGION_ID"),
             qPrintable(form->Query->sql()));
    // 0002 lies in R2, below R1, so it passes both the find and the region condition.
    QCOMPARE(numbers(form), QStringList{"0002"});
    // All data again: the region condition stays.
    form->FindCondition.clear();
    form->QueriedRegionID.clear();
    form->OpenMemberQuery();
    // 0003 stays out, which shows that only the find was dropped.
    QCOMPARE(numbers(form), (QStringList{"0001", "0002"}));
}

void TestClientForm::sortQuestion_data()
{
    QTest::addColumn<bool>("oneSortable");
    // Compared to the letter, including the blank that ends the second text.
    QTest::addColumn<QString>("order");
    QTest::newRow("several: asked") << false << " ORDER BY CLIENT_NAME";
    QTest::newRow("one: by number") << true << " ORDER BY CLIENT_ID ";
}

void TestClientForm::sortQuestion()
{
    QFETCH(bool, oneSortable);
    QFETCH(QString, order);
    // Writes the layout rows ahead of the form, so that the UPDATE below has rows to change.
    members::EnsureClientFieldRows();
    if (oneSortable)
        exec("UPDATE SYS_CLIENT_FIELD_TABLE SET FIELD_ORDER_TYPE = '否' WHERE FIELD_NAME <> 'CLIENT_ID'");
    QString caption;
    // Set before the form opens, because the question comes up during opening.
    m_presenter.dialogHandler = [&caption](QDialog *d) {
        caption = d->windowTitle();
        // Index 1 is the second sort choice. The choices begin with CLIENT_ID and CLIENT_NAME, so
        // this sorts by name.
        d->findChild<qz::TRadioGroup *>("RadioGroup1")->setItemIndex(1);
        d->findChild<QPushButton *>("Button1")->click();
        return d->result();
    };
    TClientForm *form = openForm();
    m_presenter.dialogHandler = nullptr;
    // An empty caption means that the handler never ran: with one sortable column there is nothing
    // to ask.
    QCOMPARE(caption, oneSortable ? QString() : QStringLiteral("排序方式选择"));
    QCOMPARE(form->SortOrder, order);
    QVERIFY(form->Query->sql().endsWith(order));
}

void TestClientForm::footerShowsTotals()
{
    region("R1", "G001", "华东", 1);
    member("M1", "R1", "0001", 10.5, 3);
    member("M2", "R1", "0002", 0, 4.25);
    TClientForm *form = openForm();
    // Has the totals worked out now, before they are read.
    form->DBGrid1->RefreshFooters();
    QCOMPARE(qz::GetFooterValue(*form->DBGrid1, "CLIENT_ID"), QStringLiteral("合计:"));
    // The name column counts the members, while the money columns add up: 10.5 + 0 = 10.5 owed and
    // 3 + 4.25 = 7.25 paid.
    QCOMPARE(qz::GetFooterValue(*form->DBGrid1, "CLIENT_NAME"), QStringLiteral("2"));
    QCOMPARE(qz::GetFooterValue(*form->DBGrid1, "CLIENT_OWE_MONEY").toDouble(), 10.5);
    QCOMPARE(qz::GetFooterValue(*form->DBGrid1, "CLIENT_PAY_MONEY").toDouble(), 7.25);
}

void TestClientForm::printHandsTheFields()
{
    region("R1", "G001", "华东", 1);
    member("M1", "R1", "0001");
    TClientForm *form = openForm();
    bool seen = false;
    bool controlsHeld = false;
    QString index, link, caption, table, report;
    int kind = 0;
    bool numberColumn = false;
    reports::TExcelFieldArray excel;
    int masterFields = 0;
    // Copies the dialog's settings into locals while it is open, so the checks further down don't
    // depend on the dialog still existing.
    m_presenter.dialogHandler = [&](QDialog *d) {
        auto *print = qobject_cast<TSelectPrintTableForm *>(d);
        if (!print)
            return int(QDialog::Rejected);
        seen = true;
        // Can only be seen from inside the dialog: the query's controls are off while it runs and
        // must be on again after the click returns, although the dialog was rejected.
        controlsHeld = form->Query->controlsDisabled();
        index = print->PrintIndex;
        kind = print->TemplateKind;
        link = print->MasterDataSetLink;
        caption = print->TemplateCaption;
        table = print->TemplateTable;
        numberColumn = print->ExcelNumberColumn;
        excel = print->ExcelFields;
        masterFields = int(print->MasterPrintFields.size());
        // Without this object the report name stays empty and the last check fails instead of a
        // null pointer being followed.
        if (print->QZExcel)
            report = print->QZExcel->ReportName;
        return int(QDialog::Rejected);
    };
    form->button_printClick();
    m_presenter.dialogHandler = nullptr;
    QVERIFY(seen);
    QVERIFY(controlsHeld);
    QVERIFY(!form->Query->controlsDisabled());
    QCOMPARE(index, QStringLiteral("ClientFormMaster"));
    QCOMPARE(kind, 1);
    QCOMPARE(link, QStringLiteral("M,ClientForm.Query"));
    QCOMPARE(caption, QStringLiteral("设置会员资料报表(单表报表模版)"));
    QVERIFY(table.isEmpty());
    QVERIFY(numberColumn);
    QCOMPARE(excel.size(), 38);
    QCOMPARE(excel.at(0).FieldName, QStringLiteral("CLIENT_ID"));
    QCOMPARE(excel.at(0).Caption, QStringLiteral("会员编号"));
    // Entries are packed here, without the gaps of the slot list: 0 to 14 are the layout columns,
    // 15 to 18 the created and edited ones, and from 19 on the 38 entries are blank.
    QCOMPARE(excel.at(15).FieldName, QStringLiteral("CREATE_NAME"));
    QVERIFY(excel.at(19).FieldName.isEmpty());
    QCOMPARE(masterFields, 19);
    QCOMPARE(report, QStringLiteral("会员资料"));
}

void TestClientForm::owingMembersArePaleRed_data()
{
    QTest::addColumn<double>("owe");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<bool>("pale");
    // The smallest debt counts. Zero and a negative amount, a credit, leave the cell as it was.
    QTest::newRow("owes a cent") << 0.01 << false << true;
    QTest::newRow("owes a cent, selected") << 0.01 << true << true;
    QTest::newRow("owes nothing") << 0.0 << false << false;
    QTest::newRow("credit") << -5.0 << false << false;
}

void TestClientForm::owingMembersArePaleRed()
{
    QFETCH(double, owe);
    QFETCH(bool, selected);
    QFETCH(bool, pale);
    region("R1", "G001", "华东", 1);
    member("M1", "R1", "0001", owe);
    TClientForm *form = openForm();
    // The cell is made by hand and passed to the handler, so no painting is needed to see the
    // colours.
    platform::DataGrid::Cell cell;
    cell.row = 0;
    cell.field = form->Query->fieldByName("CLIENT_NAME");
    cell.selected = selected;
    // A selected cell arrives with the highlight colour, an unselected one with an invalid colour,
    // which stands for no background set.
    cell.background = selected ? form->palette().color(QPalette::Highlight) : QColor();
    const QColor background = cell.background;
    form->DBGrid1ApplyCellAttr(cell.field, cell);
    const QColor paleRed(255, 215, 215);
    // The mark must stay visible in both states: an unselected cell gets the pale red as
    // background, while a selected one keeps its highlight and gets it as text colour.
    if (!pale) {
        QCOMPARE(cell.background, background);
        QVERIFY(cell.foreground != paleRed);
    } else if (selected) {
        QCOMPARE(cell.background, background);
        QCOMPARE(cell.foreground, paleRed);
    } else {
        QCOMPARE(cell.background, paleRed);
    }
}

// The class with Q_OBJECT is declared in a source file, so its generated meta-object code has to
// be included here at the end.
QTEST_MAIN(TestClientForm)
#include "tst_clientform.moc"

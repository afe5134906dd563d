// The catalogue rules shared by both item kinds: the texts each kind fixes,
// the subtree condition of a type, the delete checks of a type, the
// attachment cascade of an item, the stock values, and the checks and
// generated values a record query applies with the kind's descriptors.

#include "core/Globals.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/data/Errors.h"
#include "platform/ui/DialogPresenter.h"
#include "products/CatalogueRules.h"
#include "products/ItemKind.h"
#include "shell/ProgramDatabase.h"
#include "support/ProgramFixture.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

using support::exec;

using products::ItemKind;

// Checks each catalogue rule against a real database, mostly once per item kind. The data rows
// carry a flag that kindOf turns into a descriptor, and the helpers build their SQL from the table
// and column names in it, so one test body serves both kinds. Qt Test calls init before and
// cleanup after each data row, so every row starts from a reset fixture and a newly opened
// database. The tests of generated values go through itemQuery or typeQuery, which leave their
// field and insert arrays in members; the order test later changes the insert array to steer the
// next append.
class TestCatalogue : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void kindTexts_data();
    void kindTexts();
    void subtreeCondition_data();
    void subtreeCondition();
    void typeDeleteRefusal_data();
    void typeDeleteRefusal();
    void attachmentCascade_data();
    void attachmentCascade();
    void stockValue_data();
    void stockValue();
    void itemNameUniqueOverAllTypes_data();
    void itemNameUniqueOverAllTypes();
    void typeOrderGeneratedAndUniqueAmongSiblings_data();
    void typeOrderGeneratedAndUniqueAmongSiblings();

private:
    QString value(const QString &sql, const QVariantList &params = {})
    {
        QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
        q.prepare(sql);
        for (const auto &p : params)
            q.addBindValue(p);
        return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
    static const ItemKind &kindOf(bool product) { return product ? products::productKind() : products::adjunctKind(); }
    // The default name matters: types added without a name are all called "T", and the order test
    // counts on that when it shows that siblings may share a name. A parent of G001 puts the type
    // directly under the root.
    void addType(const ItemKind &k, const QString &id, const QString &parent, int order, const QString &name = "T")
    {
        exec(QStringLiteral("INSERT INTO %1 (%2, PRIOR_ID, %3, ORDER_ID) VALUES (?, ?, ?, ?)")
                 .arg(k.typeTable, k.typeIdColumn, k.typeNameColumn),
             {id, parent, name, order});
    }
    // Nothing here asks for the type to exist. The subtree test uses this to put an item under T9,
    // and the name test to put one under T1 without adding either type.
    void addItem(const ItemKind &k, const QString &id, const QString &type, const QString &name)
    {
        exec(QStringLiteral("INSERT INTO %1 (%2, %3, %4) VALUES (?, ?, ?)")
                 .arg(k.masterTable, k.recordIdColumn, k.typeIdColumn, k.nameColumn),
             {id, type, name});
    }
    // A record query set up over a table as the windows set it up.
    std::unique_ptr<TQZQuery> itemQuery(const ItemKind &k)
    {
        auto q = std::make_unique<TQZQuery>();
        q->setConnectionName(shell::kDatabaseName);
        q->setCachedUpdates(true);
        q->SetTableName(k.masterTable);
        auto *update = new platform::UpdateSql(q.get());
        products::SetupItemUpdateSql(k, update);
        q->setUpdateObject(update);
        // The list is kept in a member and changed before SetFieldsData hands it to the query, so
        // the query is set up with the relaxed rule from the start.
        m_fields = products::CatalogueFields(k);
        // The lookup column is required on save; the test fills the plain columns only.
        products::SetFieldVisible(m_fields, k.typeNameColumn, true);
        (*m_fields)[0].Required = false;
        q->SetFieldsData(m_fields);
        // The second argument is the text shown for a repeated name; itemNameUniqueOverAllTypes
        // expects exactly this text from the presenter.
        q->SetCheckData(products::ItemChecks(k, k.duplicateName));
        m_inserts = qz::newInsertDataArray();
        products::FillItemInsertData(k, *m_inserts);
        q->SetInsertData(m_inserts);
        return q;
    }
    // Differs from itemQuery in that no field rule is relaxed, so a test has to fill the required
    // type fields itself before it posts.
    std::unique_ptr<TQZQuery> typeQuery(const ItemKind &k)
    {
        auto q = std::make_unique<TQZQuery>();
        q->setConnectionName(shell::kDatabaseName);
        q->setCachedUpdates(true);
        q->SetTableName(k.typeTable);
        auto *update = new platform::UpdateSql(q.get());
        products::SetupTypeUpdateSql(k, update);
        q->setUpdateObject(update);
        m_fields = products::TypeFields(k);
        q->SetFieldsData(m_fields);
        q->SetCheckData(products::TypeChecks(k));
        // The array stays reachable through the member because the order test calls
        // SetTypeOrderParent on it after the query is built. The next AppendData has to see that
        // change, so the query and the member must go on sharing one array.
        m_inserts = qz::newInsertDataArray();
        products::FillTypeInsertData(k, *m_inserts);
        q->SetInsertData(m_inserts);
        return q;
    }

    support::ProgramFixture m_fixture;
    // A reference into m_fixture, so m_fixture must stay declared above it: members are
    // initialised in the order of declaration.
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
    qz::TFieldsDataArrayPtr m_fields;
    qz::TInsertDataArrayPtr m_inserts;
};

void TestCatalogue::init()
{
    m_fixture.resetState();
    m_fixture.openDatabase();
    m_presenter.clear();
    // The name test reads this back from CREATE_NAME of an appended record.
    qz::CurrentUserName = QStringLiteral("操作员");
    qz::ServerDate = QStringLiteral("2026-03-04");
}

void TestCatalogue::cleanup()
{
    m_fixture.closeDatabase();
}

// The texts are compared by position, so their order must match the list of descriptor members
// built in kindTexts. A new text has to be added at the same place in both rows and in that list.
void TestCatalogue::kindTexts_data()
{
    QTest::addColumn<bool>("product");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("product") << true
                             << QStringList{"BOM_ENDPRODUCT_TABLE", "ENDPRODUCT_STORE_NUMBER", "产品类别",
                                            "产品资料录入编辑窗口", "产品类别只能有四级",
                                            "请先删除该产品类别的下级产品类别",
                                            "必须先在“基本数据录入编辑”菜单下打开“产品类别录入编辑”窗口输入产品类别资料",
                                            "没有产品纪录，不能显示成本价格", "产品入库资料管理",
                                            "SYS_ENDPRODUCT_NAME_TABLE"};
    QTest::newRow("accessory") << false
                               << QStringList{"QZ_ENDPRODUCT_ADJUNCT_TABLE", "ADJUNCT_STORE_NUMBER", "配件类别",
                                              "配件资料录入编辑窗口", "配件类别只能有四级",
                                              "请先删除该配件类别的下级配件类别",
                                              "必须先在“基本数据录入编辑”菜单下打开“配件类别录入编辑”窗口输入配件类别资料",
                                              "没有配件纪录，不能显示成本价格", "配件入库资料管理",
                                              "SYS_ADJUNCT_NAME_TABLE"};
}

void TestCatalogue::kindTexts()
{
    QFETCH(bool, product);
    QFETCH(QStringList, texts);
    const ItemKind &k = kindOf(product);
    QCOMPARE((QStringList{k.masterTable, k.storeColumn, k.rootCaption, k.catalogueCaption, k.depthLimit,
                          k.typeHasChildren, k.noTypesYet, k.noItemCostPrice, k.stockInProgram,
                          k.catalogueGridTable}),
             texts);
}

// An empty expected text means no restriction, which both the root G001 and an empty id give. A
// type without children gives one bare comparison; several ids are joined by OR inside
// parentheses, so the text can be combined with a further AND without changing its meaning.
void TestCatalogue::subtreeCondition_data()
{
    QTest::addColumn<bool>("product");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("expected");
    QTest::newRow("root") << true << "G001" << "";
    QTest::newRow("none") << true << "" << "";
    QTest::newRow("leaf") << true << "T3" << " ENDPRODUCT_TYPE_ID = 'T3' ";
    // The ids come depth first: T1, its child T2, then T3 below T2, and only then T4, the second
    // child of T1. Any other order selects the same items but fails the text comparison.
    QTest::newRow("subtree") << true << "T1"
                             << " (ENDPRODUCT_TYPE_ID = 'T1' OR ENDPRODUCT_TYPE_ID = 'T2' OR ENDPRODUCT_TYPE_ID = "
                                "'T3' OR ENDPRODUCT_TYPE_ID = 'T4') ";
    QTest::newRow("accessory") << false << "T2" << " (ADJUNCT_TYPE_ID = 'T2' OR ADJUNCT_TYPE_ID = 'T3') ";
}

void TestCatalogue::subtreeCondition()
{
    QFETCH(bool, product);
    QFETCH(QString, type);
    QFETCH(QString, expected);
    const ItemKind &k = kindOf(product);
    // The tree is T1 with the children T2 and T4, and T3 below T2. It is built before the
    // condition is asked for, since the descendants are found from these rows.
    addType(k, "T1", "G001", 1);
    addType(k, "T2", "T1", 1);
    addType(k, "T3", "T2", 1);
    addType(k, "T4", "T1", 2);
    QCOMPARE(products::TypeSubtreeCondition(k, type), expected);
    // The condition selects exactly the subtree's items.
    if (!expected.isEmpty()) {
        // T3 lies in each subtree that has a condition in the data, so C1 is counted in all of
        // them. C2 belongs to T9, outside the tree, and must be left out, which makes the count 1.
        addItem(k, "C1", "T3", "a");
        addItem(k, "C2", "T9", "b");
        QCOMPARE(value("SELECT COUNT(*) FROM " + k.masterTable + " WHERE " + expected), QStringLiteral("1"));
    }
}

// The use column picks the table that gets a row with type T1, and an empty message means the type
// may be deleted. Items and sales block the delete with a text of their own for each kind; a type
// found only in stock-in records is not blocked.
void TestCatalogue::typeDeleteRefusal_data()
{
    QTest::addColumn<bool>("product");
    QTest::addColumn<QString>("use");
    QTest::addColumn<QString>("message");
    QTest::newRow("product unused") << true << "" << "";
    QTest::newRow("product items") << true << "item" << "产品数据库中有该产品类别的产品记录，该产品类别不能删除";
    QTest::newRow("product sales") << true << "sale" << "会员购买产品数据库中有该产品类别的产品记录，该产品类别不能删除";
    QTest::newRow("product stock-in only") << true << "stockin" << "";
    QTest::newRow("accessory items") << false << "item" << "有该配件类别下的配件资料,不能删除该配件类别";
    QTest::newRow("accessory sales") << false << "sale" << "客户购买的产品有该配件类别下的配件资料,不能删除该配件类别";
    QTest::newRow("accessory stock-in only") << false << "stockin" << "";
}

void TestCatalogue::typeDeleteRefusal()
{
    QFETCH(bool, product);
    QFETCH(QString, use);
    QFETCH(QString, message);
    const ItemKind &k = kindOf(product);
    addType(k, "T1", "G001", 1);
    // At most one table is filled per data row, so a refusal can be traced to a single cause. The
    // accessory sales row also needs ADJUNCT_ORDER, hence the two statements; the chosen one is no
    // longer a literal, so it goes through QString::fromUtf8 and not QStringLiteral.
    if (use == "item")
        addItem(k, "C1", "T1", "x");
    else if (use == "sale")
        exec(QString::fromUtf8(product ? "INSERT INTO %1 (SELL_RECORD_ID, %2) VALUES ('S1', 'T1')"
                                        : "INSERT INTO %1 (SELL_RECORD_ID, ADJUNCT_ORDER, %2) VALUES ('S1', 1, 'T1')").arg(k.salesTable, k.typeIdColumn));
    else if (use == "stockin")
        exec(QStringLiteral("INSERT INTO %1 (INTO_RECORD_ID, %2) VALUES ('I1', 'T1')").arg(k.stockInTable, k.typeIdColumn));
    QCOMPARE(products::TypeDeleteRefusal(k, "T1"), message);
    // A quote in the id is a value, not SQL.
    QCOMPARE(products::TypeDeleteRefusal(k, "x' OR '1'='1"), QString());
}

void TestCatalogue::attachmentCascade_data()
{
    QTest::addColumn<bool>("product");
    QTest::newRow("product") << true;
    QTest::newRow("accessory") << false;
}

// Runs the cascade twice on one database: for C1, where it succeeds, and for C9, where a trigger
// makes the picture delete fail. F9 is left over from the first part and counted again in the
// second.
void TestCatalogue::attachmentCascade()
{
    QFETCH(bool, product);
    const ItemKind &k = kindOf(product);
    qz::DataRootPath = m_fixture.root->path();
    QDir().mkpath(products::AttachmentFolder());
    // QVERIFY returns from the lambda only. If a file can't be opened the test is marked as
    // failed, but the code after the call still runs.
    auto touch = [](const QString &name) {
        QFile f(products::AttachmentFolder() + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    };
    // The files are named after the record ids inserted below, which is how a row and its file
    // belong together.
    for (const char *f : {"F1", "F2", "P1", "F9"})
        touch(QLatin1String(f));
    const QString fileIns = QStringLiteral("INSERT INTO %1 (FILE_RECORD_ID, %2, FILE_TITLE_NAME) VALUES (?, ?, ?)")
                                .arg(k.fileTable, k.recordIdColumn);
    exec(fileIns, {"F1", "C1", "说明书"});
    exec(fileIns, {"F2", "C1", QVariant()}); // no title: its file stays
    exec(fileIns, {"F9", "C9", "其它"});
    exec(QStringLiteral("INSERT INTO %1 (PICTURE_RECORD_ID, %2, PICTURE_TITLE_NAME) VALUES ('P1', 'C1', '图')")
             .arg(k.pictureTable, k.recordIdColumn));

    QVERIFY(products::DeleteItemAttachments(k, "C1"));
    QCOMPARE(value("SELECT COUNT(*) FROM " + k.fileTable + " WHERE " + k.recordIdColumn + " = 'C1'"), "0");
    QCOMPARE(value("SELECT COUNT(*) FROM " + k.pictureTable), "0");
    // The one row left is F9 of the other item. The row F2 is gone although its file stays on
    // disk.
    QCOMPARE(value("SELECT COUNT(*) FROM " + k.fileTable), "1");
    QVERIFY(!QFile::exists(products::AttachmentFolder() + "F1"));
    QVERIFY(!QFile::exists(products::AttachmentFolder() + "P1"));
    QVERIFY(QFile::exists(products::AttachmentFolder() + "F2"));
    QVERIFY(QFile::exists(products::AttachmentFolder() + "F9"));

    // A failed row delete keeps rows and files and says so.
    exec(fileIns, {"F9b", "C9", "其它"});
    touch("F9b");
    exec(QStringLiteral("INSERT INTO %1 (PICTURE_RECORD_ID, %2, PICTURE_TITLE_NAME) VALUES ('P9', 'C9', '图')")
             .arg(k.pictureTable, k.recordIdColumn));
    // The trigger guards the picture table alone, yet the file rows of C9 have to survive as well.
    // The count of 2 further down is F9 from the first part plus F9b.
    exec(QStringLiteral("CREATE TRIGGER NO_DEL BEFORE DELETE ON %1 BEGIN SELECT RAISE(ABORT, 'no'); END")
             .arg(k.pictureTable));
    m_presenter.clear();
    QVERIFY(!products::DeleteItemAttachments(k, "C9"));
    QCOMPARE(m_presenter.texts(), QStringList{k.pictureRowsDeleteFailed});
    QCOMPARE(value("SELECT COUNT(*) FROM " + k.fileTable + " WHERE " + k.recordIdColumn + " = 'C9'"), "2");
    QVERIFY(QFile::exists(products::AttachmentFolder() + "F9b"));
}

// 3 times 1.111 is 3.333, shown as 3.33 with two decimals. A zero price gives 0.00, while an empty
// price or stock gives an empty text, so an item without a price can be told from one that costs
// nothing.
void TestCatalogue::stockValue_data()
{
    QTest::addColumn<QString>("stock");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("expected");
    QTest::newRow("rounded") << "3" << "1.111" << "3.33";
    QTest::newRow("zero price") << "5" << "0" << "0.00";
    QTest::newRow("empty price") << "5" << "" << "";
    QTest::newRow("empty stock") << "" << "2" << "";
}

void TestCatalogue::stockValue()
{
    QFETCH(QString, stock);
    QFETCH(QString, price);
    QFETCH(QString, expected);
    QCOMPARE(products::StockValueText(stock, price), expected);
}

void TestCatalogue::itemNameUniqueOverAllTypes_data()
{
    QTest::addColumn<bool>("product");
    QTest::newRow("product") << true;
    QTest::newRow("accessory") << false;
}

void TestCatalogue::itemNameUniqueOverAllTypes()
{
    QFETCH(bool, product);
    const ItemKind &k = kindOf(product);
    addItem(k, "C0", "T1", "甲");
    auto q = itemQuery(k);
    q->OpenData();
    // Appending already fills the generated values, so they can be read before anything is posted.
    // The record id is the letter C followed by twelve more characters.
    q->AppendData();
    QVERIFY(q->fieldByName(k.recordIdColumn)->text().startsWith('C'));
    QCOMPARE(q->fieldByName(k.recordIdColumn)->text().size(), 13);
    QCOMPARE(q->fieldByName("CREATE_NAME")->text(), QStringLiteral("操作员"));
    q->fieldByName(k.typeIdColumn)->setText("T2"); // another type
    q->fieldByName(k.nameColumn)->setText("甲");
    // The refusal shows its message and throws Abort, but the new record stays open for editing.
    // That is why the name can be corrected below and the same record posted again.
    QVERIFY_THROWS_EXCEPTION(platform::Abort, q->PostData());
    QCOMPARE(m_presenter.texts(), QStringList{k.duplicateName});
    q->fieldByName(k.nameColumn)->setText("乙");
    q->fieldByName("COST_PRICE")->setText("2.5");
    q->PostData();
    // Read by a separate statement, so it shows that PostData wrote the record to the table
    // although the query uses cached updates.
    QCOMPARE(value("SELECT COST_PRICE FROM " + k.masterTable + " WHERE " + k.nameColumn + " = '乙'"), "2.5");
}

void TestCatalogue::typeOrderGeneratedAndUniqueAmongSiblings_data()
{
    QTest::addColumn<bool>("product");
    QTest::newRow("product") << true;
    QTest::newRow("accessory") << false;
}

void TestCatalogue::typeOrderGeneratedAndUniqueAmongSiblings()
{
    QFETCH(bool, product);
    const ItemKind &k = kindOf(product);
    addType(k, "A1", "G001", 1);
    // With the orders 1 and 3 taken, filling the gap would give 2 and counting the siblings would
    // give 3. The expected 4 can only come from the largest order plus 1.
    addType(k, "A3", "G001", 3); // a gap left by a deletion
    auto q = typeQuery(k);
    q->OpenData();

    // The first child of a parent without children gets 1.
    products::SetTypeOrderParent(*m_inserts, "A1");
    q->AppendData();
    QCOMPARE(q->fieldByName("ORDER_ID")->text(), QStringLiteral("1"));
    QCOMPARE(q->fieldByName(k.typeIdColumn)->text().size(), 12);
    // Drops the first new record, so the next append generates its order again for the parent set
    // below.
    q->CancelData();

    // Under the root: the largest sibling plus 1.
    products::SetTypeOrderParent(*m_inserts, "G001");
    q->AppendData();
    QCOMPARE(q->fieldByName("ORDER_ID")->text(), QStringLiteral("4"));
    q->fieldByName("PRIOR_ID")->setText("G001");
    q->fieldByName(k.typeNameColumn)->setText("T"); // same name as a sibling: allowed
    // Order 3 belongs to A3 under the same parent, so the post must be refused. Going back to 4
    // makes the same record acceptable.
    q->fieldByName("ORDER_ID")->setText("3");
    QVERIFY_THROWS_EXCEPTION(platform::Abort, q->PostData());
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("序号重复")});
    q->fieldByName("ORDER_ID")->setText("4");
    q->PostData();
    // The three rows are A1, A3 and the new type, all named "T".
    QCOMPARE(value("SELECT COUNT(*) FROM " + k.typeTable + " WHERE PRIOR_ID = 'G001' AND " + k.typeNameColumn +
                   " = 'T'"),
             "3");
}

// The Q_OBJECT class is declared in this source file, so the moc file has to be included here;
// without it the class's meta-object code would be missing when linking.
QTEST_MAIN(TestCatalogue)
#include "tst_catalogue.moc"

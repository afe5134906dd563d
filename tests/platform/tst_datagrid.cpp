// The data grid: columns from the fields, the current row following the
// data set both ways, rows read only as far as they are shown, footers
// aligned with their columns, and the drawing hooks.

#include "platform/data/Database.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/data/Transaction.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DialogPresenter.h"
#include "support/TempDataRoot.h"

#include <QHeaderView>
#include <QProxyStyle>
#include <QScrollBar>
#include <QSqlQuery>
#include <QStyleFactory>
#include <QtTest>

#include <memory>

using namespace platform;

namespace {

// Goods with a code, a name and a price.
struct Goods {
    DataSet ds;
    DataSource source{&ds};

    explicit Goods(int rows = 30)
    {
        ds.addField(QStringLiteral("CODE"), FieldType::String, 6);
        ds.addField(QStringLiteral("NAME"), FieldType::String, 20)->setDisplayLabel(QStringLiteral("名称"));
        ds.addField(QStringLiteral("PRICE"), FieldType::Float);
        ds.addField(QStringLiteral("HIDDEN"), FieldType::String, 4)->setVisible(false);
        ds.open();
        for (int i = 0; i < rows; ++i) {
            ds.append();
            ds.fieldByName("CODE")->setText(QStringLiteral("G%1").arg(i, 3, 10, QLatin1Char('0')));
            ds.fieldByName("NAME")->setText(QStringLiteral("商品%1").arg(i));
            ds.fieldByName("PRICE")->setValue(0.1 * (i + 1));
            ds.post();
        }
        ds.first();
    }
};

// The footer cell of each shown column starts and ends where its header section does.
void checkFooterAligned(DataGrid &grid)
{
    QHeaderView *header = grid.horizontalHeader();
    for (int c = 0; c < grid.columnCount(); ++c) {
        if (grid.isColumnHidden(c))
            continue;
        const QRect cell = grid.footerCellRect(c);
        const QPoint headerLeft = header->mapTo(&grid, QPoint(header->sectionViewportPosition(c), 0));
        QCOMPARE(cell.left(), headerLeft.x());
        QCOMPARE(cell.width(), header->sectionSize(c));
        QVERIFY(cell.top() >= grid.viewport()->geometry().bottom());
    }
}

} // namespace

class TestDataGrid : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void columnsFromVisibleFields();
    void reopeningTheSameColumnsKeepsTheHeader();
    void onlyChangedCaptionsAreAnnounced();
    void reopeningKeepsTheRowsAndTheSelection();
    void currentRowFollowsDataSetAndBack();
    void refusedMoveKeepsGridOnRecord();
    void readsOnlyTheRowsShown();
    void footerValuesAndHook();
    void footerStaysAlignedWhenColumnsResizeMoveAndScroll();
    void drawingHooksAndFillerRows();
    void textCellsLookAsTheStyleDrawsThem();

private:
    std::unique_ptr<TempDataRoot> m_root;
};

void TestDataGrid::initTestCase()
{
    m_root = std::make_unique<TempDataRoot>();
    QString error;
    QVERIFY2(Database::open(QStringLiteral("QZCardDatabase"), m_root->dataFolder(), QStringLiteral("qzcard.sqlite"), &error),
             qPrintable(error));
}

void TestDataGrid::cleanupTestCase()
{
    Database::close(QStringLiteral("QZCardDatabase"));
    m_root.reset();
}

void TestDataGrid::columnsFromVisibleFields()
{
    Goods g(3);
    g.ds.fieldByName("PRICE")->setDisplayWidth(8);
    DataGrid grid;
    grid.setDataSource(&g.source);
    QCOMPARE(grid.columnCount(), 3);
    QCOMPARE(grid.columnField(0)->name(), QStringLiteral("CODE"));
    QCOMPARE(grid.columnTitle(1), QStringLiteral("名称"));
    QCOMPARE(grid.dataModel()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("名称"));
    QCOMPARE(grid.columnWidth(2), grid.widthForChars(8));
    QCOMPARE(grid.columnWidth(0), grid.widthForChars(6));
    QCOMPARE(grid.dataModel()->index(2, 2).data().toString(), QStringLiteral("0.3"));

    g.ds.fieldByName("HIDDEN")->setVisible(true);
    g.ds.fieldByName("PRICE")->setIndex(0);
    QCOMPARE(grid.columnCount(), 4);
    QCOMPARE(grid.columnField(0)->name(), QStringLiteral("PRICE"));
    grid.setColumnTitle(0, QStringLiteral("单价"));
    QCOMPARE(grid.columnTitle(0), QStringLiteral("单价"));
    grid.setColumnVisible(1, false);
    g.ds.fieldByName("NAME")->setDisplayLabel(QStringLiteral("品名")); // rebuilds the columns
    QVERIFY(grid.isColumnHidden(grid.columnOf(QStringLiteral("CODE"))));
    QCOMPARE(grid.columnTitle(grid.columnOf(QStringLiteral("NAME"))), QStringLiteral("品名"));
    g.ds.close();
    QCOMPARE(grid.columnCount(), 0);
}

// Closing and opening again with the same columns (as a list reopened for
// another condition) renews the rows but not the header's sections; a
// closed data set still has no columns, and the header follows once the
// event loop runs.
void TestDataGrid::reopeningTheSameColumnsKeepsTheHeader()
{
    Goods g(3);
    DataGrid grid;
    grid.setDataSource(&g.source);
    grid.setColumnTitle(1, QStringLiteral("品名"));
    QSignalSpy resets(grid.dataModel(), &QAbstractItemModel::modelReset);

    g.ds.close();
    QCOMPARE(grid.columnCount(), 0);
    QCOMPARE(grid.columnOf(QStringLiteral("NAME")), -1);
    QVERIFY(!grid.columnField(0));
    g.ds.open();
    QCOMPARE(resets.count(), 0);
    QCOMPARE(grid.columnCount(), 3);
    QCOMPARE(grid.horizontalHeader()->count(), 3);
    QCOMPARE(grid.columnField(2), g.ds.fieldByName("PRICE"));
    QCOMPARE(grid.columnTitle(1), QStringLiteral("品名"));
    QCOMPARE(grid.dataModel()->rowCount(), 0);
    g.ds.append();
    g.ds.fieldByName("CODE")->setText(QStringLiteral("N1"));
    g.ds.post();
    QCOMPARE(grid.dataModel()->rowCount(), 1);
    QCOMPARE(grid.dataModel()->index(0, 0).data().toString(), QStringLiteral("N1"));

    g.ds.close();
    QCoreApplication::processEvents();
    QCOMPARE(grid.horizontalHeader()->count(), 0);
    QCOMPARE(resets.count(), 1);

    // Other columns: rebuilt.
    g.ds.fieldByName("HIDDEN")->setVisible(true);
    g.ds.open();
    QCOMPARE(grid.columnCount(), 4);
    QCOMPARE(grid.horizontalHeader()->count(), 4);
    QCOMPARE(grid.columnField(3), g.ds.fieldByName("HIDDEN"));
    QCOMPARE(resets.count(), 2);
}

// The header measures every caption again when told that one changed:
// closing and reopening with the same captions tells it nothing, a caption
// that did change is announced alone.
void TestDataGrid::onlyChangedCaptionsAreAnnounced()
{
    Goods g(3);
    DataGrid grid;
    grid.setDataSource(&g.source);
    grid.setColumnTitle(1, QStringLiteral("品名"));
    QSignalSpy announced(grid.dataModel(), &QAbstractItemModel::headerDataChanged);

    g.ds.close();
    g.ds.open();
    QCOMPARE(announced.count(), 0);
    QCOMPARE(grid.dataModel()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("品名"));

    g.ds.close();
    g.ds.fieldByName("PRICE")->setDisplayLabel(QStringLiteral("单价"));
    g.ds.open();
    QCOMPARE(announced.count(), 1);
    QCOMPARE(announced.at(0).at(1).toInt(), 2);
    QCOMPARE(announced.at(0).at(2).toInt(), 2);
    QCOMPARE(grid.dataModel()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("单价"));

    g.ds.fieldByName("CODE")->setDisplayLabel(QStringLiteral("编号"));
    QCOMPARE(announced.count(), 2);
    QCOMPARE(grid.dataModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("编号"));
    grid.setColumnTitle(1, QStringLiteral("名称"));
    QCOMPARE(announced.count(), 3);
    g.ds.close();
    g.ds.open();
    QCOMPARE(announced.count(), 3);
}

// Closing keeps the rows, and the selection with them, for a reopening
// before the event loop runs: as many rows again announce no change of
// rows and keep the current row, fewer remove only the surplus; a list left
// closed is emptied once the event loop runs.
void TestDataGrid::reopeningKeepsTheRowsAndTheSelection()
{
    QSqlQuery setup(Database::connection(QStringLiteral("QZCardDatabase")));
    QVERIFY(setup.exec(QStringLiteral("CREATE TABLE REOPEN_ROWS (N INTEGER PRIMARY KEY, NAME VARCHAR(20))")));
    for (int i = 0; i < 10; ++i)
        QVERIFY(setup.exec(QStringLiteral("INSERT INTO REOPEN_ROWS VALUES (%1, '行%1')").arg(i)));
    Query q;
    q.setSql(QStringLiteral("SELECT * FROM REOPEN_ROWS WHERE N < :LIMIT ORDER BY N"));
    q.setParam(QStringLiteral("LIMIT"), 100);
    DataSource source(&q);
    DataGrid grid;
    grid.resize(300, 400);
    grid.setDataSource(&source);
    q.open();
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QAbstractItemModel *model = grid.dataModel();
    QCOMPARE(model->rowCount(), 10);
    QCOMPARE(grid.currentIndex().row(), 0);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy current(grid.selectionModel(), &QItemSelectionModel::currentChanged);

    q.close();
    QCOMPARE(grid.columnCount(), 0);
    QVERIFY(!model->index(3, 1).data().isValid());
    QVERIFY(!grid.grab().isNull()); // drawn while closed: empty cells
    q.open();
    QCOMPARE(removed.count() + inserted.count() + resets.count() + current.count(), 0);
    QCOMPARE(grid.currentIndex().row(), 0);
    QVERIFY(grid.selectionModel()->isRowSelected(0, QModelIndex()));
    QCOMPARE(model->index(3, 1).data().toString(), QStringLiteral("行3"));

    q.close();
    q.setParam(QStringLiteral("LIMIT"), 4);
    q.open();
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(1).toInt(), 4);
    QCOMPARE(removed.at(0).at(2).toInt(), 9);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(model->rowCount(), 4);
    QCOMPARE(grid.currentIndex().row(), 0);

    q.close();
    QCOMPARE(model->rowCount(), 4);
    QCoreApplication::processEvents();
    QCOMPARE(model->rowCount(), 0);
    QVERIFY(!grid.currentIndex().isValid());
    QCOMPARE(resets.count(), 1);
}

void TestDataGrid::currentRowFollowsDataSetAndBack()
{
    Goods g;
    DataGrid grid;
    grid.resize(400, 300);
    grid.setDataSource(&g.source);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QCOMPARE(grid.currentIndex().row(), 0);

    g.ds.moveTo(12);
    QCOMPARE(grid.currentIndex().row(), 12);
    QVERIFY(grid.selectionModel()->isRowSelected(12, QModelIndex()));

    g.ds.first();
    const QRect row3 = grid.visualRect(grid.dataModel()->index(3, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, row3.center());
    QCOMPARE(g.ds.currentRow(), 3);
    QCOMPARE(g.ds.fieldByName("CODE")->text(), QStringLiteral("G003"));
    QTest::keyClick(&grid, Qt::Key_Down);
    QCOMPARE(g.ds.currentRow(), 4);

    // A new record shows as the current row; cancelling it goes back.
    g.ds.insert();
    QCOMPARE(grid.dataModel()->rowCount(), 31);
    QCOMPARE(grid.currentIndex().row(), 4);
    g.ds.cancel();
    QCOMPARE(grid.dataModel()->rowCount(), 30);
    QCOMPARE(grid.currentIndex().row(), 4);
    g.ds.deleteRecord();
    QCOMPARE(grid.dataModel()->rowCount(), 29);
    QCOMPARE(grid.dataModel()->index(4, 0).data().toString(), QStringLiteral("G005"));
}

void TestDataGrid::refusedMoveKeepsGridOnRecord()
{
    Goods g;
    g.ds.events().beforeScroll = [](DataSet &) { throw Abort(); };
    int handled = 0;
    setErrorHandler([&](const std::exception &e) {
        QVERIFY(isAbort(e));
        ++handled;
    });
    DataGrid grid;
    grid.resize(400, 300);
    grid.setDataSource(&g.source);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const QRect row5 = grid.visualRect(grid.dataModel()->index(5, 0));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, row5.center());
    setErrorHandler({});
    QCOMPARE(handled, 1);
    QCOMPARE(g.ds.currentRow(), 0);
    QTRY_COMPARE(grid.currentIndex().row(), 0);
}

void TestDataGrid::readsOnlyTheRowsShown()
{
    QSqlQuery setup(Database::connection(QStringLiteral("QZCardDatabase")));
    QVERIFY(setup.exec(QStringLiteral("CREATE TABLE LIST_ROWS (N INTEGER PRIMARY KEY, NAME VARCHAR(20))")));
    {
        Transaction t;
        for (int i = 0; i < 1000; ++i)
            QVERIFY(setup.exec(QStringLiteral("INSERT INTO LIST_ROWS VALUES (%1, '行%1')").arg(i)));
        t.commit();
    }
    Query q;
    q.setFetchBlockSize(20);
    q.setSql(QStringLiteral("SELECT * FROM LIST_ROWS ORDER BY N"));
    DataSource source(&q);
    DataGrid grid;
    grid.resize(300, 20 * grid.verticalHeader()->defaultSectionSize());
    grid.setDataSource(&source);
    q.open();
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QTest::qWait(50); // let the view ask for what it shows
    QVERIFY2(q.fetchedCount() <= 40, qPrintable(QString::number(q.fetchedCount())));
    QCOMPARE(grid.dataModel()->rowCount(), q.fetchedCount());
    // Scrolling to the bottom reads the next block.
    const int before = q.fetchedCount();
    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
    QTRY_VERIFY(q.fetchedCount() > before);
    QVERIFY(q.fetchedCount() < 1000);
    QCOMPARE(q.rowsFetchedTotal(), qint64(q.fetchedCount()));
    // Moving the data set to the end reads the rest, and the grid follows.
    q.last();
    QCOMPARE(grid.dataModel()->rowCount(), 1000);
    QCOMPARE(grid.currentIndex().row(), 999);
}

void TestDataGrid::footerValuesAndHook()
{
    Goods g(3);
    DataGrid grid;
    grid.setDataSource(&g.source);
    grid.setFooterVisible(true);
    grid.setFooter(QStringLiteral("CODE"), {DataGrid::FooterKind::Text, {}, QStringLiteral("合计:"), Qt::AlignLeft});
    grid.setFooter(QStringLiteral("NAME"), {DataGrid::FooterKind::Count, {}, {}, Qt::AlignRight});
    grid.setFooter(QStringLiteral("PRICE"), {DataGrid::FooterKind::Sum, {}, {}, Qt::AlignRight});
    QCOMPARE(grid.footerText(QStringLiteral("CODE")), QStringLiteral("合计:"));
    QCOMPARE(grid.footerText(1), QStringLiteral("3"));
    QCOMPARE(grid.footerText(QStringLiteral("PRICE")), QStringLiteral("0.6"));
    // Posting and deleting recompute them.
    g.ds.edit();
    g.ds.fieldByName("PRICE")->setValue(1);
    g.ds.post();
    QCOMPARE(grid.footerText(QStringLiteral("PRICE")), QStringLiteral("1.5"));
    g.ds.deleteRecord();
    QCOMPARE(grid.footerText(QStringLiteral("NAME")), QStringLiteral("2"));
    // The owner's hook computes the values instead.
    grid.setFooterValueHook([](Field *f, const DataGrid::Footer &footer) {
        return footer.kind == DataGrid::FooterKind::Sum ? QStringLiteral("￥%1").arg(f->name()) : footer.text;
    });
    grid.recalcFooters();
    QCOMPARE(grid.footerText(QStringLiteral("PRICE")), QStringLiteral("￥PRICE"));
}

void TestDataGrid::footerStaysAlignedWhenColumnsResizeMoveAndScroll()
{
    Goods g(5);
    g.ds.fieldByName("HIDDEN")->setVisible(true);
    for (Field *f : g.ds.fields())
        f->setDisplayWidth(30);
    DataGrid grid;
    grid.resize(360, 250);
    grid.setDataSource(&g.source);
    grid.setFooterVisible(true);
    for (Field *f : g.ds.fields())
        grid.setFooter(f->name(), {DataGrid::FooterKind::Text, {}, f->name(), Qt::AlignLeft});
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    QVERIFY(grid.footerBar()->isVisible());
    checkFooterAligned(grid);

    QSignalSpy resized(&grid, &DataGrid::columnResized);
    grid.setColumnWidth(1, 77);
    QCOMPARE(resized.count(), 1);
    checkFooterAligned(grid);

    // Moving a column in the header moves its field; the footer moves along.
    QSignalSpy moved(&grid, &DataGrid::columnMoved);
    grid.horizontalHeader()->moveSection(0, 2);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(grid.columnField(2)->name(), QStringLiteral("CODE"));
    QCOMPARE(g.ds.fields().at(2)->name(), QStringLiteral("CODE"));
    QCOMPARE(grid.footerText(2), QStringLiteral("CODE"));
    QCOMPARE(grid.columnWidth(grid.columnOf(QStringLiteral("NAME"))), 77); // widths move with their columns
    checkFooterAligned(grid);

    // Scrolled sideways, the cells shift with the header.
    QVERIFY(grid.horizontalScrollBar()->maximum() > 0);
    const int before = grid.footerCellRect(1).left();
    grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
    QVERIFY(grid.footerCellRect(1).left() < before);
    checkFooterAligned(grid);

    // The footer sits above the scroll bar and leaves the last row visible.
    QVERIFY(grid.footerBar()->geometry().bottom() < grid.horizontalScrollBar()->mapTo(&grid, QPoint(0, 0)).y());
    QVERIFY(grid.footerBar()->geometry().top() > grid.viewport()->geometry().bottom());
    grid.resize(500, 200);
    QApplication::processEvents();
    checkFooterAligned(grid);
}

void TestDataGrid::drawingHooksAndFillerRows()
{
    Goods g(2);
    DataGrid grid;
    grid.resize(300, 200);
    grid.setDataSource(&g.source);
    QSet<int> attrRows;
    int fillerCells = 0;
    grid.setCellAttrHook([&](DataGrid::Cell &cell) {
        attrRows.insert(cell.row);
        if (cell.row == 1)
            cell.background = Qt::red;
    });
    grid.setCellPaintHook([&](QPainter *, const QRect &, const DataGrid::Cell &cell) {
        if (cell.row == -1)
            ++fillerCells;
        return cell.row == -1 && cell.field->name() == QLatin1String("PRICE");
    });
    grid.setPadRows(true);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));
    const QImage shot = grid.grab().toImage();
    QVERIFY(attrRows.contains(0) && attrRows.contains(1) && attrRows.contains(-1));
    QVERIFY(fillerCells >= 3); // empty rows drawn below the last record
    QCOMPARE(grid.dataModel()->rowCount(), 2); // but not added to the data
    const QRect row1 = grid.visualRect(grid.dataModel()->index(1, 0));
    const QPoint inRow1 = grid.viewport()->mapTo(&grid, row1.center() + QPoint(row1.width() / 3, 0));
    QCOMPARE(shot.pixelColor(inRow1), QColor(Qt::red));
}

void TestDataGrid::textCellsLookAsTheStyleDrawsThem()
{
    // The same rows in a grid of the plain style and in one whose style is
    // wrapped (drawn wholly by the style): every pixel the same, with left
    // and right aligned texts, texts wider than their columns, a selected
    // row, and fonts and colours from the attribute hook.
    std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("Fusion")));
    QProxyStyle wrapped(QStyleFactory::create(QStringLiteral("Fusion")));
    QVERIFY(plain);
    QImage shots[2];
    for (int i = 0; i < 2; ++i) {
        Goods g(12);
        g.ds.moveTo(2);
        DataGrid grid;
        grid.setStyle(i == 0 ? plain.get() : static_cast<QStyle *>(&wrapped));
        grid.resize(420, 300);
        grid.setDataSource(&g.source);
        grid.setColumnWidth(0, 18); // wider texts than the column
        grid.setColumnWidth(1, 140);
        grid.setColumnWidth(2, 30);
        grid.setCellAttrHook([](DataGrid::Cell &cell) {
            if (cell.row == 4) {
                cell.font.setBold(true);
                cell.foreground = Qt::darkGreen;
            } else if (cell.row == 5) {
                cell.background = Qt::yellow;
                cell.font.setPointSize(cell.font.pointSize() + 3);
            } else if (cell.row == 6) {
                cell.alignment = Qt::AlignHCenter | Qt::AlignBottom;
            } else if (cell.row == 2) {
                cell.foreground = Qt::red; // also on the selected row
            }
        });
        grid.setPadRows(true);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        shots[i] = grid.viewport()->grab().toImage();
        grid.setDataSource(nullptr);
    }
    QCOMPARE(shots[0].size(), shots[1].size());
    QVERIFY(shots[0] == shots[1]);
}

int main(int argc, char **argv)
{
    Application app(argc, argv);
    RecordingDialogPresenter presenter;
    TestDataGrid test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_datagrid.moc"

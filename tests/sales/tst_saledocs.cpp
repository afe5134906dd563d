// Documents of a sale: the list and dialog of the attachment family on the
// sale document table, with the sale's header, record ids "E" + time, the
// order numbers per sale, the stored copies in DataFile, and the dialog's
// file-name button exporting the stored copy while the row is browsed.

#include "core/ChoiceDialogs.h"
#include "core/Globals.h"
#include "core/RadioGroup.h"
#include "core/QZDBEdits.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Database.h"
#include "platform/ui/DialogPresenter.h"
#include "sales/SaleDocuments.h"
#include "shell/ProgramDatabase.h"
#include "support/ProgramFixture.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

// Drives the attachment list and its edit dialog with key presses, while a recording presenter
// stands in for the user. A test opens the list for one sale, queues file-name answers, installs a
// handler that plays the dialog, and sends F5 to the list. The outcome is then read back through
// SQL and from the stored copies under DataFile. The fixture's root folder and a clock that
// advances at each reading are shared by these steps, so init() has to run before each test.
class TestSaleDocs : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void addListAndDelete();
    void ordersCountPerSale();
    void fileButtonExportsWhileBrowsing();

private:
    // Opening with WriteOnly truncates, so a second call with the same name replaces the content
    // at the same path. Callers rely on this to offer one file name with different bytes.
    QString makeFile(const QString &name, const QByteArray &content)
    {
        QDir().mkpath(m_fixture.root->path() + QStringLiteral("/in"));
        const QString path = m_fixture.root->path() + QStringLiteral("/in/") + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }
    void addThrough(TSelectClientEndproductFileForm &list, const QString &file)
    {
        // The answer must be queued before F5, because the button click inside the handler is what
        // asks for a file name.
        m_presenter.fileAnswers << file;
        // The handler takes the place of the dialog's modal loop: pick the file, save with F8,
        // close. It returns Accepted whether or not the save worked, so callers must check the
        // table themselves.
        m_presenter.dialogHandler = [](QDialog *d) {
            auto *dialog = qobject_cast<TQZAttachmentEditForm *>(d);
            if (!dialog)
                return int(QDialog::Rejected);
            dialog->show();
            dialog->QZDBComboEdit1->button()->click();
            QTest::keyClick(dialog, Qt::Key_F8);
            dialog->hide();
            return int(QDialog::Accepted);
        };
        QTest::keyClick(&list, Qt::Key_F5);
        m_presenter.dialogHandler = nullptr;
    }
    // Each row becomes one string with its cells joined by '/', so columns can be cut out again by
    // position as long as no value contains a slash. A statement that fails gives an empty list,
    // just like one that finds nothing.
    QStringList rows(const QString &sql)
    {
        QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
        QStringList out;
        if (!q.exec(sql))
            return out;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            out << cells.join('/');
        }
        return out;
    }
    std::unique_ptr<TSelectClientEndproductFileForm> openList(const QString &sale)
    {
        auto list = std::make_unique<TSelectClientEndproductFileForm>();
        list->ClientID = QStringLiteral("0001");
        list->ClientName = QStringLiteral("张三");
        list->ProductName = QStringLiteral("电视机");
        list->SellRecordID = sale;
        // Rights start from the default value and gain only Add; the add and delete steps of these
        // tests run with that.
        list->Rights = TUserRights{};
        list->Rights.Add = true;
        list->show();
        return list;
    }
    support::ProgramFixture m_fixture;
    // Bound to a member of m_fixture, so it must stay declared after it.
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
    int m_second = 0;
};

void TestSaleDocs::init()
{
    m_fixture.resetState();
    m_fixture.openDatabase();
    // Stored copies land in DataFile below this path, which is where the tests look for them.
    qz::DataRootPath = m_fixture.root->path();
    qz::CurrentUserName = QStringLiteral("操作员");
    m_presenter.clear();
    m_second = 0;
    // Every reading moves one second on: 09:00:00, then 09:00:01. Record ids are built from the
    // time, so this keeps them apart. QTime accepts seconds up to 59, which limits a test to 60
    // readings.
    TQZQuery::SetClock([this] { return QDateTime(QDate(2026, 12, 21), QTime(9, 0, m_second++)); });
}

void TestSaleDocs::cleanup()
{
    // The clock is static and its lambda captures this object, so it is removed before the test
    // ends.
    TQZQuery::SetClock(nullptr);
    m_fixture.closeDatabase();
}

void TestSaleDocs::addListAndDelete()
{
    auto list = openList(QStringLiteral("261221080000"));
    QCOMPARE(list->windowTitle(), QStringLiteral("会员购买产品电子文档保存浏览窗口"));
    QCOMPARE(list->HeaderText(), QStringLiteral("会员编号:0001  会员名称:张三  产品名称:电视机"));
    QCOMPARE(list->DBGrid->LayoutFormName, QStringLiteral("SelectClientEndproductFileForm"));
    QCOMPARE(list->DBGrid->LayoutTableName, QStringLiteral("SYS_SELECT_ENDPRODUCT_FILE_TABLE"));

    QTest::keyClick(list.get(), Qt::Key_F6);
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("没有产品电子文档资料")});
    // Drops the message about the empty list, so the check after adding sees only what adding
    // reported.
    m_presenter.clear();

    addThrough(*list, makeFile(QStringLiteral("合同.pdf"), "contract"));
    QVERIFY2(m_presenter.messages.isEmpty(), qPrintable(m_presenter.texts().join('|')));
    const QStringList stored =
        rows("SELECT SELL_RECORD_ID, FILE_RECORD_ID, FILE_TITLE_NAME, FILE_ORDER FROM QZ_CLIENT_BUY_MASTER_FILE_TABLE");
    QCOMPARE(stored.size(), 1);
    // Section 1 is the second cell, FILE_RECORD_ID. It also names the stored copy, which has no
    // extension.
    const QString id = stored.first().section('/', 1, 1);
    // 26-12-21 at hour 09 gives E26122109. The rest is left open because it depends on how often
    // the clock was read before.
    QVERIFY(id.startsWith(QStringLiteral("E26122109")));
    QCOMPARE(stored.first(), QStringLiteral("261221080000/") + id + QStringLiteral("/合同.pdf/1"));
    QFile copy(m_fixture.root->path() + QStringLiteral("/DataFile/") + id);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("contract"));
    // Some platforms refuse to delete a file that is still open, so the handle is released before
    // F7.
    copy.close();

    QTest::keyClick(list.get(), Qt::Key_F7);
    QVERIFY(rows("SELECT * FROM QZ_CLIENT_BUY_MASTER_FILE_TABLE").isEmpty());
    QVERIFY(!QFile::exists(m_fixture.root->path() + QStringLiteral("/DataFile/") + id));
}

void TestSaleDocs::ordersCountPerSale()
{
    {
        // Three documents go to another sale first. If the order were counted over the whole
        // table, the next sale would start at 4 instead of 1.
        auto other = openList(QStringLiteral("S-OTHER"));
        addThrough(*other, makeFile(QStringLiteral("a.txt"), "a"));
        addThrough(*other, makeFile(QStringLiteral("b.txt"), "b"));
        addThrough(*other, makeFile(QStringLiteral("c.txt"), "c"));
    }
    auto list = openList(QStringLiteral("S-ONE"));
    addThrough(*list, makeFile(QStringLiteral("d.txt"), "d"));
    addThrough(*list, makeFile(QStringLiteral("d.txt"), "d2"));
    QCOMPARE(rows("SELECT FILE_TITLE_NAME||':'||FILE_ORDER FROM QZ_CLIENT_BUY_MASTER_FILE_TABLE "
                  "WHERE SELL_RECORD_ID = 'S-ONE' ORDER BY FILE_ORDER"),
             (QStringList{"d.txt:1", "d.txt:2"}));
    // The same file stored twice gets two copies.
    QCOMPARE(QDir(m_fixture.root->path() + QStringLiteral("/DataFile")).entryList(QDir::Files).size(), 5);
}

void TestSaleDocs::fileButtonExportsWhileBrowsing()
{
    auto list = openList(QStringLiteral("S-ONE"));
    const QString target = m_fixture.root->path() + QStringLiteral("/out.pdf");
    // Two answers, used in order: the first click takes the source file, the click after saving
    // takes the export target.
    m_presenter.fileAnswers << makeFile(QStringLiteral("合同.pdf"), "contract") << target;
    bool enabledWhileBrowsing = false;
    QString choiceTitle;
    // Runs nested: the second button click below opens the choice window, which comes back to this
    // same handler while the outer call is still active.
    m_presenter.dialogHandler = [&](QDialog *d) {
        if (auto *choice = qobject_cast<qz::TSelectItemQueryForm *>(d)) {
            choiceTitle = choice->windowTitle();
            choice->radioGroup()->setItemIndex(0); // 导出电子文档
            choice->okButton()->click();
            // Passes on what the window's own OK button set, so the export depends on a real
            // confirmation.
            return choice->result();
        }
        auto *dialog = qobject_cast<TQZAttachmentEditForm *>(d);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->show();
        dialog->QZDBComboEdit1->button()->click();
        QTest::keyClick(dialog, Qt::Key_F8);
        // Saved: the row is browsed, and the button exports its stored copy.
        enabledWhileBrowsing = !dialog->EditDataSet->isEditing() && dialog->QZDBComboEdit1->buttonEnabled();
        // The same button that chose the file while adding now offers the choice window, since the
        // row is no longer being edited.
        dialog->QZDBComboEdit1->button()->click();
        dialog->hide();
        return int(QDialog::Accepted);
    };
    QTest::keyClick(list.get(), Qt::Key_F5);
    m_presenter.dialogHandler = nullptr;
    // Checked out here because QVERIFY leaves with a plain return, which does not fit a lambda
    // returning int. The starting values false and empty also fail if the handler was never
    // reached.
    QVERIFY(enabledWhileBrowsing);
    QCOMPARE(choiceTitle, QStringLiteral("操作选择窗口"));
    QFile out(target);
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), QByteArray("contract"));
    QCOMPARE(m_presenter.texts(), QStringList{QStringLiteral("电子文档成功导出到：") + target});
}

// The class with Q_OBJECT sits in a .cpp file, so its moc output has to be included at the end.
QTEST_MAIN(TestSaleDocs)
#include "tst_saledocs.moc"

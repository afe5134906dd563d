// Documents and pictures of products and accessories: the four families on
// the attachment windows, each with its own table, owner column, record-id
// letter, captions, header and layout table, sharing the document folder.

#include "core/Globals.h"
#include "core/QZDBEdits.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "members/ClientAttachmentForms.h"
#include "platform/data/Database.h"
#include "platform/ui/DialogPresenter.h"
#include "products/ItemAttachmentForms.h"
#include "shell/ProgramDatabase.h"
#include "support/ProgramFixture.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <functional>

namespace {

// The fixed time behind the expected record ids: 2026-03-04 12:00:00 gives the digits
// 260304120000, which follow the family's letter.
const QDateTime kNoon(QDate(2026, 3, 4), QTime(12, 0, 0));

// Data rows carry the family as an int, and the test casts it back.
enum Family { ProductFile, ProductPicture, AdjunctFile, AdjunctPicture };

// The classes name their owner fields differently, so each case sets its own pair before returning
// the form as the common base. The fields are filled before the caller shows the window.
std::unique_ptr<TQZAttachmentListForm> makeList(Family family, const QString &id, const QString &name)
{
    switch (family) {
    case ProductFile: {
        auto l = std::make_unique<TSelectEndproductFileForm>();
        l->EndproductRecordID = id;
        l->EndproductName = name;
        return l;
    }
    case ProductPicture: {
        auto l = std::make_unique<TSelectEndproductPictureForm>();
        l->EndproductRecordID = id;
        l->EndproductName = name;
        return l;
    }
    case AdjunctFile: {
        auto l = std::make_unique<TSelectAdjunctFileForm>();
        l->AdjunctRecordID = id;
        l->AdjunctName = name;
        return l;
    }
    case AdjunctPicture: {
        auto l = std::make_unique<TSelectAdjunctPictureForm>();
        l->AdjunctRecordID = id;
        l->AdjunctName = name;
        return l;
    }
    }
    // Reached just for a value outside the enum.
    return nullptr;
}

} // namespace

// Adds and removes attachments through the list windows with key presses, then looks at the
// database row and the stored file. families() runs the same steps for each family from one data
// table; familiesKeepTheirFilesApart() puts two families side by side. addThrough() needs a shown
// list, queues the file name and lets the presenter's handler work the edit dialog. The clock
// fixed in init() makes the record ids, and with them the stored file names, predictable.
class TestItemDocs : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void families_data();
    void families();
    void familiesKeepTheirFilesApart();

private:
    QString dataFile() const { return m_fixture.root->path() + QStringLiteral("/DataFile"); }
    // Writes the source file to a folder of its own, apart from the stored ones, and returns its
    // path. Opening for writing truncates, so a second call with the same name replaces the
    // earlier content.
    QString makeFile(const QString &name, const QByteArray &content)
    {
        QDir().mkpath(m_fixture.root->path() + QStringLiteral("/in"));
        const QString path = m_fixture.root->path() + QStringLiteral("/in/") + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }
    // A file that can't be opened reads as empty, so the contents used in the tests are never
    // empty.
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Adds one attachment through the list's dialog with the chosen file.
    void addThrough(TQZAttachmentListForm &list, const QString &file, QString *dialogTitle = nullptr)
    {
        // Queued before the key press, because the file chooser is asked for while the dialog's
        // handler is running.
        m_presenter.fileAnswers << file;
        m_presenter.dialogHandler = [dialogTitle](QDialog *d) {
            auto *dialog = qobject_cast<TQZAttachmentEditForm *>(d);
            // Any other dialog is turned down, so an unexpected one can't be mistaken for the edit
            // dialog.
            if (!dialog)
                return int(QDialog::Rejected);
            dialog->show();
            if (dialogTitle)
                *dialogTitle = dialog->windowTitle();
            // The combo button fetches the queued file name; F8 then saves, while the dialog is
            // still shown.
            dialog->QZDBComboEdit1->button()->click();
            QTest::keyClick(dialog, Qt::Key_F8);
            dialog->hide();
            return int(QDialog::Accepted);
        };
        QTest::keyClick(&list, Qt::Key_F5);
        // The handler holds a pointer to the caller's title string, so it is removed as soon as
        // the add is done.
        m_presenter.dialogHandler = nullptr;
    }
    // Returns the first row as text. The list is empty both when the statement fails and when it
    // finds no row.
    QStringList row(const QString &sql)
    {
        QSqlQuery q(platform::Database::connection(shell::kDatabaseName));
        if (!q.exec(sql) || !q.next())
            return {};
        QStringList out;
        for (int i = 0; i < q.record().count(); ++i)
            out << q.value(i).toString();
        return out;
    }

    support::ProgramFixture m_fixture;
    platform::RecordingDialogPresenter &m_presenter = m_fixture.presenter;
};

void TestItemDocs::init()
{
    m_fixture.resetState();
    m_fixture.openDatabase();
    // Points the data root at the fixture's folder, so the stored files land where dataFile()
    // looks for them.
    qz::DataRootPath = m_fixture.root->path();
    qz::CurrentUserName = QStringLiteral("操作员");
    m_presenter.clear();
    // Must be in place before a record is added, since the id is made from this time.
    TQZQuery::SetClock([] { return kNoon; });
}

void TestItemDocs::cleanup()
{
    // Takes the fixed clock away again, so it doesn't outlast the test.
    TQZQuery::SetClock(nullptr);
    m_fixture.closeDatabase();
}

void TestItemDocs::families_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("owner");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("listCaption");
    QTest::addColumn<QString>("dialogCaption");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("gridTable");
    QTest::addColumn<QString>("gridKey");
    QTest::addColumn<QString>("emptyEdit");
    // Each row lists, after the file name, the table, its owner column and the column prefix, then
    // the expected id, captions, header, grid layout and empty-list message. The id is the
    // family's letter and the fixed time.
    QTest::newRow("product documents")
        << int(ProductFile) << "说明书.pdf" << "QZ_ENDPRODUCT_MASTER_FILE_TABLE" << "ENDPRODUCT_RECORD_ID" << "FILE"
        << "I260304120000" << "产品电子文档保存浏览窗口" << "产品电子文档保存窗口" << "产品名称:空调"
        << "SYS_SELECT_ENDPRODUCT_FILE_TABLE" << "SelectEndproductFileForm" << "没有产品电子文档资料";
    QTest::newRow("product pictures")
        << int(ProductPicture) << "正面.jpg" << "QZ_ENDPRODUCT_MASTER_PICTURE_TABLE" << "ENDPRODUCT_RECORD_ID"
        << "PICTURE" << "H260304120000" << "产品图片保存浏览窗口" << "产品图片保存窗口" << "产品名称:空调"
        << "SYS_SELECT_ENDPRODUCT_PICTURE_TABLE" << "SelectEndproductPictureForm" << "没有产品图片资料";
    // The grid key is the one used for product documents; the layout table is what separates the
    // two families.
    QTest::newRow("accessory documents")
        << int(AdjunctFile) << "保修卡.doc" << "QZ_ADJUNCT_MASTER_FILE_TABLE" << "ADJUNCT_RECORD_ID" << "FILE"
        << "K260304120000" << "配件电子文档保存浏览窗口" << "配件电子文档保存窗口" << "配件名称:遥控器"
        << "SYS_SELECT_ADJUNCT_FILE_TABLE" << "SelectEndproductFileForm" << "没有配件电子文档资料";
    // The upper-case extension checks that such a picture is accepted and that its title keeps the
    // case it had.
    QTest::newRow("accessory pictures")
        << int(AdjunctPicture) << "遥控器.BMP" << "QZ_ADJUNCT_MASTER_PICTURE_TABLE" << "ADJUNCT_RECORD_ID"
        << "PICTURE" << "J260304120000" << "配件图片保存浏览窗口" << "配件图片保存窗口" << "配件名称:遥控器"
        << "SYS_SELECT_ADJUNCT_PICTURE_TABLE" << "SelectEndproductPictureForm" << "没有配件图片资料";
}

void TestItemDocs::families()
{
    QFETCH(int, family);
    QFETCH(QString, file);
    QFETCH(QString, table);
    QFETCH(QString, owner);
    QFETCH(QString, column);
    QFETCH(QString, id);
    QFETCH(QString, listCaption);
    QFETCH(QString, dialogCaption);
    QFETCH(QString, header);
    QFETCH(QString, gridTable);
    QFETCH(QString, gridKey);
    QFETCH(QString, emptyEdit);
    // Selects the owner's name, which must turn up in the header text.
    const bool product = family == ProductFile || family == ProductPicture;

    auto list = makeList(Family(family), QStringLiteral("C260101000000"), product ? "空调" : "遥控器");
    // The catalogue window hands over only the add flag.
    list->Rights = TUserRights{};
    list->Rights.Add = true;
    list->show();
    QCOMPARE(list->windowTitle(), listCaption);
    QCOMPARE(list->HeaderText(), header);
    QCOMPARE(list->DBGrid->LayoutTableName, gridTable);
    QCOMPARE(list->DBGrid->LayoutFormName, gridKey);
    QVERIFY(!list->Button_Print->isVisibleTo(list.get()));
    QVERIFY(list->button_add->isEnabled());

    // F6 on the empty list must answer with the family's own message. No dialog handler is set at
    // this point.
    QTest::keyClick(list.get(), Qt::Key_F6);
    QCOMPARE(m_presenter.texts(), QStringList{emptyEdit});
    m_presenter.clear();

    QString dialogTitle;
    addThrough(*list, makeFile(file, "content"), &dialogTitle);
    // The texts were cleared after the empty edit, so anything found here comes from the add; it
    // is printed if the check fails.
    QVERIFY2(m_presenter.messages.isEmpty(), qPrintable(m_presenter.texts().join('|')));
    QCOMPARE(dialogTitle, dialogCaption);
    // The prefix builds the column names: with FILE the query reads FILE_RECORD_ID,
    // FILE_TITLE_NAME and FILE_ORDER. The title is the file name without its folder, and the first
    // attachment gets order 1.
    QCOMPARE(row(QStringLiteral("SELECT %1, %2_RECORD_ID, %2_TITLE_NAME, %2_ORDER FROM %3")
                     .arg(owner, column, table)),
             (QStringList{"C260101000000", id, file, "1"}));
    // The stored file is named by the record id alone, with no extension.
    QCOMPARE(read(dataFile() + "/" + id), QByteArray("content"));

    // Deleting the row removes its stored file.
    QTest::keyClick(list.get(), Qt::Key_F7);
    QVERIFY(row(QStringLiteral("SELECT * FROM %1").arg(table)).isEmpty());
    QVERIFY(!QFile::exists(dataFile() + "/" + id));
}

void TestItemDocs::familiesKeepTheirFilesApart()
{
    // A member document and a product document added in the same second.
    TSelectClientFileForm members;
    members.ClientRecordID = QStringLiteral("M1");
    members.show();
    addThrough(members, makeFile("a.doc", "member's"));
    TSelectEndproductFileForm products;
    products.EndproductRecordID = QStringLiteral("C1");
    products.EndproductName = QStringLiteral("空调");
    products.show();
    // Reuses the name a.doc, which rewrites the source file. The member's copy was stored by the
    // first add, so it must keep its old content.
    addThrough(products, makeFile("a.doc", "product's"));
    QVERIFY(m_presenter.messages.isEmpty());
    QCOMPARE(read(dataFile() + "/A260304120000"), QByteArray("member's"));
    QCOMPARE(read(dataFile() + "/I260304120000"), QByteArray("product's"));
}

QTEST_MAIN(TestItemDocs)
#include "tst_itemdocs.moc"

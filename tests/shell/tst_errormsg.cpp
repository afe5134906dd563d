// The message list: shown only when an operation left lines in it, saved as
// GBK text through the save dialog.

#include "platform/ui/DialogPresenter.h"
#include "shell/widgets/TErrorMsgForm.h"
#include "support/TempDataRoot.h"

#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

// Each test builds its own recording presenter, which supplies the file names and handles the
// dialogs, and works inside a temporary folder that is new for every test. Files found there can
// therefore only come from the save just made.
class TestErrorMsg : public QObject {
    Q_OBJECT
private slots:
    void init() { m_root = std::make_unique<TempDataRoot>(); }
    void cleanup() { m_root.reset(); }

    void showsOnlyWithLines();
    void saveWritesGbkLines();
    void cancelledSaveWritesNothing();
    void unwritableFileRaisesFileError();

private:
    std::unique_ptr<TempDataRoot> m_root;
};

void TestErrorMsg::showsOnlyWithLines()
{
    platform::RecordingDialogPresenter presenter;
    TErrorMsgForm form;
    // With no lines the call reports false and never reaches the presenter.
    QVERIFY(!form.showIfAny());
    QVERIFY(presenter.dialogsShown.isEmpty());

    form.addLine(QStringLiteral("产品A库存不足"));
    form.addLine(QString()); // an empty line still counts
    QStringList seen;
    // The handler runs while the dialog counts as shown, so the text is read here and the window
    // is closed through its own button, as a user would do it.
    presenter.dialogHandler = [&](QDialog *d) {
        auto *memo = d->findChild<QPlainTextEdit *>(QStringLiteral("Memo1"));
        // The empty second line survives as an empty string after the split, which makes two
        // entries.
        seen = memo->toPlainText().split(QLatin1Char('\n'));
        QTest::mouseClick(d->findChild<QPushButton *>(QStringLiteral("Button_Close")), Qt::LeftButton);
        return d->result();
    };
    QVERIFY(form.showIfAny());
    QCOMPARE(presenter.dialogsShown.size(), 1);
    // Comparing addresses proves that the form itself was shown and not some other dialog.
    QCOMPARE(presenter.dialogsShown.first(), &form);
    QCOMPARE(seen, QStringList({QStringLiteral("产品A库存不足"), QString()}));
    QVERIFY(form.memo()->isReadOnly());
    QCOMPARE(form.windowTitle(), QStringLiteral("信息显示窗口"));
}

void TestErrorMsg::saveWritesGbkLines()
{
    platform::RecordingDialogPresenter presenter;
    const QString path = m_root->path() + QStringLiteral("/msgs.txt");
    // Must be queued before the click, as the save dialog takes its answer from this list.
    presenter.fileAnswers << path;
    TErrorMsgForm form;
    form.addLine(QStringLiteral("会员ab"));
    form.addLine(QStringLiteral("库存"));
    QTest::mouseClick(form.findChild<QPushButton *>(QStringLiteral("Button_Save")), Qt::LeftButton);

    QFile file(path);
    // Opened without text mode, so the bytes are compared exactly as stored, including the single
    // newline after each line and also after the last.
    QVERIFY(file.open(QIODevice::ReadOnly));
    // 会 BB E1, 员 D4 B1, 库 BF E2, 存 B4 E6 in code page 936.
    QCOMPARE(file.readAll(), QByteArray("\xBB\xE1\xD4\xB1" "ab\n" "\xBF\xE2\xB4\xE6\n"));
}

void TestErrorMsg::cancelledSaveWritesNothing()
{
    platform::RecordingDialogPresenter presenter; // no answer: the dialog is cancelled
    TErrorMsgForm form;
    form.addLine(QStringLiteral("x"));
    form.saveLines();
    QVERIFY(QDir(m_root->path()).entryList(QDir::Files).isEmpty());
}

void TestErrorMsg::unwritableFileRaisesFileError()
{
    platform::RecordingDialogPresenter presenter;
    // The parent folder does not exist and the save is not expected to create it, so opening the
    // file fails.
    presenter.fileAnswers << m_root->path() + QStringLiteral("/no-such-folder/msgs.txt");
    TErrorMsgForm form;
    form.addLine(QStringLiteral("x"));
    QVERIFY_THROWS_EXCEPTION(FileCreateError, form.saveLines());
}

QTEST_MAIN(TestErrorMsg)
#include "tst_errormsg.moc"

// The folder chooser, the input-method chooser and ApplyImeName, and the
// registry values on the settings file with the backup folder kept there.

#include "core/FindDialogs.h"
#include "core/InputMethods.h"
#include "core/OpenDirDialog.h"
#include "core/OwnedPicker.h"
#include "core/QZComboEdit.h"
#include "core/QZEdits.h"
#include "core/RegistryValues.h"
#include "core/Tag.h"
#include "platform/ui/DialogPresenter.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace qz;

// Drives the folder chooser, the input-method chooser, the registry values and the owned dialog
// holder through Qt Test, where each private slot is a test, a data table or a set-up step.
// Dialogs need no user: a RecordingDialogPresenter records the messages, and its dialogHandler
// receives a running dialog, clicks its buttons and returns the result. Slots ending in _data
// supply rows to the slot with the same name less that ending. The tests share only the temporary
// config folder, which init replaces, so stored values do not pass from one test or row to the
// next.
class TestPickers : public QObject {
    Q_OBJECT
private slots:
    void init();

    void folderChooser();
    void folderChooserRootAndCaption();
    void folderChooserKeysAndReadOnlyName();
    void offeredMountPoints_data();
    void offeredMountPoints();
    void imeChooser();
    void applyImeName();

    void registryValues_data();
    void registryValues();
    void registryKeyThatCannotOpen();
    void backupFolder();
    void ownedPickerMadeOnceAndDeletedWithOwner();
    void ownedPickerGoneWithItsParent();

private:
    // Owns the folder that the settings file is written under. Assigning a new one deletes the
    // previous folder with its contents, so it has to outlive the test that uses its path.
    std::unique_ptr<QTemporaryDir> m_config;
};

// Qt Test calls this slot by its name before each test function, and again before each data row.
// The variable is set here so that the settings path resolves inside the new folder;
// registryValues checks that it does.
void TestPickers::init()
{
    m_config = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", m_config->path().toLocal8Bit());
}

// The handler runs inside Execute and works on the same form that the test prepared beforehand.
// The path goes from the start folder into 备份, selects 二 below it, and steps up again, so the
// answer is 备份 and not 二.
void TestPickers::folderChooser()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("备份/二");
    QDir(dir.path()).mkpath("a");
    platform::RecordingDialogPresenter presenter;
    TOpenDirDialog chooser;
    TDirOpenForm *form = chooser.form();
    form->setCurrentDirectory(dir.path());
    QVERIFY(form->folderEdit()->text().isEmpty());

    // QVERIFY returns without a value and so cannot be used in a lambda that returns an int. The
    // handler stores what it sees in these variables, and the checks follow after Execute.
    QStringList listed;
    bool openBeforeChoice = false;
    presenter.dialogHandler = [&](QDialog *d) {
        d->show();
        form->okButton()->click(); // nothing selected yet
        openBeforeChoice = d->isVisible();
        for (int i = 0; i < form->folderList()->count(); ++i)
            listed << form->itemPath(i);
        // Opening a folder lists its sub-folders; the up button moves the
        // selection one entry up.
        QListWidget *list = form->folderList();
        form->selectPath(dir.filePath("备份"));
        // Emits the signal that a double click or Return would cause. It needs the current item
        // that selectPath has just set, and 二 can be selected below only once this has listed the
        // contents of 备份.
        emit list->itemActivated(list->currentItem());
        form->selectPath(dir.filePath("备份/二"));
        form->upButton()->click();
        form->okButton()->click();
        return d->result();
    };
    QVERIFY(chooser.Execute());
    QVERIFY(openBeforeChoice);
    // Exactly one message: the first OK, pressed with nothing selected, is refused, while the last
    // OK passes silently.
    QCOMPARE(presenter.texts(), QStringList{"必须选择一个目录"});
    QVERIFY(listed.contains(dir.filePath("a")));
    QVERIFY(listed.contains(dir.filePath("备份")));
    QVERIFY(listed.contains(QDir::cleanPath(dir.path())));
    // The list starts with the root or another leading part of the current path, so the folders
    // above it can be reached as well.
    QVERIFY(listed.first() == "/" || QDir::cleanPath(dir.path()).startsWith(listed.first()));
    // A chosen folder comes back with a slash added at its end, so callers can append a file name
    // directly.
    QCOMPARE(chooser.GetDirectory(), dir.filePath("备份") + "/");

    presenter.dialogHandler = [&](QDialog *d) {
        form->cancelButton()->click();
        return d->result();
    };
    QVERIFY(!chooser.Execute());
}

// Runs one chooser twice. The handler reads the caption and font during each run, which shows that
// the type and language set between the runs take effect on the next Execute.
void TestPickers::folderChooserRootAndCaption()
{
    platform::RecordingDialogPresenter presenter;
    TOpenDirDialog chooser;
    QStringList captions;
    QStringList fonts;
    presenter.dialogHandler = [&](QDialog *d) {
        captions << d->windowTitle();
        fonts << QString("%1 %2").arg(d->font().family()).arg(d->font().pointSize());
        TDirOpenForm *form = chooser.form();
        form->driveBox()->setCurrentIndex(0);
        // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user, so
        // the signal is sent by hand to make the form react to the drive.
        emit form->driveBox()->activated(0);
        form->selectPath("/");
        form->okButton()->click();
        return d->result();
    };
    QVERIFY(chooser.Execute());
    QCOMPARE(chooser.form()->driveBox()->itemText(0), QString("/"));
    QCOMPARE(chooser.GetDirectory(), QString("/")); // a root comes back unchanged
    chooser.setDialogType(TOpenDirDialog::Save);
    chooser.setLanguage(TOpenDirDialog::BIG5);
    QVERIFY(chooser.Execute());
    QCOMPARE(captions, QStringList({"选择要保存的目录", "选择要存放的目录"}));
    QCOMPARE(fonts, QStringList({"宋体 9", Big5FontName + " 11"}));
}

// Shows the form directly instead of through Execute, so that real key events and focus changes
// can be checked between steps.
void TestPickers::folderChooserKeysAndReadOnlyName()
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath("备份/二");
    QDir(dir.path()).mkpath("a");
    platform::RecordingDialogPresenter presenter;
    TDirOpenForm form;
    form.setCurrentDirectory(dir.path());
    form.show();
    // focusWidget returns null while the application has no active window, so the focus checks
    // below depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QListWidget *list = form.folderList();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(list));

    // Letters typed first go to the list, never to the drive box.
    const QString drive = form.driveBox()->currentText();
    QTest::keyClicks(list, "zz");
    QCOMPARE(form.driveBox()->currentText(), drive);
    QCOMPARE(form.currentDirectory(), QDir::cleanPath(dir.path()));

    // Return on a highlighted folder opens it; the chooser stays open.
    QVERIFY(form.selectPath(dir.filePath("备份")));
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(form.isVisible());
    // Rejected is also the value a dialog holds before it is finished. Together with the visible
    // check, it shows that Return did not accept the form.
    QCOMPARE(form.result(), int(QDialog::Rejected));
    QCOMPARE(form.currentDirectory(), dir.filePath("备份"));
    QVERIFY(form.selectPath(dir.filePath("备份/二")));

    // The folder name shows the choice only: read-only, outside the tab
    // order, so Tab from the list goes on to the buttons.
    QLineEdit *edit = form.folderEdit();
    QVERIFY(edit->isReadOnly());
    QVERIFY(!(edit->focusPolicy() & Qt::TabFocus));
    QCOMPARE(edit->text(), dir.filePath("备份/二"));
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form.okButton()));
    // Sends each Tab to whichever widget has the focus by then, following the tab chain for six
    // steps to confirm that the folder name does not appear in it.
    for (int i = 0; i < 6; ++i) {
        QVERIFY(QApplication::focusWidget() != edit);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // The keys are sent straight to the edit, whether or not it has the focus, so the unchanged
    // text shows that read-only blocks them.
    QTest::keyClicks(edit, "/tmp");
    QCOMPARE(edit->text(), dir.filePath("备份/二"));

    // A folder that is gone by the time OK is pressed is refused.
    edit->setText(dir.filePath("没有"));
    // Read-only stops typing but not setText, which is how the edit came to hold a path that was
    // never created. OK has to check that the folder exists, not just that the text is filled.
    form.okButton()->click();
    QVERIFY(form.isVisible());
    QCOMPARE(presenter.texts(), QStringList{"必须选择一个目录"});
    QVERIFY(form.selectPath(dir.filePath("备份")));

    // Return on the OK button chooses.
    form.okButton()->setFocus();
    QTest::keyClick(form.okButton(), Qt::Key_Return);
    QVERIFY(!form.isVisible());
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(edit->text(), dir.filePath("备份"));
}

// Rows cover the path, the file system type, the read-only flag and the existence of the folder.
// Values must be streamed in column order and with the exact column type: a plain literal becomes
// a QString, so the types are wrapped in QByteArray.
void TestPickers::offeredMountPoints_data()
{
    QTest::addColumn<QString>("root");
    QTest::addColumn<QByteArray>("type");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("offered");
    QTest::newRow("root") << "/" << QByteArray("overlay") << false << true;
    QTest::newRow("processes") << "/proc" << QByteArray("proc") << false << false;
    QTest::newRow("kernel") << "/sys/fs/cgroup" << QByteArray("cgroup2") << false << false;
    QTest::newRow("devices") << "/dev" << QByteArray("devtmpfs") << false << false;
    QTest::newRow("shared memory") << "/dev/shm" << QByteArray("tmpfs") << false << false;
    QTest::newRow("memory") << "/tmp" << QByteArray("tmpfs") << false << false;
    // Uses ext4 and is writable, just like the accepted disk row, so it is not the type that rules
    // this one out.
    QTest::newRow("run") << "/run/lock" << QByteArray("ext4") << false << false;
    QTest::newRow("package image") << "/snap/core/1" << QByteArray("squashfs") << true << false;
    // Taking off the leading slash and putting it back gives the temporary folder again, for
    // example /tmp. The row then differs from the disk row only in its read-only flag, which is
    // what must turn it down.
    QTest::newRow("read-only") << "/" + QDir::tempPath().mid(1) << QByteArray("ext4") << true << false;
    QTest::newRow("a bound file") << "/etc/hosts" << QByteArray("ext4") << false << false;
    QTest::newRow("a disk") << QDir::tempPath() << QByteArray("ext4") << false << true;
    QTest::newRow("missing folder") << "/no/such/mount" << QByteArray("ext4") << false << false;
}

void TestPickers::offeredMountPoints()
{
    QFETCH(QString, root);
    QFETCH(QByteArray, type);
    QFETCH(bool, readOnly);
    QFETCH(bool, offered);
    QCOMPARE(TDirOpenForm::offersMountPoint(root, type, readOnly), offered);
    // Reads the real mounts of the machine running the test, so only rules that hold on any
    // machine are checked: the root comes first and system mounts are left out.
    const QStringList points = TDirOpenForm::mountPoints();
    QCOMPARE(points.first(), QString("/"));
    for (const QString &p : points)
        QVERIFY2(!p.startsWith("/proc") && !p.startsWith("/sys") && p != "/dev", qPrintable(p));
}

void TestPickers::imeChooser()
{
    TSelectImesForm form;
    QComboBox *combo = form.comboBox();
    // Three entries come on top of the installed methods. Even with none installed the indexes run
    // from 0 to 2, so index 2 used below exists.
    QCOMPARE(combo->count(), installedInputMethods().size() + 3);
    QCOMPARE(combo->itemText(0), SystemInputMethodName);
    QCOMPARE(combo->currentIndex(), -1);
    QCOMPARE(form.imeName(), QString());

    combo->setCurrentIndex(0);
    form.show();
    QTest::keyClick(&form, Qt::Key_Escape); // "确定" is the cancel button
    QCOMPARE(form.result(), int(QDialog::Accepted));
    QCOMPARE(form.imeName(), SystemInputMethodName);
    combo->setCurrentIndex(2);
    // An entry can be selected and still give an empty name, so an empty result does not mean that
    // nothing was picked.
    QCOMPARE(form.imeName(), QString());
    form.show();
    form.closeButton()->click();
    QCOMPARE(form.result(), int(QDialog::Rejected));
}

// Builds one form with several kinds of edits and a find dialog as children, then applies a name
// and an empty name. The form owns the children, so they are deleted with it.
void TestPickers::applyImeName()
{
    QWidget form;
    auto *text = new TQZEdit(&form);
    auto *number = new TQZEdit(&form);
    number->setEditType(etInteger);
    auto *button = new TQZComboEdit(&form);
    auto *skipped = new TQZEdit(&form);
    setTag(skipped, 100);
    // Starts with the attribute off, because it is on for the ordinary edits after the first call;
    // it is switched on again before the second call. An edit tagged 100 must keep its value in
    // both directions.
    skipped->setAttribute(Qt::WA_InputMethodEnabled, false);
    auto *masked = new TQZMEdit(&form);
    masked->setAttribute(Qt::WA_InputMethodEnabled, false);
    auto *find = new TFindFormDialog(&form);

    ApplyImeName(&form, SystemInputMethodName);
    QVERIFY(text->testAttribute(Qt::WA_InputMethodEnabled));
    QVERIFY(!number->testAttribute(Qt::WA_InputMethodEnabled));
    QVERIFY(button->testAttribute(Qt::WA_InputMethodEnabled));
    QVERIFY(!masked->testAttribute(Qt::WA_InputMethodEnabled)); // not one of the edits it sets
    QVERIFY(!skipped->testAttribute(Qt::WA_InputMethodEnabled));
    QCOMPARE(find->imeName(), SystemInputMethodName);
    QCOMPARE(text->property("ImeName").toString(), SystemInputMethodName);
    // The integer edit takes no input method, so its stored name stays empty even though a name
    // was applied to the form.
    QCOMPARE(number->property("ImeName").toString(), QString());

    skipped->setAttribute(Qt::WA_InputMethodEnabled, true);
    ApplyImeName(&form, QString());
    QVERIFY(!text->testAttribute(Qt::WA_InputMethodEnabled));
    QVERIFY(!button->testAttribute(Qt::WA_InputMethodEnabled));
    QVERIFY(skipped->testAttribute(Qt::WA_InputMethodEnabled));
}

void TestPickers::registryValues_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("asString");
    QTest::addColumn<QString>("asInteger");

    QTest::newRow("text") << "abc" << "abc" << "";
    QTest::newRow("negative") << "-5" << "-5" << "-5";
    QTest::newRow("number") << "12" << "12" << "12";
    // A decimal is not cut down to 1: text that is not a whole number reads as an empty integer.
    QTest::newRow("decimal") << "1.5" << "1.5" << "";
    QTest::newRow("chinese") << "正楷输入法" << "正楷输入法" << "";
    QTest::newRow("empty") << "" << "" << "";
}

void TestPickers::registryValues()
{
    QFETCH(QString, stored);
    QFETCH(QString, asString);
    QFETCH(QString, asInteger);
    platform::RecordingDialogPresenter presenter;
    QVERIFY(WriteRegString("QZCardImes", stored));
    QCOMPARE(ReadRegString("QZCardImes"), asString);
    QCOMPARE(ReadRegInteger("QZCardImes"), asInteger);
    // Filled beforehand so that rows with an empty result show that the out parameter is
    // overwritten and not left alone.
    QString out = "x";
    ReadRegInteger("QZCardImes", out);
    QCOMPARE(out, asInteger);
    // A missing value reads as empty and, as the next check shows, raises no message. Only a key
    // that cannot be opened does.
    QCOMPARE(ReadRegString("nothing"), QString());
    QVERIFY(presenter.messages.isEmpty());

    // The file keeps the key as a group and the value name unchanged.
    QVERIFY(registryFilePath().startsWith(m_config->path()));
    QSettings file(registryFilePath(), QSettings::IniFormat);
    QCOMPARE(file.value("SOFTWARE/QZSOFTWARE/QZCardImes").toString(), stored);
}

void TestPickers::registryKeyThatCannotOpen()
{
    // A plain file where the config folder of the program should be.
    QFile blocker(m_config->filePath("qzcard"));
    // Opening for writing creates the file, and a folder of the same name can then no longer be
    // made. The key fails to open for both writing and reading.
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    platform::RecordingDialogPresenter presenter;
    QVERIFY(!WriteRegString("QZCardColor", "1"));
    QCOMPARE(ReadRegString("QZCardColor"), QString());
    // One message from the failed write and one from the failed read.
    QCOMPARE(presenter.messages.size(), 2);
    const platform::MessageRequest &m = presenter.messages.first();
    QCOMPARE(m.text, QString("注册表打开错误"));
    QCOMPARE(m.title, QString("提示信息"));
    QCOMPARE(m.kind, platform::MessageKind::Warning);
    QVERIFY(!m.topmost);

    presenter.clear();
    QCOMPARE(GetBackupFolder("QZCardData", true), QString());
    // Only the message about the backup location appears here; the general open error is not shown
    // in addition to it.
    QCOMPARE(presenter.texts(), QStringList{"数据备份保存位置读取错误"});
}

// The stages build on each other: the first stores the folder, the next two confirm and reject it,
// and the last clears it. chooserRuns adds up over all of them, so moving a stage changes the
// expected counts.
void TestPickers::backupFolder()
{
    QTemporaryDir target;
    platform::RecordingDialogPresenter presenter;
    int chooserRuns = 0;
    bool chooserAccepts = false;
    presenter.dialogHandler = [&](QDialog *d) {
        ++chooserRuns;
        auto *form = qobject_cast<TDirOpenForm *>(d);
        // The cast to int keeps both return statements of the lambda at the same type, as result()
        // returns an int.
        if (!form || !chooserAccepts)
            return int(QDialog::Rejected);
        form->setCurrentDirectory(target.path());
        form->selectPath(target.path());
        form->okButton()->click();
        return d->result();
    };

    // Nothing stored, no confirmation: told to choose, then the chooser.
    chooserAccepts = true;
    QCOMPARE(GetBackupFolder("QZCardData", false), target.path() + "/");
    QCOMPARE(presenter.texts(), QStringList{"必须选择数据备份保存位置"});
    QCOMPARE(ReadRegString("QZCardData"), target.path() + "/");
    QCOMPARE(chooserRuns, 1);

    // Stored and accepted by the user.
    presenter.clear();
    // Queues the reply to the confirmation. With Yes the stored folder is returned and the chooser
    // does not run, so the count stays at 1.
    presenter.answers << QMessageBox::Yes;
    QCOMPARE(GetBackupFolder("QZCardData", true), target.path() + "/");
    QCOMPARE(presenter.messages.size(), 1);
    QVERIFY(presenter.messages.first().text.startsWith("是否备份文件保存到:\r" + target.path() + "/"));
    QCOMPARE(chooserRuns, 1);

    // Stored but rejected, then the chooser cancelled: empty, value unchanged.
    presenter.clear();
    presenter.answers << QMessageBox::No;
    chooserAccepts = false;
    QCOMPARE(GetBackupFolder("QZCardData", true), QString());
    QCOMPARE(chooserRuns, 2);
    QCOMPARE(ReadRegString("QZCardData"), target.path() + "/");

    // Cleared: the value stays, empty, and counts as not chosen.
    ClearBackupFolderSetting("QZCardData");
    QSettings file(registryFilePath(), QSettings::IniFormat);
    // ReadRegString gives an empty string for a missing value as well as for an empty one, so the
    // file itself is asked whether the key is still there.
    QVERIFY(file.contains("SOFTWARE/QZSOFTWARE/QZCardData"));
    QCOMPARE(ReadRegString("QZCardData"), QString());
    presenter.clear();
    QCOMPARE(GetBackupFolder("QZCardData", false), QString());
    QCOMPARE(presenter.texts(), QStringList{"必须选择数据备份保存位置"});
    // chooserAccepts is still false from the stage before, so the chooser opens a third time and
    // is cancelled.
    QCOMPARE(chooserRuns, 3);
}

namespace {
// A type of its own lets dynamic_cast tell the dialog built by the factory from a plain QDialog.
struct KindOfDialog : QDialog {
    using QDialog::QDialog;
};
} // namespace

void TestPickers::ownedPickerMadeOnceAndDeletedWithOwner()
{
    QWidget window;
    // QPointer turns null when its dialog is deleted, so the deletion can be checked without
    // touching freed memory.
    QPointer<QDialog> first;
    {
        OwnedPicker<QDialog> picker;
        QVERIFY(!picker.made());
        first = picker.get(&window);
        QVERIFY(first);
        QCOMPARE(first->parentWidget(), &window);
        QCOMPARE(picker.get(&window), first.data()); // kept between uses
        QCOMPARE(picker.made(), first.data());

        // The pointer is null straight afterwards, so reset deletes the dialog at once and does
        // not wait for the event loop.
        picker.reset();
        QVERIFY(!first);
        QVERIFY(!picker.made());
        int made = 0;
        QDialog *kind = picker.getFrom([&]() -> QDialog * {
            ++made;
            return new KindOfDialog;
        });
        QVERIFY(dynamic_cast<KindOfDialog *>(kind));
        // The factory passed here is not called while a dialog exists: the old one comes back and
        // the counter stays at 1.
        QCOMPARE(picker.getFrom([&]() -> QDialog * { return ++made, new QDialog; }), kind);
        QCOMPARE(made, 1);
        // This dialog has no parent, so its deletion at the closing brace can come only from the
        // holder.
        first = kind;
    }
    QVERIFY(!first); // deleted with its owner
}

// The window is on the heap so that it can go before the holder does. Qt deletes child widgets
// with their parent, and the holder must notice this, or it would hand out a dangling pointer or
// delete the dialog twice.
void TestPickers::ownedPickerGoneWithItsParent()
{
    OwnedPicker<QDialog> picker;
    auto *window = new QWidget;
    QDialog *made = picker.get(window);
    QVERIFY(made);
    delete window; // the parent takes the picker with it
    QVERIFY(!picker.made());
    QDialog *again = picker.get();
    QVERIFY(again); // a new one on the next use
    QVERIFY(!again->parentWidget());
}

// Supplies main, which creates the application object the widgets need and runs the slots. The moc
// file is included below because the Q_OBJECT class is declared in a source file and not in a
// header.
QTEST_MAIN(TestPickers)
#include "tst_pickers.moc"

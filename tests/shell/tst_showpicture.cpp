// The picture viewer: the fit into the panel, the format chosen by the
// title's extension, the warnings after a failed load, and dragging.

#include "platform/ui/DialogPresenter.h"
#include "shell/widgets/TShowPictureForm.h"
#include "support/TempDataRoot.h"

#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QtTest>

#include <memory>

// Each test function and each data row works in a TempDataRoot of its own, made in init and
// dropped in cleanup. The helpers write their files below it and return the path, or an empty
// string when the file could not be made.
class TestShowPicture : public QObject {
    Q_OBJECT
private slots:
    void init() { m_root = std::make_unique<TempDataRoot>(); }
    void cleanup() { m_root.reset(); }

    void fit_data();
    void fit();
    void load_data();
    void load();
    void showPictureFileWarnsAfterFailedLoad();
    void showPictureFileRunsViewer();
    void dragMovesPicture();

private:
    QString writeImage(const QString &name, const char *format, QSize size = QSize(40, 30), bool grey = false);
    QString writeBytes(const QString &name, const QByteArray &bytes);
    std::unique_ptr<TempDataRoot> m_root;
};

QString TestShowPicture::writeImage(const QString &name, const char *format, QSize size, bool grey)
{
    // An 8-bit grey image is saved as a JPEG with a single colour channel, which a loader has to
    // handle apart from the usual three.
    QImage image(size, grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32);
    image.fill(grey ? QColor(128, 128, 128) : QColor(200, 40, 40));
    const QString path = m_root->path() + QLatin1Char('/') + name;
    // The format is given outright, so the file name may carry an extension that says nothing,
    // such as p.tmp.
    if (!image.save(path, format))
        return QString();
    return path;
}

QString TestShowPicture::writeBytes(const QString &name, const QByteArray &bytes)
{
    const QString path = m_root->path() + QLatin1Char('/') + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return QString();
    // f is closed by its destructor on return, so the bytes are on disk before the caller uses the
    // path.
    f.write(bytes);
    return path;
}

void TestShowPicture::fit_data()
{
    QTest::addColumn<QSize>("panel");
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("shown");
    QTest::addColumn<bool>("resized");

    const QSize panel(1000, 700);
    // The free height is 670, 30 less than the panel's: top is (670 - 300) / 2 = 185 and left
    // (1000 - 500) / 2 = 250.
    QTest::newRow("fits: natural size, centred") << panel << QSize(500, 300) << QRect(250, 185, 500, 300) << false;
    // The limits are inclusive: a picture of just the free size counts as fitting and is not
    // marked as resized.
    QTest::newRow("exactly the free height: top 0") << panel << QSize(1000, 670) << QRect(0, 0, 1000, 670) << false;
    // The height follows the width: 300 * 1000 / 1200 = 250, then top is (670 - 250) / 2 = 210.
    QTest::newRow("too wide") << panel << QSize(1200, 300) << QRect(0, 210, 1000, 250) << true;
    // The width follows the height: 400 * 670 / 2000 = 134, then left is (1000 - 134) / 2 = 433.
    QTest::newRow("too high") << panel << QSize(400, 2000) << QRect(433, 0, 134, 670) << true;
    // Both too large: the width fit when it leaves the picture low enough ...
    QTest::newRow("both, width fit low enough") << panel << QSize(2000, 1000) << QRect(0, 85, 1000, 500) << true;
    // ... else the height fit (446.67 -> 447; left 276.5 -> 276).
    QTest::newRow("both, height fit") << panel << QSize(2000, 3000) << QRect(276, 0, 447, 670) << true;
    // Halves go to the even neighbour, on sizes and on positions.
    QTest::newRow("height 2.5 -> 2") << panel << QSize(2000, 5) << QRect(0, 334, 1000, 2) << true;
    // Together with the row above this tells the rule from others: rounding halves up would give 3
    // and 4, cutting off 2 and 3. The top uses the rounded height, (670 - 4) / 2 = 333.
    QTest::newRow("height 3.5 -> 4") << panel << QSize(2000, 7) << QRect(0, 333, 1000, 4) << true;
    QTest::newRow("left 249.5 -> 250") << panel << QSize(501, 100) << QRect(250, 285, 501, 100) << false;
    QTest::newRow("left 248.5 -> 248") << panel << QSize(503, 100) << QRect(248, 285, 503, 100) << false;
}

void TestShowPicture::fit()
{
    QFETCH(QSize, panel);
    QFETCH(QSize, picture);
    QFETCH(QRect, shown);
    QFETCH(bool, resized);
    const shell::PictureFit f = shell::fitPicture(panel.width(), panel.height(), picture.width(), picture.height());
    QCOMPARE(QRect(f.left, f.top, f.width, f.height), shown);
    QCOMPARE(f.resized, resized);
}

void TestShowPicture::load_data()
{
    // ok is what LoadPicture returns, loaded whether the form then holds a picture. They differ
    // for titles without a picture extension: that is a success with nothing loaded.
    QTest::addColumn<QString>("file");     // what is on disk: jpeg, grey jpeg, bmp, junk, missing
    QTest::addColumn<QString>("title");    // the name whose extension picks the format
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("loaded");

    QTest::newRow("lower-case .jpeg is JPEG") << "jpeg" << "photo.jpeg" << true << true;
    QTest::newRow(".JPG") << "jpeg" << "PHOTO.JPG" << true << true;
    QTest::newRow("grey JPEG") << "grey jpeg" << "scan.jpg" << true << true;
    QTest::newRow(".Bmp") << "bmp" << "scan.Bmp" << true << true;
    // The file itself is a good bitmap, so the empty result comes from the title alone. A
    // backslash has to count as a separator here, as the slash does in the last row.
    QTest::newRow("dot before the last separator is no extension") << "bmp" << "c:\\pics.bmp\\scan" << true << false;
    // The content is not probed for its real format; the title's extension decides and the data
    // has to match it.
    QTest::newRow("JPEG data named .bmp fails") << "jpeg" << "photo.bmp" << false << false;
    QTest::newRow("junk named .jpg fails") << "junk" << "photo.jpg" << false << false;
    QTest::newRow("missing file fails") << "missing" << "photo.jpeg" << false << false;
    // Junk gives no error here because the data is not decoded for an extension outside the known
    // ones.
    QTest::newRow("other extension loads nothing") << "junk" << "notes.txt" << true << false;
    QTest::newRow("no extension loads nothing") << "jpeg" << "pics.v2/photo" << true << false;
}

void TestShowPicture::load()
{
    QFETCH(QString, file);
    QFETCH(QString, title);
    QFETCH(bool, ok);
    QFETCH(bool, loaded);

    QString path;
    if (file == QLatin1String("jpeg"))
        path = writeImage(QStringLiteral("p.tmp"), "JPG");
    else if (file == QLatin1String("grey jpeg"))
        path = writeImage(QStringLiteral("p.tmp"), "JPG", QSize(40, 30), true);
    else if (file == QLatin1String("bmp"))
        path = writeImage(QStringLiteral("p.tmp"), "BMP");
    else if (file == QLatin1String("junk"))
        path = writeBytes(QStringLiteral("p.tmp"), QByteArray("\xFF\xD8 not really a picture", 24));
    else
        path = m_root->path() + QStringLiteral("/absent.tmp");
    // An empty path means the test file was not written. Stopping here keeps that from passing as
    // a refusal by LoadPicture.
    QVERIFY(file == QLatin1String("missing") || !path.isEmpty());

    // Made before the form and not handed to it; it has to exist when LoadPicture runs so that the
    // warning is recorded.
    platform::RecordingDialogPresenter presenter;
    TShowPictureForm form;
    QCOMPARE(form.LoadPicture(path, title), ok);
    QCOMPARE(!form.picture().isNull(), loaded);
    if (loaded) {
        QCOMPARE(form.picture().size(), QSize(40, 30));
        // The colours come through in their order (JPEG is lossy: near enough).
        const QColor want = file == QLatin1String("grey jpeg") ? QColor(128, 128, 128) : QColor(200, 40, 40);
        // The middle of the 40 x 30 picture. With red and blue swapped the values would be 160
        // apart, far beyond the tolerance of 8.
        const QColor got = form.picture().pixelColor(20, 15);
        QVERIFY2(qAbs(got.red() - want.red()) < 8 && qAbs(got.green() - want.green()) < 8
                     && qAbs(got.blue() - want.blue()) < 8,
                 qPrintable(got.name()));
    }
    // A failed load warns once, and a title that loads nothing does not warn. This comparison also
    // makes sure there is a first message for the title check below.
    QCOMPARE(presenter.texts(), ok ? QStringList() : QStringList{QStringLiteral("图形文件装载过程发生错误")});
    if (!ok)
        QCOMPARE(presenter.messages.first().title, QStringLiteral("提示信息"));
}

void TestShowPicture::showPictureFileWarnsAfterFailedLoad()
{
    const QString path = writeBytes(QStringLiteral("broken.jpg"), QByteArray("garbage"));
    platform::RecordingDialogPresenter presenter;
    QVERIFY(!ShowPictureFile(QStringLiteral("图片显示窗口"), path, QStringLiteral("broken.jpg")));
    // The order matters: the loader's own warning comes first, then the one ShowPictureFile adds
    // on seeing the failure. The viewer must not be run after that.
    QCOMPARE(presenter.texts(),
             QStringList({QStringLiteral("图形文件装载过程发生错误"), QStringLiteral("图片文件打开错误")}));
    QVERIFY(presenter.dialogsShown.isEmpty());
}

void TestShowPicture::showPictureFileRunsViewer()
{
    const QString path = writeImage(QStringLiteral("face.jpeg"), "JPG", QSize(64, 48));
    platform::RecordingDialogPresenter presenter;
    QString title;
    QSize size;
    // Stands in for the user while the viewer runs. Title and size are copied out here because the
    // viewer belongs to ShowPictureFile and may be gone when it returns.
    presenter.dialogHandler = [&](QDialog *d) {
        auto *viewer = qobject_cast<TShowPictureForm *>(d);
        title = viewer->windowTitle();
        size = viewer->picture().size();
        return int(QDialog::Rejected);
    };
    // True although the handler answers Rejected: the result tells whether the picture was loaded,
    // not how the viewer was closed.
    QVERIFY(ShowPictureFile(QStringLiteral("图片显示窗口"), path, QStringLiteral("face.jpeg")));
    QCOMPARE(presenter.dialogsShown.size(), 1);
    QCOMPARE(title, QStringLiteral("图片显示窗口"));
    QCOMPARE(size, QSize(64, 48));
    QVERIFY(presenter.messages.isEmpty());
}

void TestShowPicture::dragMovesPicture()
{
    const QString path = writeImage(QStringLiteral("small.bmp"), "BMP", QSize(100, 80));
    platform::RecordingDialogPresenter presenter;
    TShowPictureForm form;
    QVERIFY(form.LoadPicture(path, QStringLiteral("small.bmp")));
    form.show();
    // The panel must have its final size before it is passed to fitPicture, or the expected place
    // would be worked out from other numbers than the form's.
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    // Shown where the fit puts it.
    const QFrame *panel = form.panel();
    const shell::PictureFit f = shell::fitPicture(panel->width(), panel->height(), 100, 80);
    QCOMPARE(form.image()->geometry(), QRect(f.left, f.top, 100, 80));
    const QPoint start = form.image()->pos();
    // The mouse events go to this label and not to the picture's widget. The points are built from
    // the picture's position, so both have to share one coordinate origin.
    QLabel *mouse = form.label();

    // Outside the picture, or with the right button: nothing moves.
    QTest::mousePress(mouse, Qt::LeftButton, {}, start - QPoint(5, 5));
    QVERIFY(!form.isDragging());
    QTest::mouseRelease(mouse, Qt::LeftButton, {}, start - QPoint(5, 5));
    QTest::mousePress(mouse, Qt::RightButton, {}, start + QPoint(10, 10));
    QVERIFY(!form.isDragging());
    QTest::mouseRelease(mouse, Qt::RightButton, {}, start + QPoint(10, 10));

    // A left drag moves it by the mouse's way; the release ends the drag.
    QTest::mousePress(mouse, Qt::LeftButton, {}, start + QPoint(10, 10));
    QVERIFY(form.isDragging());
    QTest::mouseMove(mouse, start + QPoint(25, 17));
    // Pressed 10,10 inside the picture and moved to 25,17, so the picture goes 15,7 from its
    // start; the grip point stays under the mouse.
    QCOMPARE(form.image()->pos(), start + QPoint(15, 7));
    QCOMPARE(mouse->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseRelease(mouse, Qt::LeftButton, {}, start + QPoint(25, 17));
    QVERIFY(!form.isDragging());
    // A move after the release must leave the picture where the drag put it.
    QTest::mouseMove(mouse, start + QPoint(40, 40));
    QCOMPARE(form.image()->pos(), start + QPoint(15, 7));

    // Once moved by the user the picture stays put when the window resizes.
    form.resize(form.width() - 50, form.height() - 50);
    // Lets the form react to the resize first, so that a renewed centring would be seen by the
    // check.
    QCoreApplication::processEvents();
    QCOMPARE(form.image()->pos(), start + QPoint(15, 7));
}

QTEST_MAIN(TestShowPicture)
#include "tst_showpicture.moc"

// The decorative controls: the 3-D label's repaint, indent and fitting
// rules, the panel's shadow, the button's keys and disabled look, and the
// link label's failure report.

#include "shell/widgets/TQZ3DLabel.h"
#include "shell/widgets/TQZButton.h"
#include "shell/widgets/TQZPanel.h"
#include "shell/widgets/TWebLabel.h"
#include "support/TempDataRoot.h"

#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    // Counting starts with construction, so a counter made after the first paint does not include
    // it. Qt drops an event filter by itself once the filter object is destroyed.
    explicit PaintCounter(QWidget *w) { w->installEventFilter(this); }
    int count = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++count;
        // False passes the event on, so the watched widget still paints as usual.
        return false;
    }
};

// The size is in pixels, so it does not vary with the screen resolution. Without antialiasing
// glyph pixels take the exact pen colour; blended edge pixels would upset the exact colour
// comparisons in inkBox() and hasColor().
QFont plainFont()
{
    QFont f;
    f.setPixelSize(20);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// render() draws the widget into the image without a visible window. The image has no alpha
// channel, so its pixels read back as opaque and compare equal to plain QColor values.
QImage renderOf(QWidget *w)
{
    QImage image(w->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    w->render(&image);
    return image;
}

// The bounding box of the pixels that differ from `background`.
QRect inkBox(const QImage &image, QColor background)
{
    // Starts as a null rectangle, and uniting with a null rectangle gives the other one, so the
    // first ink pixel sets the box. Pixels at (3, 4) and (7, 9) give a box at (3, 4) of 5 by 6; an
    // image without ink leaves it empty.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != background)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Looks for an exact match, so a colour that is merely close, such as a blended edge, does not
// count.
bool hasColor(const QImage &image, QColor color)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == color)
                return true;
    return false;
}

} // namespace

// Widgets are local to each test or children of a local parent that deletes them. The one thing
// kept in the object is the temporary data root, which init() creates anew and cleanup() destroys
// around each row.
class TestDecorative : public QObject {
    Q_OBJECT
private slots:
    void init() { m_root = std::make_unique<TempDataRoot>(); }
    void cleanup() { m_root.reset(); }

    void labelDefaults();
    void setAlignmentRepaintsOnlyOnChange_data();
    void setAlignmentRepaintsOnlyOnChange();
    void shadowIndentRange_data();
    void shadowIndentRange();
    void shadowOffsets_data();
    void shadowOffsets();
    void rightAlignedFitKeepsRightEdge();
    void sameCaptionKeepsTheBounds();
    void acceleratorFocusesControl_data();
    void acceleratorFocusesControl();

    void panelShadowWidthClamped_data();
    void panelShadowWidthClamped();
    void panelPaintsShadowAndPlacesChildrenOnFace();

    void buttonClamps();
    void buttonKeys_data();
    void buttonKeys();
    void disabledButtonEmbossesCaption();

    void linkFailureReportedOncePerClick_data();
    void linkFailureReportedOncePerClick();

private:
    std::unique_ptr<TempDataRoot> m_root;
};

void TestDecorative::labelDefaults()
{
    TQZ3DLabel label;
    QCOMPARE(label.size(), QSize(66, 18));
    QCOMPARE(label.DrawType(), TCustomExtLabel::dtLightRaised);
    // shadowIndentRange() builds on this 2: it is what a fresh label keeps when a value is
    // refused.
    QCOMPARE(label.ShadowIndent(), 2);
    QCOMPARE(label.LightColor(), QColor(255, 255, 255));
    QCOMPARE(label.DarkColor(), QColor(0, 0, 0));
    // The fitting tests below rely on this default and do not switch it on themselves.
    QVERIFY(label.AutoSize());
    QVERIFY(label.ShowAccelChar());
    QCOMPARE(label.Alignment(), Qt::Alignment(Qt::AlignLeft));
}

void TestDecorative::setAlignmentRepaintsOnlyOnChange_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("repaints");
    // The test centres the label before counting, so this row sets the value already in place and
    // the next one a different value.
    QTest::newRow("same alignment") << int(Qt::AlignHCenter) << false;
    QTest::newRow("new alignment") << int(Qt::AlignRight) << true;
}

void TestDecorative::setAlignmentRepaintsOnlyOnChange()
{
    QFETCH(int, alignment);
    QFETCH(bool, repaints);
    QWidget window;
    window.resize(300, 100);
    auto *label = new TQZ3DLabel(&window);
    // With automatic sizing off and a fixed size, a repaint after the change comes from the
    // alignment and not from a new geometry.
    label->SetAutoSize(false);
    label->resize(200, 30);
    label->SetCaption(QStringLiteral("会员资料录入编辑"));
    label->SetAlignment(Qt::AlignHCenter);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Delivers the paints still pending from showing the window before the counter is attached;
    // otherwise the row without a change could count one of them.
    QCoreApplication::processEvents();

    PaintCounter paints(label);
    label->SetAlignment(Qt::Alignment(alignment));
    // A requested repaint is delivered through the event loop, so it has to run once before the
    // count is read.
    QCoreApplication::processEvents();
    // Checks only whether a paint came, since Qt may merge repaint requests or deliver more than
    // one paint.
    QCOMPARE(paints.count > 0, repaints);
    QCOMPARE(label->Alignment(), Qt::Alignment(alignment));
}

void TestDecorative::shadowIndentRange_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("kept");
    // A value outside -50 to 50 is ignored, not limited: 60 leaves the default 2 rather than
    // giving 50. Both ends of the range are accepted.
    QTest::newRow("60 ignored") << 60 << 2;
    QTest::newRow("51 ignored") << 51 << 2;
    QTest::newRow("-51 ignored") << -51 << 2;
    QTest::newRow("50 taken") << 50 << 50;
    QTest::newRow("-50 taken") << -50 << -50;
    QTest::newRow("0 taken") << 0 << 0;
}

void TestDecorative::shadowIndentRange()
{
    QFETCH(int, value);
    QFETCH(int, kept);
    TQZ3DLabel label;
    label.SetShadowIndent(value);
    QCOMPARE(label.ShadowIndent(), kept);
}

void TestDecorative::shadowOffsets_data()
{
    QTest::addColumn<int>("indent");
    QTest::newRow("positive: shadow below right") << 3;
    QTest::newRow("negative: text below right") << -3;
}

void TestDecorative::shadowOffsets()
{
    // The shadow alone (text in the background colour) and the text alone
    // (shadow in the background colour) are rendered and compared.
    QFETCH(int, indent);
    const QColor paper(255, 255, 255);
    TQZ3DLabel label;
    label.setFont(plainFont());
    label.SetColor(paper);
    label.SetDrawType(TCustomExtLabel::dtShadow);
    label.SetShadowIndent(indent);
    label.SetCaption(QStringLiteral("HH"));
    // AutoSize leaves room for the indent.
    QCOMPARE(label.size(), label.fittedSize());

    // Text in the paper colour leaves the shadow as the only ink; swapping the colours afterwards
    // leaves the text. Caption, font and size stay the same between the two images, so their boxes
    // can be compared directly.
    label.SetFontColor(paper);
    label.SetDarkColor(QColor(255, 0, 0));
    const QRect shadow = inkBox(renderOf(&label), paper);
    label.SetFontColor(QColor(0, 0, 255));
    label.SetDarkColor(paper);
    const QRect text = inkBox(renderOf(&label), paper);
    // An empty box would mean that the shadow was not drawn at all, and the comparisons after it
    // would say nothing about its place.
    QVERIFY(!shadow.isEmpty());
    QCOMPARE(text.size(), shadow.size());
    // With indent 3 the text lies 3 pixels up and left of its shadow, a difference of (-3, -3).
    // With -3 the difference is (3, 3): the text is the part that moves down and right.
    QCOMPARE(text.topLeft() - shadow.topLeft(), QPoint(-indent, -indent));
    // Neither part may be cut off at the edge, so the room that automatic sizing adds has to
    // suffice for both signs of the indent.
    QVERIFY(label.rect().contains(shadow) && label.rect().contains(text));
}

void TestDecorative::rightAlignedFitKeepsRightEdge()
{
    QWidget parent;
    auto *label = new TQZ3DLabel(&parent);
    label->SetAlignment(Qt::AlignRight);
    label->move(200, 10);
    // QRect::right() is left plus width minus 1. Holding it steady while the width changes means
    // the label moves: 40 pixels wider puts its left edge 40 pixels further left.
    const int right = label->geometry().right();
    label->SetCaption(QStringLiteral("查找条件："));
    QCOMPARE(label->geometry().right(), right);
    label->SetCaption(QStringLiteral("查找条件：会员编号"));
    QCOMPARE(label->geometry().right(), right);
    // A new font changes the fitted width as a new caption does, so it has to keep the right edge
    // too.
    label->setFont(plainFont());
    QCOMPARE(label->geometry().right(), right);
    // Shows that the label was really refitted; one that ignored the changes would also have kept
    // its right edge.
    QCOMPARE(label->size(), label->fittedSize());
}

// The caption it already has, set again, changes nothing (a list reopened
// for the same condition sets it at every opening); another one fits the
// label, and so does an empty one set first.
void TestDecorative::sameCaptionKeepsTheBounds()
{
    QWidget parent;
    auto *label = new TQZ3DLabel(&parent);
    label->SetCaption(QStringLiteral("查找条件：全部"));
    const QSize fitted = label->size();
    // The extra 40 pixels make a refit visible: if the same caption fitted the label again, the
    // width would fall back to the fitted one.
    label->resize(fitted.width() + 40, fitted.height());
    label->SetCaption(QStringLiteral("查找条件：全部"));
    QCOMPARE(label->width(), fitted.width() + 40);
    label->SetCaption(QStringLiteral("查找条件：会员编号"));
    QCOMPARE(label->size(), label->fittedSize());
    // A fresh label has to accept even an empty caption as a change, or it would keep the size it
    // was constructed with.
    auto *empty = new TQZ3DLabel(&parent);
    empty->SetCaption(QString());
    QCOMPARE(empty->size(), empty->fittedSize());
}

void TestDecorative::acceleratorFocusesControl_data()
{
    QTest::addColumn<bool>("labelEnabled");
    QTest::addColumn<bool>("focused");
    QTest::newRow("enabled label") << true << true;
    QTest::newRow("disabled label") << false << false;
}

void TestDecorative::acceleratorFocusesControl()
{
    QFETCH(bool, labelEnabled);
    QFETCH(bool, focused);
    QWidget window;
    window.resize(300, 100);
    auto *other = new QLineEdit(&window);
    auto *edit = new QLineEdit(&window);
    edit->move(0, 40);
    auto *label = new TQZ3DLabel(&window);
    label->move(150, 0);
    label->SetCaption(QStringLiteral("会员编号(&N)"));
    label->SetFocusControl(edit);
    label->setEnabled(labelEnabled);
    window.show();
    // Keyboard focus and shortcuts need an active window, so an exposed one is not enough here.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Puts the focus elsewhere first, so that focus on the edit afterwards can only come from the
    // accelerator.
    other->setFocus();
    // The key goes to the window, not to the label: the & in the caption makes Alt+N a shortcut
    // that passes the focus on to the control set above.
    QTest::keyClick(&window, Qt::Key_N, Qt::AltModifier);
    QCOMPARE(edit->hasFocus(), focused);
}

void TestDecorative::panelShadowWidthClamped_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("kept");
    // Values outside 0 to 10 are moved to the nearer end, unlike the label's indent, which refuses
    // them.
    QTest::newRow("15 gives 10") << 15 << 10;
    QTest::newRow("10") << 10 << 10;
    QTest::newRow("4") << 4 << 4;
    QTest::newRow("-1 gives 0") << -1 << 0;
}

void TestDecorative::panelShadowWidthClamped()
{
    QFETCH(int, value);
    QFETCH(int, kept);
    TQZPanel panel;
    QCOMPARE(panel.ShadowWidth(), 2);
    panel.SetShadowWidth(value);
    QCOMPARE(panel.ShadowWidth(), kept);
}

void TestDecorative::panelPaintsShadowAndPlacesChildrenOnFace()
{
    TQZPanel panel;
    QCOMPARE(panel.size(), QSize(185, 41));
    // Three distinct colours, so each pixel read below tells which part of the panel painted it.
    const QColor back(10, 20, 30), face(200, 210, 220), shadow(90, 90, 90);
    panel.SetColor(back);
    panel.SetFaceColor(face);
    panel.SetShadowColor(shadow);
    // Without a border line the outermost face pixels show the plain face colour, so the edge
    // between face and shadow can be checked to the pixel.
    panel.SetBorderLine(TQZPanel::blNone);
    panel.SetShadowWidth(4);
    const QImage image = renderOf(&panel);
    // At 185 by 41 with a shadow of 4, the shadow takes columns 181 to 184 and rows 37 to 40.
    // Column 180 and row 36 are the last of the face, so the checks sit on both sides of each
    // edge.
    const int w = panel.width(), h = panel.height(), mid = h / 2;
    // The shadow is 4 pixels wide along the right and bottom edges.
    QCOMPARE(image.pixelColor(w - 4, mid), shadow);
    QCOMPARE(image.pixelColor(w - 1, mid), shadow);
    QCOMPARE(image.pixelColor(w - 5, mid), face);
    QCOMPARE(image.pixelColor(w / 2, h - 1), shadow);
    QCOMPARE(image.pixelColor(w / 2, h - 5), face);
    // The corners the shadow does not reach show the panel colour.
    QCOMPARE(image.pixelColor(w - 1, 1), back);
    QCOMPARE(image.pixelColor(1, h - 1), back);
    // Child controls are laid out on the face, off the shadow.
    QCOMPARE(panel.contentsRect(), QRect(0, 0, w - 4, h - 4));
    QCOMPARE(panel.faceRect(), QRect(0, 0, w - 4, h - 4));

    // A raised border line: light on top and left, dark on right and bottom.
    panel.SetBorderLine(TQZPanel::blRaised);
    // The line is drawn inside the face: column 180 and row 36, face-coloured before, now show the
    // dark colour, and the first column and row the light one.
    const QImage bordered = renderOf(&panel);
    QCOMPARE(bordered.pixelColor(0, mid), QColor(232, 232, 224));
    QCOMPARE(bordered.pixelColor(w / 2, 0), QColor(232, 232, 224));
    QCOMPARE(bordered.pixelColor(w - 5, mid), QColor(162, 141, 104));
    QCOMPARE(bordered.pixelColor(w / 2, h - 5), QColor(162, 141, 104));
}

void TestDecorative::buttonClamps()
{
    TQZButton button;
    QCOMPARE(button.size(), QSize(75, 25));
    QCOMPARE(button.Style(), TQZButton::TButtonStyles(TQZButton::bsCenter | TQZButton::bsShowFocus
                                                       | TQZButton::bsShowKey));
    // A bevel is at least 1 pixel, so both 0 and a negative size end up as 1; spacing further down
    // may go to 0.
    button.SetBevelSize(0);
    QCOMPARE(button.BevelSize(), 1);
    button.SetBevelSize(-4);
    QCOMPARE(button.BevelSize(), 1);
    button.SetBevelSize(3);
    QCOMPARE(button.BevelSize(), 3);
    button.SetSpacing(-1);
    QCOMPARE(button.Spacing(), 0);
    // Each channel moves by 64 and stops at the ends: 200 + 64 is held at 255, 10 becomes 74 and
    // 100 becomes 164. Darker gives 136, 0 and 36, where 10 - 64 is held at 0.
    QCOMPARE(TQZButton::lighterOf(QColor(200, 10, 100)), QColor(255, 74, 164));
    QCOMPARE(TQZButton::darkerOf(QColor(200, 10, 100)), QColor(136, 0, 36));

    // With a picture and bsAutoSize: the picture plus the frame.
    QPixmap picture(40, 30);
    picture.fill(Qt::red);
    button.SetStyle(button.Style() | TQZButton::bsAutoSize);
    button.SetPicture(picture);
    // 40 by 30 grows by 6 in each direction, 3 pixels a side, with the bevel size of 3 set above.
    QCOMPARE(button.size(), QSize(46, 36));
}

void TestDecorative::buttonKeys_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("clicks");
    QTest::newRow("enabled, Space") << true << int(Qt::Key_Space) << 1;
    // Key_Return is the main Enter key and Key_Enter the one on the keypad; Qt reports them as
    // different keys, so each has its own row.
    QTest::newRow("enabled, Enter") << true << int(Qt::Key_Return) << 1;
    QTest::newRow("enabled, keypad Enter") << true << int(Qt::Key_Enter) << 1;
    QTest::newRow("enabled, other key") << true << int(Qt::Key_A) << 0;
    QTest::newRow("disabled, Space") << false << int(Qt::Key_Space) << 0;
    QTest::newRow("disabled, Enter") << false << int(Qt::Key_Return) << 0;
}

void TestDecorative::buttonKeys()
{
    QFETCH(bool, enabled);
    QFETCH(int, key);
    QFETCH(int, clicks);
    TQZButton button;
    button.SetCaption(QStringLiteral("会员服务"));
    button.setEnabled(enabled);
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    // Press and release are sent apart so that the held state can be looked at in between. The
    // clicks are counted after the release, so the total covers both halves.
    QTest::keyPress(&button, Qt::Key(key));
    if (key == Qt::Key_Space)
        QCOMPARE(button.isDown(), enabled); // shown down while the key is held
    QTest::keyRelease(&button, Qt::Key(key));
    QVERIFY(!button.isDown());
    QCOMPARE(clicked.count(), clicks);
}

void TestDecorative::disabledButtonEmbossesCaption()
{
    const QColor face(128, 128, 128);
    // Lighter and darker are the face colour 128 plus and minus 64, the same step as lighterOf()
    // and darkerOf(). The blue ink matches neither, so the three can be told apart in the image.
    const QColor lighter(192, 192, 192), darker(64, 64, 64), ink(0, 0, 160);
    TQZButton button;
    button.resize(120, 40);
    button.setFont(plainFont());
    button.SetColor(face);
    button.SetFontColor(ink);
    // With no bevel the caption is what is left to bring the lighter and darker shades into the
    // image.
    button.SetBevelStyle(TQZButton::bbNone);
    button.SetCaption(QStringLiteral("&WWW"));

    const QImage enabled = renderOf(&button);
    QVERIFY(hasColor(enabled, ink));
    // Neither shade is present while the button is enabled, so finding them below shows that the
    // disabled caption put them there.
    QVERIFY(!hasColor(enabled, lighter) && !hasColor(enabled, darker));

    button.setEnabled(false);
    QCOMPARE(button.drawState(), TQZButton::stDisabled);
    const QImage disabled = renderOf(&button);
    QVERIFY(!hasColor(disabled, ink));
    QVERIFY(hasColor(disabled, lighter));
    QVERIFY(hasColor(disabled, darker));
}

void TestDecorative::linkFailureReportedOncePerClick_data()
{
    QTest::addColumn<bool>("opens");
    QTest::addColumn<int>("errors");
    // The test clicks twice, so one report per failed click makes 2.
    QTest::newRow("address cannot be opened") << false << 2;
    QTest::newRow("address opens") << true << 0;
}

void TestDecorative::linkFailureReportedOncePerClick()
{
    QFETCH(bool, opens);
    QFETCH(int, errors);
    TWebLabel link;
    link.resize(200, 20);
    link.SetURLAdd(QStringLiteral("www.example.com"));
    QList<QUrl> asked;
    QColor colourWhilePressed;
    // Takes the place of opening a real browser: it records the address asked for, and its return
    // value tells the label whether opening worked.
    link.SetUrlOpener([&](const QUrl &url) {
        asked << url;
        return opens;
    });
    QSignalSpy failed(&link, &TWebLabel::OnErrorLoading);
    const QColor normal = link.FontColor();
    QCOMPARE(normal, QColor(0, 0, 255));

    for (int i = 0; i < 2; ++i) {
        // Press and release are separate so that the colour can be read while the button is down;
        // the variable keeps the value of the second press.
        QTest::mousePress(&link, Qt::LeftButton, {}, QPoint(5, 5));
        colourWhilePressed = link.palette().color(QPalette::WindowText);
        QTest::mouseRelease(&link, Qt::LeftButton, {}, QPoint(5, 5));
    }
    QCOMPARE(colourWhilePressed, QColor(255, 0, 0));
    QCOMPARE(link.palette().color(QPalette::WindowText), normal);
    QCOMPARE(asked, QList<QUrl>({QUrl(QStringLiteral("http://www.example.com")),
                                 QUrl(QStringLiteral("http://www.example.com"))}));
    QCOMPARE(failed.count(), errors);
    // Each report carries the label itself and the message. When the address opens there are no
    // reports and the loop has nothing to check.
    for (const QList<QVariant> &args : failed) {
        QCOMPARE(args.at(0).value<QObject *>(), &link);
        QCOMPARE(args.at(1).toString(), QStringLiteral("Unable to load browser"));
    }

    // A right click opens nothing.
    QTest::mouseClick(&link, Qt::RightButton, {}, QPoint(5, 5));
    QCOMPARE(asked.size(), 2);
}

// As a Q_OBJECT class declared in a .cpp, the test class needs its moc output included behind it.
QTEST_MAIN(TestDecorative)
#include "tst_decorative.moc"

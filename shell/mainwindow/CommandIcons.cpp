/*
 * Draws square button pictures at run time from a character and a base colour. commandPicture
 * looks up the command to get its menu, turns the menu into a colour and the name into a
 * character, and hands both to drawTile; sectionPicture does the same from two small tables. The
 * command table must be installed first, or the command pictures come out in the fallback grey.
 * Nothing is cached, so each call paints a new pixmap.
 */
#include "shell/mainwindow/CommandIcons.h"

#include "shell/mainwindow/MainCommands.h"

#include <QFont>
#include <iterator>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace shell {

namespace {

// One colour per top-level menu.
QColor menuColour(int menu)
{
    static const QColor colours[] = {
        QColor(0x2E, 0x7D, 0xC8), // member services
        QColor(0x2E, 0x9E, 0x5B), // statistics
        QColor(0xD0, 0x7A, 0x1E), // products and stock
        QColor(0x7A, 0x4F, 0xB8), // basic data
        QColor(0x8A, 0x8A, 0x8A), // administration
        QColor(0x4A, 0x6A, 0x8A), // help
    };
    // A number outside 0 to 5 takes entry 4, the grey of administration. The order of the colours
    // must stay that of mainMenuCaptions().
    return menu >= 0 && menu < int(std::size(colours)) ? colours[menu] : colours[4];
}

QString glyphOf(const QString &commandName)
{
    // Keyed by the exact command name; a command without an entry here is drawn with a question
    // mark.
    static const QHash<QString, QString> glyphs = {
        {QStringLiteral("ClientFormItem"), QStringLiteral("会")},
        {QStringLiteral("ClientEndproductFormItem"), QStringLiteral("售")},
        {QStringLiteral("ClientSellPayMoneyFormItem"), QStringLiteral("付")},
        {QStringLiteral("ClientTruckFormItem"), QStringLiteral("诉")},
        {QStringLiteral("ClientDemandFormItem"), QStringLiteral("访")},
        {QStringLiteral("ClientGiftFormItem"), QStringLiteral("礼")},
        {QStringLiteral("ClientAwakeFormItem"), QStringLiteral("醒")},
        {QStringLiteral("ClientBirthdayQueryFormItem"), QStringLiteral("寿")},
        {QStringLiteral("ClientSellQueryFormItem"), QStringLiteral("售")},
        {QStringLiteral("ClientPayMomeyQueryFormItem"), QStringLiteral("收")},
        {QStringLiteral("ClientTruckQueryFormItem"), QStringLiteral("诉")},
        {QStringLiteral("ClientDemandQueryFormItem"), QStringLiteral("访")},
        {QStringLiteral("CardGiftQueryFormItem"), QStringLiteral("礼")},
        {QStringLiteral("AdjunctSellQueryFormItem"), QStringLiteral("查")},
        {QStringLiteral("AdjunctSellSumFormItem"), QStringLiteral("配")},
        {QStringLiteral("EndProductFormItem"), QStringLiteral("产")},
        {QStringLiteral("IntoEndproductFormItem"), QStringLiteral("入")},
        {QStringLiteral("IntoEndproductSumFormItem"), QStringLiteral("统")},
        {QStringLiteral("AdjunctFormItem"), QStringLiteral("配")},
        {QStringLiteral("IntoAdjunctFormItem"), QStringLiteral("入")},
        {QStringLiteral("IntoAdjunctSumFormItem"), QStringLiteral("统")},
        {QStringLiteral("EndproductTypeFormItem"), QStringLiteral("类")},
        {QStringLiteral("AdjunctTypeFormItem"), QStringLiteral("类")},
        {QStringLiteral("GiftNameFormItem"), QStringLiteral("礼")},
        {QStringLiteral("ClientRegionFormItem"), QStringLiteral("区")},
        {QStringLiteral("DeptFormItem"), QStringLiteral("部")},
        {QStringLiteral("EmployeeFormItem"), QStringLiteral("员")},
        {QStringLiteral("BackupItem"), QStringLiteral("备")},
        {QStringLiteral("ExitItem"), QStringLiteral("退")},
    };
    return glyphs.value(commandName, QStringLiteral("?"));
}

} // namespace

// Paints from back to front: gradient, outline, shadow, character. For size 32 the tile is a 30 by
// 30 square at (1, 1) with a corner radius of 5.33 and a 17-pixel character.
QPixmap drawTile(const QString &glyph, const QColor &tile, int size)
{
    QPixmap pm(size, size);
    // A new pixmap has undefined contents, so without this the area outside the rounded corners
    // could show garbage.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The one-pixel margin keeps the outline, which is centred on the edge of the path, from being
    // cut off.
    const QRectF r(1, 1, size - 2, size - 2);
    QPainterPath path;
    path.addRoundedRect(r, size / 6.0, size / 6.0);
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, tile.lighter(135));
    g.setColorAt(1, tile.darker(115));
    p.fillPath(path, g);
    p.setPen(QPen(tile.darker(150), 1));
    p.drawPath(path);
    QFont f = p.font();
    // setPixelSize needs a positive value; the floor of 6 takes over for sizes of 10 and below.
    f.setPixelSize(qMax(6, int(size * 0.55)));
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(0, 0, 0, 70));
    p.drawText(r.translated(1, 1), Qt::AlignCenter, glyph);
    p.setPen(Qt::white);
    p.drawText(r, Qt::AlignCenter, glyph);
    return pm;
}

QPixmap commandPicture(const QString &commandName, int size)
{
    const MainCommand *c = findMainCommand(commandName);
    return drawTile(glyphOf(commandName), menuColour(c ? c->menu : 4), size);
}

QPixmap sectionPicture(int section, int size)
{
    static const QString glyphs[] = {QStringLiteral("会"), QStringLiteral("统"), QStringLiteral("基"),
                                     QStringLiteral("库")};
    // The section buttons follow the menus: services, statistics, basic data, stock.
    static const int menus[] = {0, 1, 3, 2};
    // Sections count from 1 and are clamped: 0 becomes section 1 and 9 becomes section 4. Section
    // 4 gives i = 3, so menus[3] = 2 picks the stock colour.
    const int i = qBound(1, section, 4) - 1;
    return drawTile(glyphs[i], menuColour(menus[i]), size);
}

} // namespace shell

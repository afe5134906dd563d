/*
 * Lists the catalogue rows of a slot, moves template streams between memory and a database table
 * or a file, and builds the templates shipped with the program. Streams are plain bytes to the
 * read and write functions; only build knows their content. Table names go through
 * templateTableName before they enter SQL text, and ids through isTemplateFileId before they
 * become a path. Seeding ties the halves together, writing the shipped templates that are missing.
 * Failure comes back as false or an empty result, with no message shown here.
 */
#include "reports/TemplateStorage.h"

#include "reports/TemplateStream.h"

#include "core/Common.h"
#include "platform/data/Transaction.h"
#include "schema/Schema.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace reports {

// A failed query and a slot without templates both give an empty list, so callers cannot tell them
// apart. Rows of one PRINT_TYPE come together; their order within it is left to the database.
QList<TemplateEntry> catalogueOf(const QString &printIndex)
{
    QList<TemplateEntry> rows;
    QSqlQuery q(QSqlDatabase::database(qz::QZCardDatabase));
    q.prepare(QStringLiteral("SELECT PRINT_INDEX, PRINT_ID, PRINT_NAME, PRINT_TYPE FROM SYS_PRINT_NAME_TABLE "
                             "WHERE PRINT_INDEX = ? ORDER BY PRINT_TYPE"));
    q.addBindValue(printIndex);
    if (!q.exec())
        return rows;
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                     q.value(3).toString()});
    return rows;
}

// A table name cannot be bound as a parameter, so it must match one the schema lists, ignoring
// case and outer blanks. The schema's own spelling is returned, never the caller's text; empty
// means no match.
QString templateTableName(const QString &name)
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return {};
    for (const QString &table : schema::tablesOfFamily(schema::TableFamily::TemplateData))
        if (table.compare(wanted, Qt::CaseInsensitive) == 0)
            return table;
    return {};
}

// Admits ASCII letters and digits alone: "BX12" passes, while "a.b", "a/b" and an empty id fail.
// QChar's own letter test would be wider and let Chinese characters through.
bool isTemplateFileId(const QString &printId)
{
    if (printId.isEmpty())
        return false;
    for (const QChar c : printId) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z')))
            return false;
    }
    return true;
}

QString templateIdRefusal(const QString &printId)
{
    return QStringLiteral("报表模板编号“") + printId + QStringLiteral("”不能作为模板文件名");
}

// Joins folder and id with one separator: "D:/T" and "BX12" give "D:/T/BX12", as does "D:/T/". A
// refused id gives an empty path, which callers must check. They must also rule out an empty
// folder, since that would give "/BX12".
QString templateFilePath(const QString &folder, const QString &printId)
{
    if (!isTemplateFileId(printId))
        return {};
    QString path = folder;
    if (!path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('/');
    return path + printId;
}

bool readTemplateFromTable(const QString &table, const QString &printId, QByteArray *stream)
{
    const QString name = templateTableName(table);
    if (name.isEmpty())
        return false;
    QSqlQuery q(QSqlDatabase::database(qz::QZCardDatabase));
    q.prepare(QStringLiteral("SELECT PRINT_TABLE FROM %1 WHERE PRINT_ID = ?").arg(name));
    q.addBindValue(printId);
    if (!q.exec() || !q.next())
        return false;
    // A null `stream` turns the call into a test for the row's presence, as seedShippedTemplates
    // uses it.
    if (stream)
        *stream = q.value(0).toByteArray();
    return true;
}

bool writeTemplateToTable(const QString &table, const QString &printId, const QByteArray &stream)
{
    const QString name = templateTableName(table);
    if (name.isEmpty())
        return false;
    // Deleting first lets one path serve new and existing ids, as a delete that matches no row
    // still succeeds. Both statements must run on the transaction's connection, so that a failed
    // insert also undoes the delete and the old template stays.
    try {
        platform::Transaction transaction(qz::QZCardDatabase);
        QSqlDatabase db = QSqlDatabase::database(qz::QZCardDatabase);
        QSqlQuery del(db);
        del.prepare(QStringLiteral("DELETE FROM %1 WHERE PRINT_ID = ?").arg(name));
        del.addBindValue(printId);
        QSqlQuery ins(db);
        ins.prepare(QStringLiteral("INSERT INTO %1 (PRINT_ID, PRINT_TABLE) VALUES (?, ?)").arg(name));
        ins.addBindValue(printId);
        ins.addBindValue(stream);
        if (!del.exec() || !ins.exec())
            return false; // the transaction rolls back
        transaction.commit();
        return true;
    } catch (...) {
        return false;
    }
}

bool readTemplateFile(const QString &path, QByteArray *stream)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    if (stream)
        *stream = file.readAll();
    return true;
}

bool writeTemplateFile(const QString &path, const QByteArray &stream)
{
    // QSaveFile writes to a temporary file and replaces the target in commit, so a failed write
    // leaves the previous template intact.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(stream) != stream.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Two digits each for year, month, day, hour, minute and second follow the prefix, so 9:05:07 ends
// in "090507". The result passes isTemplateFileId. Times within the same second give the same id.
QString newTemplateId(const QDateTime &time)
{
    return QStringLiteral("BX") + time.toString(QStringLiteral("yyMMddHHmmss"));
}

} // namespace reports

// ---- Shipped templates ----------------------------------------------------------------


namespace reports {

namespace {

struct Shipped {
    const char *id;
    const char *title;
    bool form;             // one record as a form (caption and value per row)
    QList<QString> columns; // captions
    // Counting includes the serial column: with date, name, quantity, price and amount as
    // captions, quantity is column 4 and amount column 6, hence {4, 6}.
    QList<int> sums;       // 1-based detail columns with a total (the serial column is 1)
};

// Captions serve as heading and as placeholder name alike, because build wraps the same text in
// brackets or braces. Changing one here changes the field the template asks for.
const QList<Shipped> &shippedList()
{
    const QString memberId = QStringLiteral("会员编号"), memberName = QStringLiteral("会员名称"),
                  createdBy = QStringLiteral("建档人员"), createdOn = QStringLiteral("建档日期");
    static const QList<Shipped> list = {
        {"200900000001", "产品配件销售资料", false,
         {QStringLiteral("销售日期"), QStringLiteral("配件名称"), QStringLiteral("数量"), QStringLiteral("单价"),
          QStringLiteral("金额")},
         {4, 6}},
        {"200900000002", "产品配件销售分类统计报表", false,
         {QStringLiteral("配件类别"), QStringLiteral("数量"), QStringLiteral("金额")}, {3, 4}},
        {"200900000003", "产品配件销售统计报表", false,
         {QStringLiteral("配件名称"), QStringLiteral("数量"), QStringLiteral("金额")}, {3, 4}},
        {"200900000004", "会员资料报表", false, {memberId, memberName, createdBy, createdOn}, {}},
        {"200900000005", "产品销售收款资料报表", false, {memberId, memberName, createdBy, createdOn}, {}},
        {"200900000006", "会员回访单", true, {memberId, memberName, createdBy, createdOn}, {}},
        {"200900000007", "会员回访单资料", false, {memberId, memberName, createdBy, createdOn}, {}},
        {"200900000008", "会员回访统计报表", false, {memberId, memberName}, {}},
        {"200900000014", "会员回访资料报表", false, {memberId, memberName, createdBy, createdOn}, {}},
        {"200900000009", "产品销售资料报表", false,
         {QStringLiteral("销售日期"), QStringLiteral("产品名称"), QStringLiteral("产品数量"),
          QStringLiteral("实售金额")},
         {4, 5}},
        {"200900000010", "会员投诉单", true, {memberId, memberName, createdBy, createdOn}, {}},
        {"200900000011", "会员投诉单资料", false, {memberId, memberName, createdBy, createdOn}, {}},
        {"200900000012", "会员投诉统计报表", false, {memberId, memberName}, {}},
        {"200900000015", "会员投诉资料报表", false, {memberId, memberName, createdBy, createdOn}, {}},
        {"200900000013", "员工资料报表", false,
         {QStringLiteral("员工编号"), QStringLiteral("员工姓名"), createdBy, createdOn}, {}},
        {"200900000016", "礼品赠送资料", false, {memberId, memberName, createdBy, createdOn}, {}},
    };
    return list;
}

// This one template is seeded into kStoredTable instead of the folder; build treats it like the
// others.
const QString kStoredId = QStringLiteral("200900000008");
const QString kStoredTable = QStringLiteral("SYS_PRINT_CLIENT_DEMAND_TABLE");

// The new row belongs to `rows`, whose holder must delete it; the returned pointer is just for
// adjusting cells afterwards. Borders are only ever switched off, so `borders` true leaves the
// cells as CreateCells made them.
TReportLine *newRow(QList<TReportLine *> &rows, int left, int width, const QStringList &texts, bool borders,
                    int hAlign)
{
    auto *row = new TReportLine;
    row->CreateCells(left, int(texts.size()), width);
    for (int i = 0; i < texts.size(); ++i) {
        TReportCell *cell = row->Cells[i];
        cell->SetText(texts[i]);
        cell->HAlign = hAlign;
        if (!borders) {
            cell->SetLeftBorder(false);
            cell->SetTopBorder(false);
            cell->SetRightBorder(false);
            cell->SetBottomBorder(false);
        }
    }
    rows.append(row);
    return row;
}

QByteArray build(const Shipped &t)
{
    TReportPageSettings s = TReportPageSettings::defaults();
    s.PageWidth = 758;
    s.PageHeight = 1037;
    s.PaperSize = 9; // A4
    s.Orientation = 1;
    const int left = s.LeftMargin;
    const int width = s.PageWidth - s.LeftMargin - s.RightMargin;
    QList<TReportLine *> rows;

    TReportLine *title = newRow(rows, left, width, {QString::fromUtf8(t.title)}, false, 1);
    TLogFont big = title->Cells[0]->Font;
    // Multiplying before dividing matters in whole numbers: a height of 15 becomes 22, whereas 3 /
    // 2 taken first would leave it at 15.
    big.SetHeight(big.Height() * 3 / 2);
    big.SetWeight(700);
    title->Cells[0]->SetFont(big);
    newRow(rows, left, width, {QStringLiteral("<单位名称>"), QStringLiteral("`DATE")}, false, 0)->Cells[1]->HAlign = 2;

    if (t.form) {
        for (const QString &caption : t.columns) {
            TReportLine *row = newRow(rows, left, width, {caption, QLatin1Char('{') + caption + QLatin1Char('}')},
                                      true, 0);
            row->Cells[0]->SetWidth(width / 3);
            // The second cell takes the remainder, so the two fill the row exactly: a width of 700
            // splits into 233 and 467.
            row->Cells[1]->SetWidth(width - width / 3);
        }
    } else {
        // The serial column goes first in both lists, keeping headings and details aligned and
        // moving each caption to its position plus one.
        QStringList captions{QStringLiteral("序号")};
        QStringList details{QStringLiteral("`序号")};
        for (const QString &caption : t.columns) {
            captions << caption;
            details << QLatin1Char('[') + caption + QLatin1Char(']');
        }
        newRow(rows, left, width, captions, true, 1);
        newRow(rows, left, width, details, true, 0);
        if (!t.sums.isEmpty()) {
            // One cell per column keeps the totals under their figures. Three captions with sums
            // {3, 4} give "合计", an empty cell, "`SUM(3)" and "`SUM(4)". Column 1 always holds the
            // label.
            QStringList totals;
            for (int c = 1; c <= captions.size(); ++c)
                totals << (c == 1 ? QStringLiteral("合计")
                                  : t.sums.contains(c) ? QStringLiteral("`SUM(%1)").arg(c) : QString());
            newRow(rows, left, width, totals, true, 0);
        }
        newRow(rows, left, width, {QStringLiteral("`PAGENUM/")}, false, 1);
    }
    // Layout has to wait until all rows, widths and fonts are set, and must precede writing.
    qz::layoutRows(rows, s.TopMargin);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    qz::writeTemplate(buffer, s, rows);
    // The buffer holds its own bytes, so the rows can go once written.
    qDeleteAll(rows);
    return buffer.data();
}

} // namespace

// Builds the template afresh on each call; an unknown id gives an empty array.
QByteArray shippedTemplate(const QString &printId)
{
    for (const Shipped &t : shippedList())
        if (printId == QLatin1String(t.id))
            return build(t);
    return {};
}

// Fills gaps only: a template already present is left as it is, so running this again keeps edited
// ones. The folder must exist, as it is not created, and without it the table template is not
// seeded either.
bool seedShippedTemplates(const QString &folder)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return false;
    bool ok = true;
    for (const Shipped &t : shippedList()) {
        const QString id = QString::fromLatin1(t.id);
        if (id == kStoredId) {
            if (!readTemplateFromTable(kStoredTable, id, nullptr))
                ok = writeTemplateToTable(kStoredTable, id, build(t)) && ok;
            continue;
        }
        const QString path = templateFilePath(folder, id);
        // Writing stands before `&& ok` so that an earlier failure does not skip the remaining
        // templates; the result still ends up false.
        if (!QFileInfo::exists(path))
            ok = writeTemplateFile(path, build(t)) && ok;
    }
    return ok;
}

} // namespace reports

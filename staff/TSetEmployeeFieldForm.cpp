#include "staff/TSetEmployeeFieldForm.h"

#include "core/Common.h"
#include "core/ExecOrThrow.h"
#include "platform/data/Transaction.h"
#include "staff/EmployeeTables.h"

namespace staff {

namespace {
QString employeeTitle() { return QStringLiteral("员工"); }
} // namespace

const records::LayoutShape &employeeDesignKind()
{
    static const records::LayoutShape kind = [] {
        records::LayoutShape k;
        k.Prefix = QStringLiteral("EMPLOYEE");
        k.LayoutTable = kEmployeeFieldTable;
        k.IdField = QStringLiteral("EMPLOYEE_ID");
        k.NameField = QStringLiteral("EMPLOYEE_NAME");
        k.NoteField = QStringLiteral("EMPLOYEE_TEXT_NOTE");
        k.ProgramName = &employeeTitle; // the caption reads "员工资料字段设置窗口"
        k.WidthHint = QStringLiteral("备注字段和字符字段12 可以输入160英文字符,其他字符字段可以输入50个英文字符");
        k.ChoiceDateCount = 4;
        k.ChoiceNumberCount = 6;
        k.HasTimeColumns = false;
        k.HasTitleButton = false;
        k.DefaultCaptionsWhenEmpty = true;
        k.DesignerHeight = 230;
        using D = records::SlotDefault;
        const QString s = QStringLiteral("String"), d = QStringLiteral("Date"), f = QStringLiteral("Float");
        const QString t = QStringLiteral("T"), dt = QStringLiteral("DT"), dk = QStringLiteral("D");
        const QString w50 = QStringLiteral("50"), w20 = QStringLiteral("20"), w0 = QStringLiteral("0"),
                      w10 = QStringLiteral("10");
        k.SlotDefaults = {
            {1, k.IdField, QStringLiteral("员工编号"), s, t, w20, QStringLiteral("13"), D::NoRowRead},
            {2, k.NameField, QStringLiteral("员工姓名"), s, t, w20, w20, D::NoRowRead},
            {3, k.TextField(1), QStringLiteral("性别"), s, t, w50, w20, D::WithoutLayout},
            {4, k.SpareDateField(1), QStringLiteral("出生日期"), d, dk, w0, w10, D::WithoutLayout},
            {5, k.TextField(2), QStringLiteral("工作职业"), s, dt, w50, w20, D::WithoutLayout},
            {6, k.TextField(3), QStringLiteral("身份证号"), s, t, w50, w20, D::WithoutLayout},
            {7, k.TextField(4), QStringLiteral("联系电话"), s, t, w50, w20, D::WithoutLayout},
            {8, k.TextField(5), QStringLiteral("房产类别"), s, dt, w50, w20, D::WithoutLayout},
            {9, k.TextField(6), QStringLiteral("房型"), s, dt, w50, w20, D::WithoutLayout},
            {10, k.NumberField(1), QStringLiteral("建筑面积"), f, t, w0, w10, D::WithoutLayout},
            {11, k.NumberField(2), QStringLiteral("套内面积"), f, t, w0, w10, D::WithoutLayout},
            {12, k.SpareDateField(2), QStringLiteral("入住日期"), d, dk, w0, w10, D::WithoutLayout},
            {21, k.NoteField, QStringLiteral("备注"), s, t, QStringLiteral("160"), QStringLiteral("80"), D::NoRowRead}};
        k.DesignerCaptionButtons = {{k.IdField, 1}, {k.NameField, 2}, {k.NoteField, 21}};
        return k;
    }();
    return kind;
}

bool RenumberEmployeeFixedRows()
{
    const QString sql =
        QStringLiteral("UPDATE SYS_EMPLOYEE_FIELD_TABLE SET FIELD_ORDER = ? WHERE FIELD_NAME = ? AND FIELD_ORDER = ?");
    const struct {
        const char *column;
        int from, to;
    } moves[] = {{"EMPLOYEE_ID", 0, 1}, {"EMPLOYEE_NAME", 1, 2}, {"EMPLOYEE_TEXT_NOTE", 22, 21}};
    const int before = qz::GetSQLNumber(
        qz::QZCardDatabase,
        QStringLiteral("SELECT COUNT(*) FROM SYS_EMPLOYEE_FIELD_TABLE WHERE (FIELD_NAME = 'EMPLOYEE_ID' AND FIELD_ORDER = 0)"
                       " OR (FIELD_NAME = 'EMPLOYEE_NAME' AND FIELD_ORDER = 1)"
                       " OR (FIELD_NAME = 'EMPLOYEE_TEXT_NOTE' AND FIELD_ORDER = 22)"));
    if (before <= 0)
        return false;
    platform::Transaction transaction(qz::QZCardDatabase);
    for (const auto &m : moves)
        qz::ExecOrThrow(sql, {m.to, QString::fromLatin1(m.column), m.from});
    transaction.commit();
    return true;
}

} // namespace staff

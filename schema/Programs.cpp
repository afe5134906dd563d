// The program groups and programs that come with the database. The names
// are the captions under which the main window and the windows check rights;
// the first-run set-up grants every user of it exactly these 28 programs.
// Group 1 program 4 (complaints) and program 5 (return visits), and group 2
// programs 3 and 4 (their statistics) are renamed through the module titles.

#include "schema/Schema.h"

namespace schema {

const QList<ProgramGroup> &programGroups()
{
    static const QList<ProgramGroup> groups = {
        {1, QStringLiteral("会员服务管理")},
        {2, QStringLiteral("数据统计报表")},
        {3, QStringLiteral("产品库存管理")},
        {4, QStringLiteral("基本数据录入编辑")},
        {5, QStringLiteral("系统管理")},
    };
    return groups;
}

const QList<Program> &programs()
{
    // Flags: add, browse, print, verify, currency (cost prices, others'
    // reminders), edit (pictures and documents).
    constexpr bool Y = true;
    constexpr bool N = false;
    static const QList<Program> list = {
        // Member services.
        {1, 1, QStringLiteral("会员资料录入编辑"), Y, Y, Y, N, N, Y},
        {1, 2, QStringLiteral("产品销售资料管理"), Y, Y, Y, Y, Y, Y},
        {1, 3, QStringLiteral("会员付款资料管理"), Y, Y, Y, Y, N, Y},
        {1, 4, QStringLiteral("会员投诉资料管理"), Y, Y, Y, Y, N, Y},
        {1, 5, QStringLiteral("会员回访资料管理"), Y, Y, Y, Y, N, Y},
        {1, 6, QStringLiteral("会员礼品赠送管理"), Y, Y, Y, Y, N, N},
        {1, 7, QStringLiteral("事务提醒资料管理"), Y, Y, Y, N, Y, N},
        // Statistics: read-only results; the sales and payment statistics
        // show costs with the currency right, the accessory query opens sale
        // documents with the edit right.
        {2, 1, QStringLiteral("产品销售数据统计报表"), N, Y, Y, N, Y, N},
        {2, 2, QStringLiteral("产品销售收款统计报表"), N, Y, Y, N, Y, N},
        {2, 3, QStringLiteral("会员投诉资料统计报表"), N, Y, Y, N, N, N},
        {2, 4, QStringLiteral("会员回访资料统计报表"), N, Y, Y, N, N, N},
        {2, 5, QStringLiteral("会员礼品赠送统计报表"), N, Y, Y, N, N, N},
        {2, 6, QStringLiteral("产品配件销售资料查询"), N, Y, Y, N, N, Y},
        {2, 7, QStringLiteral("产品配件销售资料统计报表"), N, Y, Y, N, N, N},
        // Products, accessories and stock-in.
        {3, 1, QStringLiteral("产品资料录入编辑"), Y, Y, Y, N, Y, Y},
        {3, 2, QStringLiteral("产品入库资料管理"), Y, Y, Y, Y, Y, N},
        {3, 3, QStringLiteral("产品入库统计报表"), N, Y, Y, N, N, N},
        {3, 4, QStringLiteral("配件资料录入编辑"), Y, Y, Y, N, Y, Y},
        {3, 5, QStringLiteral("配件入库资料管理"), Y, Y, Y, Y, Y, N},
        {3, 6, QStringLiteral("配件入库统计报表"), N, Y, Y, N, N, N},
        // Basic data.
        {4, 1, QStringLiteral("产品类别录入编辑"), Y, Y, Y, N, N, N},
        {4, 2, QStringLiteral("配件类别录入编辑"), Y, Y, Y, N, N, N},
        {4, 3, QStringLiteral("礼品资料录入编辑"), Y, Y, Y, N, N, N},
        {4, 4, QStringLiteral("会员区域资料录入编辑"), Y, Y, Y, N, N, N},
        {4, 5, QStringLiteral("公司部门资料录入编辑"), Y, Y, Y, N, N, N},
        {4, 6, QStringLiteral("公司员工资料录入编辑"), Y, Y, Y, N, N, Y},
        // System: the backup needs only the right to run it; the deletion
        // window offers its choices with the add right.
        {5, 1, QStringLiteral("数据备份管理"), N, Y, N, N, N, N},
        {5, 2, QStringLiteral("过时数据删除"), Y, Y, N, N, N, N},
    };
    return list;
}

} // namespace schema

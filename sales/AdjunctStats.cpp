/*
 * Supplies the field lists for finding and listing accessory sales, and opens windows for the line
 * on which a lines query stands. The find list varies with the member captions read from the
 * layout query, while the line list is fixed. The three open functions take the same path:
 * onLine() warns and stops them when there is no line, then values are read from the line by field
 * name and passed on. The lines query must therefore carry CLIENT_RECORD_ID, and for the sale card
 * and the documents SELL_RECORD_ID as well.
 */
#include "sales/AdjunctStats.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/TQZQuery.h"
#include "platform/data/Field.h"
#include "platform/ui/DialogPresenter.h"
#include "records/StatsSupport.h"
#include "records/TQZDrillDownForm.h"
#include "sales/SaleDocuments.h"
#include "sales/SaleStatsPickers.h"
#include "sales/TShowClientEndproductNameForm.h"

using records::StatsColumn;
using records::FindEntry;

namespace sales {

qz::TFieldsDataArrayPtr AdjunctFindFields(TQZQuery *layout)
{
    const records::MemberCaptions captions = records::ReadMemberCaptions(layout);
    // These refer into captions, which lives until the function returns. An empty relation, phone
    // or address caption leaves its entry out below.
    const QString &idCaption = captions.id, &nameCaption = captions.name, &relation = captions.relation,
                  &phone = captions.phone, &address = captions.address;
    const QString b = QStringLiteral("B");

    auto fields = qz::newFieldsDataArray();
    auto &f = *fields;
    // Appends the entry of a plain column. The alias is needed because a name can occur twice:
    // NOTE is listed under A as 配件备注 and under B as 产品备注.
    auto on = [&f](const char *alias, const char *name, const char *caption, const char *type, const char *kind) {
        f << FindEntry(QString::fromLatin1(name), QString::fromUtf8(caption), type, kind, alias);
    };
    f << FindEntry(QStringLiteral("STATUS"), QStringLiteral("状态"), "C", "B", "B", QStringLiteral("已审核;未审核"));
    on("B", "SELL_DATE", "销售日期", "D", "D");
    // The subselects are already given the alias B as an argument, so the alias of the entry
    // itself stays empty.
    f << FindEntry(MemberSubselect(b, QStringLiteral("CLIENT_ID")), idCaption, "C", "LS", "")
      << FindEntry(MemberSubselect(b, QStringLiteral("CLIENT_NAME")), nameCaption, "C", "LS", "")
      << FindEntry(RegionSubselect(b), QStringLiteral("会员区域"), "C", "LBS", "");
    // An entry left out moves the later ones up, so positions from here on depend on the layout
    // and cannot serve as fixed indexes.
    if (!relation.isEmpty())
        f << FindEntry(MemberSubselect(b, QStringLiteral("CLIENT_RELATION_NAME")), relation, "C", "LS", "");
    if (!phone.isEmpty())
        f << FindEntry(PhoneSubselect(b), phone, "C", "LBS", "");
    if (!address.isEmpty())
        f << FindEntry(MemberSubselect(b, QStringLiteral("CLIENT_ADD")), address, "C", "LS", "");
    on("B", "ENDPRODUCT_NAME", "产品名称", "C", "DT");
    on("B", "ENDPRODUCT_SELL_NUMBER", "产品数量", "N", "T");
    on("B", "ENDPRODUCT_SELL_PRICE", "销售价格", "N", "T");
    on("B", "ENDPRODUCT_SELL_MONEY", "产品金额", "N", "T");
    on("B", "ENDPRODUCT_KICKBACK_PER", "优惠扣率", "N", "T");
    on("B", "ENDPRODUCT_KICKBACK_MONEY", "优惠金额", "N", "T");
    on("B", "ENDPRODUCT_REAL_MONEY", "实售金额", "N", "T");
    on("B", "ENDPRODUCT_PAY_MONEY", "已付金额", "N", "T");
    on("B", "ENDPRODUCT_OWE_MONEY", "未付金额", "N", "T");
    on("B", "ENDPRODUCT_SERIAL_ID", "产品序号", "C", "T");
    on("A", "ADJUNCT_NAME", "配件名称", "C", "DT");
    on("A", "ADJUNCT_SERIAL_ID", "配件序号", "C", "T");
    // The warranty period is a text of a pick list, not a date: it is found as text.
    on("A", "ADJUNCT_REPAIR_DATE", "配件保修期限", "C", "T");
    on("A", "NOTE", "配件备注", "C", "T");
    on("B", "SELL_ID", "单据编号", "C", "T");
    on("B", "SELL_EMPLOYEE_NAME", "销售人员", "C", "DT");
    on("B", "NOTE", "产品备注", "C", "T");
    on("B", "VERIFY_NAME", "审核人员", "C", "T");
    on("B", "CREATE_NAME", "建档人员", "C", "T");
    on("B", "EDIT_NAME", "修改人员", "C", "T");
    on("B", "VERIFY_DATE", "审核日期", "D", "D");
    on("B", "CREATE_DATE", "建档日期", "D", "D");
    on("B", "EDIT_DATE", "修改日期", "D", "D");
    f << StatsColumn(QStringLiteral("ADJUNCT_TYPE_NAME"), QStringLiteral("配件类别"), "C")
      << StatsColumn(QStringLiteral("ENDPRODUCT_COST_PRICE"), QStringLiteral("成本价格"), "N");
    // Fills the list up to 35 with blank entries. With all three optional member fields there are
    // 33 entries and 2 blanks, with none of them 30 entries and 5 blanks.
    while (f.size() < 35)
        f << qz::TFieldsData{};
    return fields;
}

qz::TFieldsDataArrayPtr AdjunctLineFields()
{
    // Takes its argument by value and returns the changed copy, so an entry can be marked as
    // required in the middle of the chain below.
    auto req = [](qz::TFieldsData d) {
        d.Required = true;
        return d;
    };
    auto text = [](const char *name, const char *caption, const char *type = "C", const char *footer = "") {
        // Field names are plain ASCII, but captions and footers can hold Chinese text and have to
        // be decoded as UTF-8.
        return StatsColumn(QString::fromLatin1(name), QString::fromUtf8(caption), type, QString::fromUtf8(footer));
    };
    qz::TFieldsData money = records::MoneyColumn(QStringLiteral("ADJUNCT_SELL_MONEY"), QStringLiteral("金额"), 12, 21);
    // MoneyColumn is called without a find kind, so it is set on the result before the entry is
    // copied into the list.
    money.FindKind = QStringLiteral("T");
    auto fields = qz::newFieldsDataArray();
    *fields << StatsColumn(QStringLiteral("ADJUNCT_ORDER"), QStringLiteral("序号"), "C", QString(), false)
            << req(text("SELL_DATE", "销售日期", "C", "合计:")) << req(text("ADJUNCT_NAME", "配件名称", "C", "@Count"))
            << req(text("ADJUNCT_NUMBER", "数量", "C", "@Sum")) << text("ADJUNCT_PRICE", "单价") << money
            << text("ADJUNCT_SERIAL_ID", "配件序号") << text("ADJUNCT_REPAIR_DATE", "保修期限") << text("NOTE", "备注")
            << text("CREATE_NAME", "建档人员") << text("CREATE_DATE", "建档日期", "D") << text("EDIT_NAME", "修改人员")
            << text("EDIT_DATE", "修改日期", "D")
            << req(StatsColumn(QStringLiteral("SELL_RECORD_ID"), QString(), "C", QString(), false))
            << StatsColumn(QStringLiteral("CLIENT_RECORD_ID"), QString(), "C", QString(), false)
            << StatsColumn(QStringLiteral("ENDPRODUCT_NAME"), QStringLiteral("产品名称"), "C", QString(), false);
    return fields;
}

namespace {

// Whether `lines` stands on a line; else `emptyMessage` is shown.
bool onLine(TQZQuery *lines, const QString &emptyMessage)
{
    // isActive() comes first, so a closed query counts as having no line and isEmpty() is not
    // asked.
    if (lines->isActive() && !lines->isEmpty())
        return true;
    qz::ShowWarningMessage(emptyMessage);
    return false;
}

} // namespace

void OpenLineSaleCard(QWidget *owner, TQZQuery *lines, const TUserRights &rights, TSelectEmployeeForm *picker)
{
    if (!onLine(lines, QStringLiteral("没有产品配件销售记录")))
        return;
    // The line gives only the member's record id. MemberOf() turns it into the pair of values that
    // the card takes ahead of the sale id.
    const auto member = records::TQZDrillDownForm::MemberOf(lines->fieldByName(QStringLiteral("CLIENT_RECORD_ID"))->text());
    ShowSaleCard(owner, member.first, member.second, lines->fieldByName(QStringLiteral("SELL_RECORD_ID"))->text(),
                 picker, rights);
}

void OpenLineDocuments(QWidget *owner, TQZQuery *lines, bool addRight)
{
    if (!onLine(lines, QStringLiteral("没有会员购买产品配件记录,不能有相关电子文档")))
        return;
    const auto member = records::TQZDrillDownForm::MemberOf(lines->fieldByName(QStringLiteral("CLIENT_RECORD_ID"))->text());
    // The product name and the sale id come from the same line as the member, so the query must
    // not move between these reads.
    ShowSaleDocuments(owner, member.first, member.second, lines->fieldByName(QStringLiteral("ENDPRODUCT_NAME"))->text(),
                      lines->fieldByName(QStringLiteral("SELL_RECORD_ID"))->text(), addRight);
}

void OpenLineMemberCard(QWidget *owner, TQZQuery *lines, TQZQuery *layout)
{
    if (!onLine(lines, kNoLineForMember))
        return;
    // The form lives only for this call. The layout has to be set before OpenMemberCard(), which
    // is passed nothing but the record id.
    records::TQZDrillDownForm card(owner);
    card.ClientFieldQuery = layout;
    card.OpenMemberCard(lines->fieldByName(QStringLiteral("CLIENT_RECORD_ID"))->text());
}

} // namespace sales

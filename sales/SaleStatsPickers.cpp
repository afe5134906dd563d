/*
 * Builds the opening text of member sub-selects and answers a find dialog's picker requests. The
 * same texts serve as entry names, so a request is recognised by rebuilding the text for the given
 * alias and comparing it whole.
 */
#include "sales/SaleStatsPickers.h"

#include "core/TQZQuery.h"
#include "products/TSelectItemEditForm.h"
#include "records/StatsSupport.h"
#include "shell/pickers/FindPickers.h"
#include "shell/pickers/TSelectClientRegionForm.h"
#include "shell/pickers/TSelectEmployeeForm.h"

namespace sales {

// The result ends inside an open parenthesis, so the condition's remainder and the closing bracket
// must follow it.
QString MemberSubselect(const QString &alias, const QString &column)
{
    return alias + QStringLiteral(".CLIENT_RECORD_ID IN(SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE WHERE ") + column +
           QStringLiteral(" ");
}

QString RegionSubselect(const QString &alias)
{
    return alias + QStringLiteral(".CLIENT_RECORD_ID IN(SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE WHERE ");
}

// The spacing differs from RegionSubselect, and that alone keeps the two texts apart in `answer`;
// evening out the blanks would send phone requests to the region picker.
QString PhoneSubselect(const QString &alias)
{
    return alias + QStringLiteral(".CLIENT_RECORD_ID IN( SELECT CLIENT_RECORD_ID  FROM  QZ_CLIENT_TABLE  WHERE  ");
}

SaleStatsPickers::~SaleStatsPickers() = default;

TSelectEmployeeForm *SaleStatsPickers::employees()
{
    return m_employees.get(m_owner);
}

void SaleStatsPickers::answer(QString &value, QString &id, const QString &fieldName, const QString &alias)
{
    // A name that matches no branch leaves `value` and `id` untouched.
    if (fieldName == RegionSubselect(alias)) {
        shell::PickClientRegionCondition(m_regions.get(m_owner), value, id);
    } else if (fieldName == PhoneSubselect(alias)) {
        records::PickPhoneFilter(m_owner, value, id, QString());
    } else if (fieldName == QLatin1String("ENDPRODUCT_NAME")) {
        TSelectEndproductEditForm *products = m_products.get();
        shell::PickEndproductName(products, products->Query, value, id);
    } else if (fieldName == QLatin1String("ADJUNCT_NAME")) {
        TSelectAdjunctEditForm *adjuncts = m_adjuncts.get();
        shell::PickAdjunctName(adjuncts, adjuncts->Query, value, id);
    } else if (fieldName == QLatin1String("SELL_EMPLOYEE_NAME")) {
        shell::PickEmployeeName(employees(), value, id);
    }
}

} // namespace sales

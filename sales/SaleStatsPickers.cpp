#include "sales/SaleStatsPickers.h"

#include "core/TQZQuery.h"
#include "products/TSelectItemEditForm.h"
#include "records/StatsSupport.h"
#include "shell/pickers/FindPickers.h"
#include "shell/pickers/TSelectClientRegionForm.h"
#include "shell/pickers/TSelectEmployeeForm.h"

namespace sales {

QString MemberSubselect(const QString &alias, const QString &column)
{
    return alias + QStringLiteral(".CLIENT_RECORD_ID IN(SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE WHERE ") + column +
           QStringLiteral(" ");
}

QString RegionSubselect(const QString &alias)
{
    return alias + QStringLiteral(".CLIENT_RECORD_ID IN(SELECT CLIENT_RECORD_ID FROM QZ_CLIENT_TABLE WHERE ");
}

QString PhoneSubselect(const QString &alias)
{
    return alias + QStringLiteral(".CLIENT_RECORD_ID IN( SELECT CLIENT_RECORD_ID  FROM  QZ_CLIENT_TABLE  WHERE  ");
}

SaleStatsPickers::~SaleStatsPickers()
{
    delete m_employees;
    delete m_products;
    delete m_adjuncts;
    delete m_regions;
}

TSelectEmployeeForm *SaleStatsPickers::employees()
{
    if (!m_employees)
        m_employees = new TSelectEmployeeForm(m_owner);
    return m_employees;
}

void SaleStatsPickers::answer(QString &value, QString &id, const QString &fieldName, const QString &alias)
{
    if (fieldName == RegionSubselect(alias)) {
        if (!m_regions)
            m_regions = new TSelectClientRegionForm(m_owner);
        shell::PickClientRegionCondition(m_regions, value, id);
    } else if (fieldName == PhoneSubselect(alias)) {
        records::PickPhoneFilter(m_owner, value, id, QString());
    } else if (fieldName == QLatin1String("ENDPRODUCT_NAME")) {
        if (!m_products)
            m_products = new TSelectEndproductEditForm;
        shell::PickEndproductName(m_products, m_products->Query, value, id);
    } else if (fieldName == QLatin1String("ADJUNCT_NAME")) {
        if (!m_adjuncts)
            m_adjuncts = new TSelectAdjunctEditForm;
        shell::PickAdjunctName(m_adjuncts, m_adjuncts->Query, value, id);
    } else if (fieldName == QLatin1String("SELL_EMPLOYEE_NAME")) {
        shell::PickEmployeeName(employees(), value, id);
    }
}

} // namespace sales

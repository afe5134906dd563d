#pragma once
// The pickers the find dialogs of the sales statistics and accessory
// windows offer (region, product, accessory, employee, phone), each created
// on first use and kept with the window.

#include <QString>

class QWidget;
class TSelectAdjunctEditForm;
class TSelectClientRegionForm;
class TSelectEmployeeForm;
class TSelectEndproductEditForm;

namespace sales {

// The member sub-select heads of the find lists ("A" or "B" is the alias of
// the table that holds CLIENT_RECORD_ID).
QString MemberSubselect(const QString &alias, const QString &column);
QString RegionSubselect(const QString &alias);
QString PhoneSubselect(const QString &alias);

class SaleStatsPickers {
public:
    explicit SaleStatsPickers(QWidget *owner) : m_owner(owner) {}
    ~SaleStatsPickers();
    SaleStatsPickers(const SaleStatsPickers &) = delete;
    SaleStatsPickers &operator=(const SaleStatsPickers &) = delete;

    TSelectEmployeeForm *employees();
    // Answers the find dialog's picker request for the entry `fieldName`;
    // `alias` is the alias of the sale table's member column.
    void answer(QString &value, QString &id, const QString &fieldName, const QString &alias);

private:
    QWidget *m_owner;
    TSelectEmployeeForm *m_employees = nullptr;
    TSelectEndproductEditForm *m_products = nullptr;
    TSelectAdjunctEditForm *m_adjuncts = nullptr;
    TSelectClientRegionForm *m_regions = nullptr;
};

} // namespace sales

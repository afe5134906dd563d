#pragma once
// The pickers the find dialogs of the sales statistics and accessory
// windows offer (region, product, accessory, employee, phone), each created
// on first use and kept with the window.

#include "core/OwnedPicker.h"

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
    qz::OwnedPicker<TSelectEmployeeForm> m_employees;
    qz::OwnedPicker<TSelectEndproductEditForm> m_products;
    qz::OwnedPicker<TSelectAdjunctEditForm> m_adjuncts;
    qz::OwnedPicker<TSelectClientRegionForm> m_regions;
};

} // namespace sales

/*
 * Asks for a phone number through a callback and turns it into an SQL condition on the phone
 * column.
 */
#include "shell/options/FindFilters.h"

#include "core/SqlDialect.h"

namespace shell {

// The first pattern wants a space on both sides of the number, the second a space before it and
// nothing after.
QString PhoneFilterCondition(const QString &number, const QString &alias)
{
    const QString column = QStringLiteral("CLIENT_PHONE_NEW");
    const QString first = (alias.isEmpty() ? column : alias + QLatin1Char('.') + column) + QStringLiteral(" LIKE ")
        + qz::likeLiteral(QStringLiteral("% "), number, QStringLiteral(" %"));
    const QString second = column + QStringLiteral(" LIKE ") + qz::likeLiteral(QStringLiteral("% "), number, QString());
    return first + QStringLiteral(" OR ") + second;
}

bool BuildPhoneFilter(QString &phone, QString &filter, const QString &alias, const PhoneAsker &askPhone)
{
    if (!askPhone)
        return false;
    QString number;
    if (!askPhone(number))
        return false;
    number = number.trimmed();
    if (number.isEmpty())
        return false;
    // Set only now, so a cancelled or blank answer leaves both outputs unchanged.
    phone = number;
    filter = PhoneFilterCondition(number, alias);
    return true;
}

} // namespace shell

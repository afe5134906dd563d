#include "shell/pickers/FindPickers.h"

#include "core/Common.h"
#include "core/SqlDialect.h"
#include "core/TQZQuery.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/options/TreeHelpers.h"
#include "shell/pickers/TSelectClientRegionForm.h"
#include "shell/pickers/TSelectEmployeeForm.h"

#include <QDialog>

namespace shell {

namespace {
bool runPicker(QDialog *picker)
{
    if (!picker)
        return false;
    qz::ForceFocusWindow(picker);
    return platform::DialogPresenter::current().execDialog(picker) == QDialog::Accepted;
}

QString textOf(platform::DataSet *list, const QString &field)
{
    if (!list || !list->isActive() || list->isEmpty())
        return QString();
    platform::Field *f = list->findField(field);
    return f ? f->text() : QString();
}
} // namespace

QString TreeCondition(const QString &column, const QString &id, const QString &descendants, const QString &alias)
{
    const QString col = alias.isEmpty() ? column : alias + QStringLiteral(".") + column;
    const QString self = col + QStringLiteral(" = ") + qz::quoted(id);
    if (descendants.trimmed().isEmpty())
        return self;
    return QStringLiteral("(") + self + QStringLiteral(" OR ") + descendants + QStringLiteral(")");
}

void PickEmployeeName(TSelectEmployeeForm *picker, QString &value, QString &id)
{
    if (!runPicker(picker))
        return;
    const QString name = textOf(picker->Query_Select, QStringLiteral("EMPLOYEE_NAME"));
    value = name;
    id = name + QStringLiteral("'");
}

void PickClientRegionCondition(TSelectClientRegionForm *picker, QString &value, QString &id, const QString &alias)
{
    if (!runPicker(picker))
        return;
    QString descendants;
    BuildRegionSubtreeFilter(picker->RegionID, QString(), alias, descendants);
    value = picker->RegionName;
    id = TreeCondition(QStringLiteral("CLIENT_REGION_ID"), picker->RegionID, descendants, alias);
}

void PickAdjunctName(QDialog *picker, platform::DataSet *list, QString &value, QString &id)
{
    if (!runPicker(picker))
        return;
    value = textOf(list, QStringLiteral("ADJUNCT_NAME"));
    id = value;
}

void PickEndproductName(QDialog *picker, platform::DataSet *list, QString &value, QString &id)
{
    if (!runPicker(picker))
        return;
    value = textOf(list, QStringLiteral("ENDPRODUCT_NAME"));
    id = value;
}

void PickAdjunctTypeCondition(QDialog *picker, const QString *typeId, const QString *typeName, QString &value,
                              QString &id, const QString &alias)
{
    if (!typeId || !typeName || !runPicker(picker))
        return;
    QString descendants;
    BuildAdjunctTypeSubtreeFilter(*typeId, QString(), alias, descendants);
    value = *typeName;
    id = TreeCondition(QStringLiteral("ADJUNCT_TYPE_ID"), *typeId, descendants, alias);
}

void PickEndproductTypeCondition(QDialog *picker, const QString *typeId, const QString *typeName, QString &value,
                                 QString &id, const QString &alias)
{
    if (!typeId || !typeName || !runPicker(picker))
        return;
    QString descendants;
    BuildEndproductTypeSubtreeFilter(*typeId, QString(), alias, descendants);
    value = *typeName;
    id = TreeCondition(QStringLiteral("ENDPRODUCT_TYPE_ID"), *typeId, descendants, alias);
}

} // namespace shell

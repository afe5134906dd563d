/*
 * Runs picker dialogs for the find dialogs and turns the choice into a value to show and an id to
 * search with. The caller supplies the dialog, and runPicker shows it and reports whether it was
 * accepted; on a cancel nothing is written. Name pickers read the current row of the dialog's
 * list, while tree pickers build a condition through the subtree filters of TreeHelpers, so that a
 * picked node also finds what lies below it.
 */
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
    // A null picker counts as a cancel, so callers need no check of their own before reading from
    // the dialog afterwards.
    if (!picker)
        return false;
    qz::ForceFocusWindow(picker);
    return platform::DialogPresenter::current().execDialog(picker) == QDialog::Accepted;
}

QString textOf(platform::DataSet *list, const QString &field)
{
    // A missing or closed list, an empty one and an unknown field each give an empty text.
    if (!list || !list->isActive() || list->isEmpty())
        return QString();
    platform::Field *f = list->findField(field);
    return f ? f->text() : QString();
}
} // namespace

QString TreeCondition(const QString &column, const QString &id, const QString &descendants, const QString &alias)
{
    // The same alias must have been used for `descendants`, which arrives with its column names
    // already written.
    const QString col = alias.isEmpty() ? column : alias + QStringLiteral(".") + column;
    const QString self = col + QStringLiteral(" = ") + qz::quoted(id);
    if (descendants.trimmed().isEmpty())
        return self;
    // The parentheses keep the ORs together when the condition is joined to others by AND, which
    // binds tighter. Node G002 with the descendant test "ID = 'G003'" gives "(ID = 'G002' OR ID =
    // 'G003')"; a leaf needs no parentheses.
    return QStringLiteral("(") + self + QStringLiteral(" OR ") + descendants + QStringLiteral(")");
}

namespace {
using SubtreeFilter = void (*)(const QString &, const QString &, const QString &, QString &);

// A picked tree node: its name, and the condition on `column` for the node
// and the nodes below it.
void treeCondition(SubtreeFilter subtree, const QString &column, const QString &nodeId, const QString &nodeName,
                   QString &value, QString &id, const QString &alias)
{
    QString descendants;
    // Starts from an empty filter, so the result holds the descendants only and TreeCondition can
    // put the node's own test in front.
    subtree(nodeId, QString(), alias, descendants);
    value = nodeName;
    id = TreeCondition(column, nodeId, descendants, alias);
}

// A picked name of a list: the name, which is also the id.
void pickName(QDialog *picker, platform::DataSet *list, const QString &field, QString &value, QString &id)
{
    if (!runPicker(picker))
        return;
    value = textOf(list, field);
    id = value;
}
} // namespace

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
    // RegionID and RegionName are read after the dialog has been accepted, when they hold the
    // user's choice.
    if (runPicker(picker))
        treeCondition(BuildRegionSubtreeFilter, QStringLiteral("CLIENT_REGION_ID"), picker->RegionID,
                      picker->RegionName, value, id, alias);
}

void PickAdjunctName(QDialog *picker, platform::DataSet *list, QString &value, QString &id)
{
    pickName(picker, list, QStringLiteral("ADJUNCT_NAME"), value, id);
}

void PickEndproductName(QDialog *picker, platform::DataSet *list, QString &value, QString &id)
{
    pickName(picker, list, QStringLiteral("ENDPRODUCT_NAME"), value, id);
}

void PickAdjunctTypeCondition(QDialog *picker, const QString *typeId, const QString *typeName, QString &value,
                              QString &id, const QString &alias)
{
    // The id and name come as pointers so that they are read after the dialog has run; passed by
    // value they would be those from before the choice. The null tests come first, so the dialog
    // does not open when its result could not be read.
    if (typeId && typeName && runPicker(picker))
        treeCondition(BuildAdjunctTypeSubtreeFilter, QStringLiteral("ADJUNCT_TYPE_ID"), *typeId, *typeName, value, id,
                      alias);
}

void PickEndproductTypeCondition(QDialog *picker, const QString *typeId, const QString *typeName, QString &value,
                                 QString &id, const QString &alias)
{
    if (typeId && typeName && runPicker(picker))
        treeCondition(BuildEndproductTypeSubtreeFilter, QStringLiteral("ENDPRODUCT_TYPE_ID"), *typeId, *typeName,
                      value, id, alias);
}

} // namespace shell

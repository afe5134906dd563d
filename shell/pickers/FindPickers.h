#pragma once
// Picker functions that answer the PopupWindow request of the find dialogs
// with a value and a ready condition. Each shows the caller's picker
// modally and only on OK sets value and id; otherwise both stay.

#include <QString>

class QDialog;
class TSelectClientRegionForm;
class TSelectEmployeeForm;
namespace platform {
class DataSet;
}

namespace shell {

// The condition on a tree column: the node itself or any of its
// descendants (`descendants` as the subtree filters build it).
QString TreeCondition(const QString &column, const QString &id, const QString &descendants, const QString &alias);

// value := EMPLOYEE_NAME of the picker's list, id := the name followed by "'".
void PickEmployeeName(TSelectEmployeeForm *picker, QString &value, QString &id);
// value := RegionName, id := the condition on CLIENT_REGION_ID.
void PickClientRegionCondition(TSelectClientRegionForm *picker, QString &value, QString &id,
                               const QString &alias = QString());
// Pickers of the product and accessory windows: value and id := the name
// column of the picker's list (ADJUNCT_NAME, ENDPRODUCT_NAME).
void PickAdjunctName(QDialog *picker, platform::DataSet *list, QString &value, QString &id);
void PickEndproductName(QDialog *picker, platform::DataSet *list, QString &value, QString &id);
// Type pickers: after OK, *typeId and *typeName hold the chosen node.
void PickAdjunctTypeCondition(QDialog *picker, const QString *typeId, const QString *typeName, QString &value,
                              QString &id, const QString &alias = QString());
void PickEndproductTypeCondition(QDialog *picker, const QString *typeId, const QString *typeName, QString &value,
                                 QString &id, const QString &alias = QString());

} // namespace shell

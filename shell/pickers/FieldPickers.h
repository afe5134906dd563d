#pragma once
// Pickers that answer a find dialog's request for help with a condition's
// value: they list the values of a column's pick-list table that contain
// what the user typed, let the user choose one in TSelectForm and hand it
// back. One generic routine serves every list through a binding table.
//
//   dialog.PopupWindow = [](const QString &field, QString &value, QString &id, ...) {
//       if (field == "TRUCK_TEXT_FIELD3") shell::PickTruckTextField(3, value, id, caption);
//   };
//
// On OK a field picker sets id "0", a named picker "G"; otherwise value and
// id stay as they were.

#include <QString>

namespace shell {

// The spare text columns of the four designable layouts.
enum class TextFieldFamily { Truck, Demand, Client, Employee };

// One binding: the table, its value column, the caption and the message
// shown when nothing matches (empty: "不能找到符合查找条件的" + caption).
struct PickListBinding {
    QString table;
    QString column;
    QString caption;
    QString noMatchMessage;
};

// The binding of member n of a family (Truck, Demand and Employee 1..12,
// Client 1..9); an empty table for a number outside the family.
PickListBinding textFieldBinding(TextFieldFamily family, int n);

// The generic picker. `chosenId` is what id becomes on OK; named pickers
// set the value before the id, field pickers the id first (either way both
// are set together).
void PickFromList(const PickListBinding &binding, const QString &chosenId, QString &value, QString &id);

// The field pickers: PickTruckTextField1..12 and the others are these with
// the number as argument.
void PickTextField(TextFieldFamily family, int n, QString &value, QString &id, const QString &caption);
void PickTruckTextField(int n, QString &value, QString &id, const QString &caption);
void PickDemandTextField(int n, QString &value, QString &id, const QString &caption);
void PickClientTextField(int n, QString &value, QString &id, const QString &caption);
void PickEmployeeTextField(int n, QString &value, QString &id, const QString &caption);
// By the member's name ("PickTruckTextField3"); false when no member has it.
bool PickTextFieldByName(const QString &pickerName, QString &value, QString &id, const QString &caption);

// The named pickers over fixed lists.
void PickPayMoneyName(QString &value, QString &id);
void PickPayModel(QString &value, QString &id);
void PickAwakeName(QString &value, QString &id);   // the reminder contents the reminder editors write
void PickAwakeResult(QString &value, QString &id); // the reminder results the reminder editors write
void PickGiftName(QString &value, QString &id);
void PickAdjunctRepairDate(QString &value, QString &id);

} // namespace shell

/*
 * Binds the shared slot editor to the member layout by filling its column list from the member
 * catalogue and translating between column names, list texts and row values through that same
 * catalogue. Entries are added in catalogue order, so a catalogue index also serves as a list
 * index. The input mode is settled by two routes: from the column name in LockModeOfColumn and
 * from the chosen text in QZComboBox1Change.
 */
#include "members/TSelectClientFieldForm.h"

#include "core/QZEdits.h"
#include "members/ClientLayout.h"

#include <QPushButton>

namespace {

// The list texts whose input mode is always typed.
bool typedOnly(const QString &choice)
{
    static const QStringList fixed{QStringLiteral("编号字段"),     QStringLiteral("名称字段"),
                                   QStringLiteral("备注字段"),     QStringLiteral("地址字段"),
                                   QStringLiteral("联系人员字段"), QStringLiteral("主管员工字段"),
                                   QStringLiteral("电话字段")};
    return fixed.contains(choice);
}

} // namespace

TSelectClientFieldForm::TSelectClientFieldForm(QWidget *parent) : TQZSlotEditorForm(parent, members::MemberLayoutShape())
{
    setObjectName(QStringLiteral("SelectClientFieldForm"));
    Button_ok->setObjectName(QStringLiteral("Button_Ok"));
    // The member catalogue's list texts; the mode follows a chosen entry only.
    QZComboBox1->clear();
    for (const members::ClientCatalogueEntry &entry : members::ClientFieldCatalogue())
        QZComboBox1->addItem(entry.ListText);
    QZComboBox1->setCurrentIndex(-1);
    // Cuts just the links from this signal to this form; other signals of the box stay connected.
    disconnect(QZComboBox1, &QComboBox::editTextChanged, this, nullptr);
}

int TSelectClientFieldForm::ChoiceOfColumn(const QString &column) const
{
    return members::CatalogueIndexOfField(column);
}

QString TSelectClientFieldForm::ColumnOfChoice(const QString &choice) const
{
    // A text outside the catalogue gives a negative index, which must be caught before at(); the
    // caller then gets an empty column name.
    const int entry = members::CatalogueIndexOfText(choice);
    return entry < 0 ? QString() : members::ClientFieldCatalogue().at(entry).FieldName;
}

void TSelectClientFieldForm::LockModeOfColumn(const QString &column)
{
    // A date column only has the mode box disabled, its mode left as it is. TEXT_FIELD3 or
    // NUMBER_FIELD1 passes both tests untouched.
    if (column.startsWith(QLatin1String("DATE_FIELD")))
        QZComboBox2->setEnabled(false);
    else if (!column.startsWith(QLatin1String("TEXT_FIELD")) && !column.startsWith(QLatin1String("NUMBER_FIELD")))
        SetMode(QZComboBox2, members::kModeTyped, true); // phone, address, relation, employee
}

bool TSelectClientFieldForm::RowOfChoice(const QString &choice, const QString &, const QString &mode, SlotRow &row) const
{
    const int entry = members::CatalogueIndexOfText(choice);
    if (entry < 0)
        return false;
    // Slot and caption are passed as fillers, because just four values are copied out and the rest
    // of the caller's row stays as it was.
    const members::ClientFieldRow r = members::RowForCatalogueEntry(entry, 0, QString(), mode, QString());
    row.FieldType = r.FieldType;
    row.FieldWidth = r.FieldWidth;
    row.DisplayWidth = r.DisplayWidth;
    row.FindType = r.FindType;
    return true;
}

void TSelectClientFieldForm::QZComboBox1Change()
{
    const QString choice = QZComboBox1->currentText();
    // Matched as a part of the text, so numbered entries count too, while typedOnly compares the
    // whole text.
    if (choice.contains(QStringLiteral("日期字段")))
        SetMode(QZComboBox2, members::kModeChosen, true);
    else if (choice.contains(QStringLiteral("数据字段")) || typedOnly(choice))
        SetMode(QZComboBox2, members::kModeTyped, true);
    else
        QZComboBox2->setEnabled(true);
}

/*
 * Edits one slot of a layout table, that is its caption, column and input mode, and stores it as
 * one row. The slot's current values have to be in the public members before the window shows,
 * because showEvent derives the state of the controls from them. okSteps checks the input, then
 * asks the database about conflicts, and writes last; after success it puts the new values into
 * the same members and accepts. The SQL sits in the records functions, which take slot 0 to mean a
 * row found by its column alone.
 */
#include "records/TQZSlotEditorForm.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "core/QZEdits.h"
#include "core/ExecOrThrow.h"
#include "platform/data/Database.h"
#include "platform/data/Transaction.h"
#include "platform/ui/FieldLink.h"
#include "core/Guarded.h"
#include "ui_TQZSlotEditorForm.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QSqlQuery>

namespace {
const QString kSaveError = QStringLiteral("设置保存错误");
const QString kOpenError = QStringLiteral("数据库打开错误");

} // namespace

// A text missing from the list gives index -1 and so an empty mode. Locking only stops the user:
// okSteps still reads the text of a disabled box.
void TQZSlotEditorForm::SetMode(qz::TQZComboBox *mode, const QString &text, bool locked)
{
    mode->setCurrentIndex(mode->findText(text));
    mode->setEnabled(!locked);
}

int TQZSlotEditorForm::ChoiceOfColumn(const QString &column) const { return records::ItemOfColumn(m_kind, column); }

QString TQZSlotEditorForm::ColumnOfChoice(const QString &choice) const { return records::ColumnOfItem(m_kind, choice); }

// The two date-time columns force the chosen mode. A column that starts with the prefix plus
// _DATE_FIELD is only locked and keeps the mode showEvent took from FindType; other columns stay
// open to change.
void TQZSlotEditorForm::LockModeOfColumn(const QString &column)
{
    if (column == m_kind.DateTimeField || column == m_kind.FinishDateTimeField)
        SetMode(QZComboBox2, records::kModeChosen, true);
    else if (column.startsWith(m_kind.Prefix + QStringLiteral("_DATE_FIELD")))
        QZComboBox2->setEnabled(false);
}

bool TQZSlotEditorForm::RowOfChoice(const QString &, const QString &column, const QString &mode, SlotRow &row) const
{
    const records::SlotCatalogueEntry *entry = records::LookupSlotColumn(m_kind, column);
    if (!entry)
        return false;
    // The chosen mode turns the find type of a String column into DT, which showEvent later reads
    // back as the chosen mode. A String entry of type D keeps D, and columns of other types keep
    // the catalogue's find type in either mode.
    const bool picked = mode == records::kModeChosen && entry->FieldType == QStringLiteral("String") &&
                        entry->FindType != QLatin1String("D");
    row.FieldType = entry->FieldType;
    row.FieldWidth = entry->FieldWidth;
    row.DisplayWidth = entry->DisplayWidth;
    row.FindType = picked ? QStringLiteral("DT") : entry->FindType;
    return true;
}

namespace records {

// An exception from the statement becomes false, so callers must test the result. Slot 0 deletes
// the column's row in whatever slot it stands; another number also requires FIELD_ORDER to match.
bool DeleteSlotRow(const QString &table, const QString &column, int slot)
{
    try {
        if (slot == 0)
            qz::ExecOrThrow(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE FIELD_NAME = ?"), {column});
        else
            qz::ExecOrThrow(QStringLiteral("DELETE FROM ") + table +
                                QStringLiteral(" WHERE FIELD_NAME = ? AND FIELD_ORDER = ?"),
                            {column, slot});
    } catch (const std::exception &) {
        return false;
    }
    return true;
}

// Returns -1 when the query fails, so that 0 really means the caption is free. With a slot given,
// the old row is left out only if name and order both match: for column F2, old column F1 and slot
// 3, a row F1 of order 3 is ignored but a row F1 of order 5 counts.
int CountCaptionElsewhere(const QString &table, const QString &caption, const QString &column,
                          const QString &oldColumn, int slot)
{
    QSqlQuery q(platform::Database::connection(qz::QZCardDatabase));
    q.prepare(QStringLiteral("SELECT COUNT(FIELD_NAME) FROM ") + table +
              (slot == 0 ? QStringLiteral(" WHERE FIELD_DISPLAY_NAME = ? AND FIELD_NAME <> ? AND FIELD_NAME <> ?")
                         : QStringLiteral(" WHERE FIELD_DISPLAY_NAME = ? AND FIELD_NAME <> ? AND NOT (FIELD_NAME = ? AND "
                                          "FIELD_ORDER = ?)")));
    // Empty, not null: a null would make the comparisons unknown and the
    // count miss every row.
    const auto text = [](const QString &s) { return QVariant(s.isNull() ? QStringLiteral("") : s); };
    q.addBindValue(caption);
    q.addBindValue(text(column));
    q.addBindValue(text(oldColumn));
    // Only the second statement has a fourth placeholder, so the number of bound values has to
    // follow the same test.
    if (slot != 0)
        q.addBindValue(slot);
    if (!q.exec() || !q.next())
        return -1;
    return q.value(0).toInt();
}

// False means the query failed. A column without a row returns true with found false, and order
// and caption are then left unchanged.
bool ReadColumnRow(const QString &table, const QString &column, bool &found, QString &order, QString &caption)
{
    found = false;
    QSqlQuery q(platform::Database::connection(qz::QZCardDatabase));
    q.prepare(QStringLiteral("SELECT FIELD_ORDER, FIELD_DISPLAY_NAME FROM ") + table + QStringLiteral(" WHERE FIELD_NAME = ?"));
    q.addBindValue(column);
    if (!q.exec())
        return false;
    if (q.next()) {
        found = true;
        order = q.value(0).toString();
        caption = q.value(1).toString();
    }
    return true;
}

bool WriteSlotRow(const QString &table, const QString &oldColumn, int slot, bool found, const QVariantList &values)
{
    platform::Transaction tx(qz::QZCardDatabase);
    // Index 7 is the new column, last in the list because FIELD_NAME is the last placeholder of
    // both the UPDATE and the INSERT. When the column stays the same nothing is deleted, as the
    // UPDATE still needs that row.
    if (values.value(7).toString() != oldColumn && !DeleteSlotRow(table, oldColumn, slot))
        return false;
    if (found)
        qz::ExecOrThrow(QStringLiteral("UPDATE ") + table +
                            QStringLiteral(" SET FIELD_DISPLAY_NAME = ?, FIELD_TYPE = ?, FIELD_WIDTH = ?,"
                                           " FIELD_DISPLAY_WIDTH = ?, FIELD_FIND_TYPE = ?, FIELD_ORDER_TYPE = ?,"
                                           " FIELD_ORDER = ? WHERE FIELD_NAME = ?"),
                        values);
    else
        qz::ExecOrThrow(QStringLiteral("INSERT INTO ") + table +
                            QStringLiteral(" (FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_WIDTH, FIELD_DISPLAY_WIDTH,"
                                           " FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER, FIELD_NAME)"
                                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                        values);
    tx.commit();
    return true;
}

} // namespace records

TQZSlotEditorForm::TQZSlotEditorForm(QWidget *parent, const records::LayoutShape &kind)
    : QDialog(parent), m_kind(kind), ui(std::make_unique<Ui::TQZSlotEditorForm>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint);
    QZEdit1 = ui->QZEdit1;
    QZComboBox1 = ui->QZComboBox1;
    QZComboBox2 = ui->QZComboBox2;
    CheckBox1 = ui->CheckBox1;
    Button_ok = ui->Button_ok;
    Button_Close = ui->Button_Close;

    // Six Chinese characters at most.
    QZEdit1->setValidator(new platform::GbkLengthValidator(12, QZEdit1));
    QZComboBox1->addItems(records::SlotChoiceItems(m_kind));
    // Filling an empty combo box selects its first entry; this removes that selection.
    QZComboBox1->setCurrentIndex(-1);
    QZEdit1->setColorOnFocus(qz::DefaultFocusColor);
    QZEdit1->setColor(qz::DefaultEditColor);
    for (qz::TQZComboBox *c : {QZComboBox1, QZComboBox2}) {
        c->setColorOnFocus(qz::DefaultFocusColor);
        c->setColor(qz::DefaultEditColor);
    }
    connect(Button_ok, &QPushButton::clicked, this, [this] { Button_okClick(); });
    connect(Button_Close, &QPushButton::clicked, this, [this] { reject(); });
    connect(QZComboBox1, &QComboBox::textActivated, this, [this] { QZComboBox1Change(); });
    // This signal also fires when code changes the text of an editable box, which is why showEvent
    // blocks signals while it selects the stored choice.
    connect(QZComboBox1, &QComboBox::editTextChanged, this, [this] { QZComboBox1Change(); });
}

TQZSlotEditorForm::~TQZSlotEditorForm() = default;

void TQZSlotEditorForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    QZEdit1->setText(FieldCaption);
    const bool chosen = FindType == QLatin1String("DT") || FindType == QLatin1String("D");
    SetMode(QZComboBox2, chosen ? records::kModeChosen : records::kModeTyped, false);

    const int item = ChoiceOfColumn(FieldName);
    QZComboBox1->setEnabled(true);
    if (item < 0) {
        // An undefined slot, or a column that is no choice: nothing selected.
        QZComboBox1->setCurrentIndex(-1);
        QZComboBox1->clearEditText();
    } else {
        // Without the blocker the selection could run QZComboBox1Change, which would replace the
        // mode just set from FindType with the default of the choice.
        const QSignalBlocker quiet(QZComboBox1);
        QZComboBox1->setCurrentIndex(item);
        // Key columns keep their choice and are always typed. The isEmpty test stops a kind
        // without a name column from matching an empty FieldName.
        if (FieldName == m_kind.IdField || FieldName == m_kind.NoteField ||
            (!m_kind.NameField.isEmpty() && FieldName == m_kind.NameField)) {
            QZComboBox1->setEnabled(false);
            SetMode(QZComboBox2, records::kModeTyped, true);
        } else {
            LockModeOfColumn(FieldName);
        }
    }
    QZEdit1->setFocus();
}

void TQZSlotEditorForm::keyPressEvent(QKeyEvent *event)
{
    // Escape takes the same path as OK, so it saves, and the window stays open when a check fails.
    // The return keeps QDialog from rejecting on this key.
    if (event->key() == Qt::Key_Escape) {
        Button_okClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Decides by the visible text of the choice, so these literals have to match the items of the
// list. The last branch only unlocks: after a date choice, a free choice starts in the chosen mode
// and may then be changed.
void TQZSlotEditorForm::QZComboBox1Change()
{
    const QString choice = QZComboBox1->currentText();
    if (choice.contains(QStringLiteral("日期字段")) || choice == QStringLiteral("1时间字段") ||
        choice == QStringLiteral("2时间字段"))
        SetMode(QZComboBox2, records::kModeChosen, true);
    else if (choice.contains(QStringLiteral("数据字段")) || choice == QStringLiteral("编号字段") ||
             choice == QStringLiteral("名称字段") || choice == QStringLiteral("备注字段"))
        SetMode(QZComboBox2, records::kModeTyped, true);
    else
        QZComboBox2->setEnabled(true);
}

void TQZSlotEditorForm::focusChoice()
{
    if (QZComboBox1->isEnabled())
        QZComboBox1->setFocus();
}

void TQZSlotEditorForm::Button_okClick()
{
    // WriteSlotRow reports a failed UPDATE or INSERT by an exception, so the steps run inside the
    // guard.
    qz::guarded(this, [this] { okSteps(); });
}

void TQZSlotEditorForm::okSteps()
{
    const QString caption = QZEdit1->text().trimmed();
    const QString choice = QZComboBox1->currentText().trimmed();
    const QString mode = QZComboBox2->currentText().trimmed();
    const QString table = m_kind.LayoutTable;
    const int slot = int(qz::MoneyToFloat(SlotNumber));
    // The slot's old row: the row the designer read for the slot, by its
    // column wherever it stands. A default column offered for an empty slot
    // may stand in another slot; that row is not this slot's and stays.
    const int oldRowSlot = RowRead ? 0 : slot;

    // An empty caption clears the slot, except in the slots of the number and the note.
    if (caption.isEmpty()) {
        // showEvent disables this box for key columns only, so its state serves here as the mark
        // of a slot that cannot be cleared.
        if (!QZComboBox1->isEnabled()) {
            qz::ShowWarningMessage(QStringLiteral("该字段是关键字段,必须输入字段名称"));
            QZEdit1->setFocus();
            return;
        }
        if (!records::DeleteSlotRow(table, FieldName, oldRowSlot)) {
            qz::ShowWarningMessage(kSaveError);
            return;
        }
        FieldCaption = records::kUndefined;
        FieldName.clear();
        FieldType.clear();
        FindType.clear();
        FieldWidth.clear();
        DisplayWidth.clear();
        accept();
        return;
    }
    if (choice.isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("必须选择一个字段"));
        focusChoice();
        return;
    }
    if (mode.isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("必须选择输入方式"));
        if (QZComboBox2->isEnabled())
            QZComboBox2->setFocus();
        return;
    }
    // The three key choices are each tied to one slot. SlotNumber is compared as text, so it must
    // be plain digits without leading zeros.
    if (choice == QStringLiteral("编号字段") && SlotNumber != QLatin1String("1")) {
        qz::ShowWarningMessage(QStringLiteral("第一个字段才能是\"编号字段\""));
        focusChoice();
        return;
    }
    if (choice == QStringLiteral("名称字段") && SlotNumber != QLatin1String("2")) {
        qz::ShowWarningMessage(QStringLiteral("第二个字段才能是\"名称字段\""));
        focusChoice();
        return;
    }
    if (choice == QStringLiteral("备注字段") && SlotNumber != QString::number(m_kind.NoteSlot)) {
        qz::ShowWarningMessage(QStringLiteral("最后一个字段才能是\"备注字段\""));
        focusChoice();
        return;
    }
    const QString column = ColumnOfChoice(choice);

    // Another column's row with this caption; the chosen column's own row and
    // the slot's old row do not count.
    const int taken = records::CountCaptionElsewhere(table, caption, column, FieldName, oldRowSlot);
    // This test has to stand apart from the next one, or a failed query would pass as a free
    // caption.
    if (taken < 0) {
        qz::ShowWarningMessage(kOpenError);
        return;
    }
    if (taken > 0) {
        qz::ShowWarningMessage(QStringLiteral("字段名称重复"));
        QZEdit1->setFocus();
        return;
    }

    // The chosen column's row, when it has one.
    bool found = false;
    QString foundOrder, foundCaption;
    if (!records::ReadColumnRow(table, column, found, foundOrder, foundCaption)) {
        qz::ShowWarningMessage(kOpenError);
        return;
    }
    SlotRow entry;
    if (!RowOfChoice(choice, column, mode, entry)) {
        qz::ShowWarningMessage(QStringLiteral("字段类别错误"));
        return;
    }
    // A column can fill one slot only. For slot 3, a row found with order 5 is refused, while one
    // with order 3 is updated; with no row found an INSERT follows.
    if (found && qz::MoneyToFloat(foundOrder) != qz::MoneyToFloat(SlotNumber)) {
        qz::ShowWarningMessage(QStringLiteral("该字段已被定义为：") + foundCaption + QStringLiteral("\r\n") +
                               QStringLiteral("不能重复定义"));
        return;
    }

    const QString findType = entry.FindType;
    const QString orderType = CheckBox1->isChecked() ? QStringLiteral("是") : QStringLiteral("否");

    // The slot's old row goes with the writing of its replacement: a refused
    // or failed write leaves the slot as it was.
    const QVariantList values{caption, entry.FieldType, entry.FieldWidth, entry.DisplayWidth,
                              findType, orderType,       slot,              column};
    // False comes only from a failed delete of the old row.
    if (!records::WriteSlotRow(table, FieldName, oldRowSlot, found, values)) {
        qz::ShowWarningMessage(kSaveError);
        return;
    }

    // The members change only after the commit, so a refused save leaves the caller's values as
    // they were.
    FieldCaption = caption;
    FieldName = column;
    FieldType = entry.FieldType;
    FindType = findType;
    FieldWidth = QString::number(entry.FieldWidth);
    DisplayWidth = QString::number(entry.DisplayWidth);
    accept();
}

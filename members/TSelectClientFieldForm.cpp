#include "members/TSelectClientFieldForm.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "core/QZEdits.h"
#include "members/ClientLayout.h"
#include "core/ExecOrThrow.h"
#include "platform/data/Database.h"
#include "platform/data/Transaction.h"
#include "platform/ui/FieldLink.h"
#include "core/Guarded.h"
#include "ui_TSelectClientFieldForm.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QSqlQuery>

namespace {
const QString kUndefined = QStringLiteral("未定义");
const QString kSaveError = QStringLiteral("设置保存错误");

// The list texts whose input mode is always typed.
bool typedOnly(const QString &choice)
{
    static const QStringList fixed{QStringLiteral("编号字段"),     QStringLiteral("名称字段"),
                                   QStringLiteral("备注字段"),     QStringLiteral("地址字段"),
                                   QStringLiteral("联系人员字段"), QStringLiteral("主管员工字段"),
                                   QStringLiteral("电话字段")};
    return fixed.contains(choice);
}

void setMode(qz::TQZComboBox *mode, const QString &text, bool locked)
{
    mode->setCurrentIndex(mode->findText(text));
    mode->setEnabled(!locked);
}
} // namespace

TSelectClientFieldForm::TSelectClientFieldForm(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TSelectClientFieldForm>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint);
    QZEdit1 = ui->QZEdit1;
    QZComboBox1 = ui->QZComboBox1;
    QZComboBox2 = ui->QZComboBox2;
    CheckBox1 = ui->CheckBox1;
    Button_Ok = ui->Button_Ok;
    Button_Close = ui->Button_Close;

    // Six Chinese characters at most.
    QZEdit1->setValidator(new platform::GbkLengthValidator(12, QZEdit1));
    for (const members::ClientCatalogueEntry &entry : members::ClientFieldCatalogue())
        QZComboBox1->addItem(entry.ListText);
    QZComboBox1->setCurrentIndex(-1);
    QZEdit1->setColorOnFocus(qz::DefaultFocusColor);
    QZEdit1->setColor(qz::DefaultEditColor);
    for (qz::TQZComboBox *c : {QZComboBox1, QZComboBox2}) {
        c->setColorOnFocus(qz::DefaultFocusColor);
        c->setColor(qz::DefaultEditColor);
    }

    connect(Button_Ok, &QPushButton::clicked, this, [this] { Button_OkClick(); });
    connect(Button_Close, &QPushButton::clicked, this, [this] { reject(); });
    connect(QZComboBox1, &QComboBox::textActivated, this, [this] { QZComboBox1Change(); });
}

TSelectClientFieldForm::~TSelectClientFieldForm() = default;

void TSelectClientFieldForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    QZEdit1->setText(FieldCaption);
    const bool chosen = FindType == QLatin1String("DT") || FindType == QLatin1String("D");
    const QString modeText = chosen ? members::kModeChosen : members::kModeTyped;
    setMode(QZComboBox2, modeText, false);

    const int entry = members::CatalogueIndexOfField(FieldName);
    QZComboBox1->setEnabled(true);
    if (entry < 0) {
        QZComboBox1->setCurrentIndex(-1);
        QZComboBox1->clearEditText();
    } else {
        QZComboBox1->setCurrentIndex(entry);
        const QString &column = FieldName;
        if (column == QLatin1String("CLIENT_ID") || column == QLatin1String("CLIENT_NAME") ||
            column == QLatin1String("TEXT_NOTE")) {
            QZComboBox1->setEnabled(false);
            setMode(QZComboBox2, members::kModeTyped, true);
        } else if (column.startsWith(QLatin1String("DATE_FIELD"))) {
            setMode(QZComboBox2, modeText, true);
        } else if (!column.startsWith(QLatin1String("TEXT_FIELD")) &&
                   !column.startsWith(QLatin1String("NUMBER_FIELD"))) {
            setMode(QZComboBox2, members::kModeTyped, true); // phone, address, relation, employee
        }
    }
    QZEdit1->setFocus();
}

void TSelectClientFieldForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        Button_OkClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TSelectClientFieldForm::QZComboBox1Change()
{
    const QString choice = QZComboBox1->currentText();
    if (choice.contains(QStringLiteral("日期字段")))
        setMode(QZComboBox2, members::kModeChosen, true);
    else if (choice.contains(QStringLiteral("数据字段")) || typedOnly(choice))
        setMode(QZComboBox2, members::kModeTyped, true);
    else
        QZComboBox2->setEnabled(true);
}

void TSelectClientFieldForm::focusChoice()
{
    if (QZComboBox1->isEnabled())
        QZComboBox1->setFocus();
}

void TSelectClientFieldForm::Button_OkClick()
{
    qz::guarded(this, [this] { okSteps(); });
}

void TSelectClientFieldForm::okSteps()
{
    const QString caption = QZEdit1->text().trimmed();
    const QString choice = QZComboBox1->currentText().trimmed();
    const QString mode = QZComboBox2->currentText().trimmed();
    // The slot's own row: its column standing in this slot, never a row of
    // the same column in another slot.
    const QString deleteRow =
        QStringLiteral("DELETE FROM SYS_CLIENT_FIELD_TABLE WHERE FIELD_NAME = ? AND FIELD_ORDER = ?");
    const int slot = int(qz::MoneyToFloat(SlotOrder));

    // An empty caption clears the slot, except for the fixed columns.
    if (caption.isEmpty()) {
        if (!QZComboBox1->isEnabled()) {
            qz::ShowWarningMessage(members::kMsgKeySlotNeedsName);
            QZEdit1->setFocus();
            return;
        }
        try {
            qz::ExecOrThrow(deleteRow, {FieldName, slot});
        } catch (const std::exception &) {
            qz::ShowWarningMessage(kSaveError);
            return;
        }
        FieldCaption = kUndefined;
        FieldName.clear();
        FieldType.clear();
        FindType.clear();
        FieldWidth.clear();
        FieldDisplayWidth.clear();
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
    const struct {
        const char *entry;
        const char *slot;
        const QString &message;
    } rules[] = {{"编号字段", "1", members::kMsgOnlyFirstIsId},
                 {"名称字段", "2", members::kMsgOnlySecondIsName},
                 {"备注字段", "27", members::kMsgOnlyLastIsNote}};
    for (const auto &rule : rules) {
        if (choice == QString::fromUtf8(rule.entry) && SlotOrder != QLatin1String(rule.slot)) {
            qz::ShowWarningMessage(rule.message);
            focusChoice();
            return;
        }
    }
    const int entry = members::CatalogueIndexOfText(choice);
    const QString column = entry < 0 ? QString() : members::ClientFieldCatalogue().at(entry).FieldName;

    // Another column's row with this caption (the chosen column's and the
    // slot's own old row do not count).
    QSqlQuery q(platform::Database::connection(qz::QZCardDatabase));
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM SYS_CLIENT_FIELD_TABLE WHERE FIELD_DISPLAY_NAME = ? "
                             "AND FIELD_NAME <> ? AND NOT (FIELD_NAME = ? AND FIELD_ORDER = ?)"));
    // Empty, not null: a null would make the comparisons unknown and the
    // count miss every row.
    const auto text = [](const QString &s) { return QVariant(s.isNull() ? QStringLiteral("") : s); };
    q.addBindValue(caption);
    q.addBindValue(text(column));
    q.addBindValue(text(FieldName));
    q.addBindValue(slot);
    if (!q.exec() || !q.next()) {
        qz::ShowWarningMessage(QStringLiteral("数据库打开错误"));
        return;
    }
    if (q.value(0).toInt() > 0) {
        qz::ShowWarningMessage(members::kMsgCaptionTaken);
        QZEdit1->setFocus();
        return;
    }

    // The chosen column's row, if it has one.
    bool found = false;
    QString foundOrder, foundCaption;
    q.prepare(QStringLiteral("SELECT FIELD_ORDER, FIELD_DISPLAY_NAME FROM SYS_CLIENT_FIELD_TABLE WHERE FIELD_NAME = ?"));
    q.addBindValue(column);
    if (!q.exec()) {
        qz::ShowWarningMessage(QStringLiteral("数据库打开错误"));
        return;
    }
    if (q.next()) {
        found = true;
        foundOrder = q.value(0).toString();
        foundCaption = q.value(1).toString();
    }
    q.finish();
    if (entry < 0) {
        qz::ShowWarningMessage(members::kMsgNoSuchEntry);
        return;
    }
    if (found && qz::MoneyToFloat(foundOrder) != qz::MoneyToFloat(SlotOrder)) {
        qz::ShowWarningMessage(QStringLiteral("该字段已被定义为：") + foundCaption + QStringLiteral("\r\n") +
                               QStringLiteral("不能重复定义"));
        return;
    }

    const members::ClientFieldRow row = members::RowForCatalogueEntry(
        entry, int(qz::MoneyToFloat(SlotOrder)), caption, mode,
        CheckBox1->isChecked() ? QStringLiteral("是") : QStringLiteral("否"));
    // The slot's old row and its replacement are written together: a failed
    // write leaves the slot as it was.
    platform::Transaction tx(qz::QZCardDatabase);
    if (column != FieldName) {
        try {
            qz::ExecOrThrow(deleteRow, {FieldName, slot});
        } catch (const std::exception &) {
            qz::ShowWarningMessage(kSaveError);
            return;
        }
    }
    const QVariantList values{row.DisplayName, row.FieldType, row.FieldWidth, row.DisplayWidth,
                              row.FindType,    row.OrderType, row.Order,      row.FieldName};
    if (found)
        qz::ExecOrThrow(QStringLiteral("UPDATE SYS_CLIENT_FIELD_TABLE SET FIELD_DISPLAY_NAME = ?, FIELD_TYPE = ?, "
                                            "FIELD_WIDTH = ?, FIELD_DISPLAY_WIDTH = ?, FIELD_FIND_TYPE = ?, "
                                            "FIELD_ORDER_TYPE = ?, FIELD_ORDER = ? WHERE FIELD_NAME = ?"),
                             values);
    else
        qz::ExecOrThrow(QStringLiteral("INSERT INTO SYS_CLIENT_FIELD_TABLE (FIELD_DISPLAY_NAME, FIELD_TYPE, "
                                            "FIELD_WIDTH, FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, "
                                            "FIELD_ORDER, FIELD_NAME) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                             values);
    tx.commit();

    FieldCaption = caption;
    FieldName = row.FieldName;
    FieldType = row.FieldType;
    FindType = row.FindType;
    FieldWidth = QString::number(row.FieldWidth);
    FieldDisplayWidth = QString::number(row.DisplayWidth);
    accept();
}

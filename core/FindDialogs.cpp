/*
 * Runs the find dialogs: one window that collects several conditions joined by and/or, and one
 * that takes a single condition. The shared form base fills the field list, switches the visible
 * inputs when a field is chosen, fetches picked values and hands the current inputs to
 * buildFindCondition(). The dialog components own their form, copy their settings into it before
 * each run, preset field and relation, and read the result from the form after it closes. The
 * refill flag decides whether the lists are built anew, so it must be set whenever the field list
 * changes.
 */
#include "core/FindDialogs.h"

#include "core/Color.h"
#include "core/Common.h"
#include "core/InputMethods.h"
#include "core/Money.h"
#include "core/OpenDirDialog.h"
#include "core/QZComboEdit.h"
#include "core/QZEdits.h"
#include "core/TDateForm.h"
#include "platform/ui/DialogPresenter.h"
#include "ui_QZFindForm.h"
#include "ui_QZFindSimpleForm.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace qz {

namespace {

const QString kLike = QStringLiteral("相似");
const QString kEqual = QStringLiteral("等于");

// The number is in blue-green-red order, so FF in the highest byte is blue.
QColor blue()
{
    return colorFromBgr(0xFF0000);
}

QColor red()
{
    return colorFromBgr(0x0000FF);
}

// Changes one role in a copy of the widget's palette, which keeps the other colours.
void setTextColour(QWidget *w, QPalette::ColorRole role, const QColor &c)
{
    QPalette p = w->palette();
    p.setColor(role, c);
    w->setPalette(p);
}

bool oneOf(const QString &kind, std::initializer_list<const char *> kinds)
{
    for (const char *k : kinds)
        if (kind == QLatin1String(k))
            return true;
    return false;
}

} // namespace

// Only family and size are replaced, so weight and style of the base font stay. A language other
// than GB gets the Big5 font.
QFont findDialogFont(TLanguage language, const QFont &base)
{
    QFont f = base;
    if (language == GB) {
        f.setFamily(QStringLiteral("宋体"));
        f.setPointSize(9);
    } else {
        f.setFamily(Big5FontName);
        f.setPointSize(11);
    }
    return f;
}

// --- QZFindFormBase ----------------------------------------------------------

QZFindFormBase::QZFindFormBase(QWidget *parent) : QDialog(parent)
{
    // With CustomizeWindowHint only the named parts appear: a title bar without close button. The
    // dialog is left through its own buttons or the keys.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

// A template because the two generated Ui classes share no base. Both forms must keep the same
// object names and offer confirm() and takeAllData(), or this no longer compiles.
template <class Form, class Ui>
void QZFindFormBase::setUpForm(Form *form, Ui &ui)
{
    ui.setupUi(form);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    bindInputs(ui.ComboBox1, ui.ComboBox2, ui.Label3, ui.TextEdit, ui.ComboBox3, ui.DateEdit, ui.Label4, ui.YearEdit,
               ui.Label5, ui.MonthEdit);
    connect(ui.SureButton, &QPushButton::clicked, form, &Form::confirm);
    connect(ui.AllDataButton, &QPushButton::clicked, form, &Form::takeAllData);
    connect(ui.CloseButton, &QPushButton::clicked, form, &QDialog::reject);
}

// F3 and F12 work only without modifiers and arrive here when the focused input has not used them.
// F3 goes through confirmKey(), so a form can refuse it while confirming is not possible.
void QZFindFormBase::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F3 && event->modifiers() == Qt::NoModifier) {
        confirmKey();
        return;
    }
    if (event->key() == Qt::Key_F12 && event->modifiers() == Qt::NoModifier) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

void QZFindFormBase::bindInputs(QComboBox *field, QComboBox *relation, QLabel *valueLabel, TQZEdit *value,
                                TQZComboBox *list, TQZComboEdit *picker, QLabel *yearLabel, TQZEdit *year,
                                QLabel *monthLabel, TQZEdit *month)
{
    m_field = field;
    m_relation = relation;
    m_valueLabel = valueLabel;
    m_value = value;
    m_list = list;
    m_picker = picker;
    m_yearLabel = yearLabel;
    m_year = year;
    m_monthLabel = monthLabel;
    m_month = month;

    m_year->setEditType(etInteger);
    m_month->setEditType(etInteger);
    m_picker->setGlyphKind(TQZCustomComboEdit::gkEllipsis);
    m_picker->setButtonWidth(19);
    connect(m_picker, &TQZComboEdit::buttonClicked, this, &QZFindFormBase::pickValue);
    connect(m_field, &QComboBox::currentIndexChanged, this,
            [this](int) { chooseField(m_field->currentText()); });
    // setText() emits textChanged again; m_cleaning stops that second call from cleaning the text
    // once more. Text that is already clean is not set again, which leaves the cursor where it is.
    connect(m_value, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_cleaning)
            return;
        const QString clean = cleanFindValue(text, isSimple());
        if (clean != text) {
            m_cleaning = true;
            m_value->setText(clean);
            m_cleaning = false;
        }
    });
    // eventFilter() compares the watched object with these widgets, so an input added later needs
    // the filter as well.
    for (QWidget *w : std::initializer_list<QWidget *>{m_field, m_relation, m_value, m_list, m_picker,
                                                       m_year, m_month})
        w->installEventFilter(this);
}

// Empties the inputs but not the remembered pick. An old ID cannot slip into a condition this way,
// because the picker kinds refuse an empty value before they look at the ID.
void QZFindFormBase::clearValues()
{
    m_list->clear();
    m_list->setEditText(QString());
    m_year->clear();
    m_month->clear();
    m_picker->clear();
    m_value->clear();
}

// Runs before the dialog opens and again from showEvent(). The first call clears refill, so the
// second only sets the focus and leaves presets and inputs alone.
void QZFindFormBase::prepareShow()
{
    if (refill) {
        // The first item added to an empty combo box becomes current. Without the blocker that
        // would run chooseField() in the middle of the filling.
        const QSignalBlocker blockField(m_field);
        m_field->clear();
        m_relation->clear();
        clearValues();
        if (fields) {
            for (const TFieldsData &f : *fields) {
                if (f.DisplayName.isEmpty() || f.FindKind.trimmed().isEmpty())
                    continue;
                // Year-and-month fields are listed under FindText, which is why the lookups by
                // list text also compare FindText for kind Y.
                m_field->addItem(f.FindKind.trimmed().toUpper() == QLatin1String("Y") ? f.FindText
                                                                                       : f.DisplayName);
            }
        }
        for (const TFindConnectTypeName &c : connections)
            m_relation->addItem(c.Caption);
        // Undoes the automatic choice of the first item, so the user has to choose field and
        // relation.
        m_field->setCurrentIndex(-1);
        m_relation->setCurrentIndex(-1);
        refill = false;
    }
    m_field->setFocus();
}

void QZFindFormBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    prepareShow();
}

// The first match wins, so two relations with the same caption could not be told apart.
QString QZFindFormBase::operatorOf(const QString &caption) const
{
    for (const TFindConnectTypeName &c : connections)
        if (c.Caption == caption)
            return c.SqlOperator;
    return {};
}

// Expects the LIKE relation in row 0, where restoreLike() puts it. If it was selected, the list is
// left without a choice; otherwise the combo box would move on to another relation that the user
// never picked.
void QZFindFormBase::dropLike()
{
    if (m_relation->count() > 0 && m_relation->itemText(0) == kLike) {
        const bool shown = m_relation->currentIndex() == 0;
        m_relation->removeItem(0);
        if (shown)
            m_relation->setCurrentIndex(-1);
    }
}

// Adds the relation back once and keeps the user's choice: row 1 becomes row 2 after the
// insertion, and no choice stays no choice.
void QZFindFormBase::restoreLike()
{
    if (m_relation->findText(kLike) < 0) {
        const int current = m_relation->currentIndex();
        m_relation->insertItem(0, kLike);
        m_relation->setCurrentIndex(current < 0 ? -1 : current + 1);
    }
}

void QZFindFormBase::setPickerColour(const QColor &c)
{
    setTextColour(m_picker, QPalette::Text, c);
    setTextColour(m_valueLabel, QPalette::WindowText, c);
}

// First returns every setting to its starting state, then adapts it to the kind of the chosen
// field. New per-kind settings need their reset in the first part, or they carry over to the next
// field. A text that matches no field leaves the inputs cleared and the layout unchanged.
void QZFindFormBase::chooseField(const QString &text)
{
    const bool simple = isSimple();
    clearValues();
    m_value->setEditType(etString);
    m_relation->setEnabled(true);
    m_picker->setReadOnly(false);
    setPickerColour(palette().color(QPalette::WindowText));
    restoreLike();
    if (!fields)
        return;

    const TFieldsData *rec = nullptr;
    for (const TFieldsData &f : *fields) {
        const QString kind = f.FindKind.trimmed().toUpper();
        // The full dialog accepts a FindText match for fields of any kind, the single one only for
        // kind Y. The first match in list order wins.
        if (f.DisplayName == text || (f.FindText == text && (!simple || kind == QLatin1String("Y")))) {
            rec = &f;
            break;
        }
    }
    if (!rec)
        return;

    const QString kind = rec->FindKind.trimmed().toUpper();
    const bool number = rec->FieldType.trimmed().toUpper() == QLatin1String("N");
    m_kind = kind;
    m_fieldName = rec->FieldName;

    // Hides whatever is not named, so a kind has to list its labels along with its inputs.
    auto showOnly = [this](std::initializer_list<QWidget *> shown) {
        for (QWidget *w : std::initializer_list<QWidget *>{m_value, m_list, m_picker, m_year, m_month,
                                                           m_yearLabel, m_monthLabel, m_valueLabel})
            w->setVisible(std::find(shown.begin(), shown.end(), w) != shown.end());
    };
    const bool pickerKind = isPickerFindKind(kind, simple);

    if (oneOf(kind, {"T", "LS", "LT"})) {
        showOnly({m_value, m_valueLabel});
        // A number is typed through the float filter. LIKE goes because it would compare the
        // column with a text pattern.
        if (number) {
            m_value->setEditType(etFloat);
            dropLike();
        }
    } else if (pickerKind) {
        if (number && (kind == QLatin1String("DT") || kind == QLatin1String("LDT"))) {
            if (simple)
                m_value->setEditType(etFloat);
            dropLike();
        }
        showOnly({m_picker, m_valueLabel});
        // The ID of the last pick belongs to the previous field and must not be used for this one.
        m_pickedId.clear();
        m_pickedValue.clear();
    } else if (kind == QLatin1String("Y")) {
        showOnly({m_year, m_month, m_yearLabel, m_monthLabel});
    } else if (oneOf(kind, {"B", "BLS", "S"})) {
        showOnly({m_list, m_valueLabel});
        if (kind == QLatin1String("S")) {
            if (selectSQL) {
                m_list->clear();
                // A copy, so the callback cannot alter the shared field list through it.
                QString value = rec->FieldName;
                selectSQL(value, m_list);
            }
        } else {
            // FindText holds the choices: "男;女" gives two entries, and empty pieces are skipped.
            for (const QString &piece : rec->FindText.split(QLatin1Char(';'), Qt::SkipEmptyParts))
                m_list->addItem(piece);
        }
        m_list->setCurrentIndex(-1);
    }

    // The lists differ only in ESB, which the single dialog does not treat as a picker kind. For
    // Y, D and DLS a pattern would make no sense against a day or month number.
    const bool likeGoes = simple ? oneOf(kind, {"Y", "D", "B", "BLS", "ES", "ELS", "DLS"})
                                 : oneOf(kind, {"Y", "D", "B", "BLS", "ES", "ESB", "ELS", "DLS"});
    if (likeGoes)
        dropLike();

    if (oneOf(kind, {"BS", "LBS", "BF"})) {
        // If "等于" is missing from the relations, findText() gives -1 and nothing is selected;
        // buildCurrent() then asks for a relation.
        m_relation->setCurrentIndex(m_relation->findText(kEqual));
        m_relation->setEnabled(kind == QLatin1String("BF"));
        // The value of these kinds has to come from the picker, so typing is blocked and the blue
        // text marks it.
        m_picker->setReadOnly(true);
        setPickerColour(blue());
    } else if (kind == QLatin1String("BT")) {
        // The list shows "等于" and is locked, yet buildFindCondition() writes LIKE for this kind.
        // The text may be typed by hand.
        m_relation->setCurrentIndex(m_relation->findText(kEqual));
        m_relation->setEnabled(false);
        m_picker->setReadOnly(false);
    } else if (oneOf(kind, {"ES", "ELS"})) {
        // The box stays open for typing, but a value that differs from the last pick is refused
        // when the condition is built.
        setPickerColour(red());
    } else if (kind == QLatin1String("ESB")) {
        m_picker->setReadOnly(true);
        setPickerColour(blue());
    }
}

// Date kinds open the calendar and write only text. The other picker kinds go to the popupWindow
// callback and remember an ID along with the shown value.
void QZFindFormBase::pickValue()
{
    const bool simple = isSimple();
    if (m_kind == QLatin1String("D") || m_kind == QLatin1String("DLS")) {
        TDateForm form;
        form.setWindowTitle(QStringLiteral("日期选择窗口"));
        if (QPushButton *ok = form.findChild<QPushButton *>(QStringLiteral("ButtonOk")))
            ok->setText(QStringLiteral("确认[F3]"));
        if (QPushButton *close = form.findChild<QPushButton *>(QStringLiteral("ButtonClose")))
            close->setText(QStringLiteral("关闭[F12]"));
        if (inputColor.isValid()) {
            QPalette p = form.calendar()->palette();
            p.setColor(QPalette::Base, inputColor);
            form.calendar()->setPalette(p);
        }
        if (simple)
            form.setFont(pickerFont);
        QDate start;
        // Text that is no date leaves the calendar at its own starting day.
        if (TryStrToDate(m_picker->text().trimmed(), &start))
            form.setDate(start);
        // Writes the ten-character form that the date kinds demand; a cancelled calendar leaves
        // the box as it was.
        if (platform::DialogPresenter::current().execDialog(&form) == QDialog::Accepted)
            m_picker->setText(form.date().toString(QStringLiteral("yyyy-MM-dd")));
        return;
    }
    const bool popupKind = simple ? oneOf(m_kind, {"BF", "DS", "DSF", "BS", "ES", "ELS", "DT"})
                                  : oneOf(m_kind, {"ESB", "DS", "DSF", "BS", "ES", "ELS", "DT", "LDT",
                                                   "LBS", "BT", "BF"});
    if (!popupKind)
        return;
    // An earlier pick with "@" may have locked the relation in buildCurrent(); a new pick may need
    // another one.
    if (m_kind == QLatin1String("BF"))
        m_relation->setEnabled(true);
    if (!popupWindow)
        return;
    // The callback works on copies. An empty ID afterwards counts as cancelled, and the earlier
    // pick stays valid.
    QString value = m_picker->text();
    QString id;
    QString fieldName = m_fieldName;
    popupWindow(value, id, fieldName);
    if (!id.isEmpty()) {
        m_picker->setText(value);
        m_pickedId = id;
        // Must equal the text put in the box, because the condition compares the two to notice
        // later edits.
        m_pickedValue = value;
    }
}

// The result points into the shared field list and is good only while that list stays unchanged.
const TFieldsData *QZFindFormBase::recordForCondition() const
{
    if (!fields)
        return nullptr;
    const QString text = m_field->currentText();
    for (const TFieldsData &f : *fields) {
        if (f.DisplayName == text
            || (f.FindText == text && f.FindKind.trimmed().toUpper() == QLatin1String("Y")))
            return &f;
    }
    return nullptr;
}

// Checks field and relation before the value and stops at the first problem. A refusal shows its
// warning and sets the focus here, so callers only test ok() and return.
FindCondition QZFindFormBase::buildCurrent(QString *shownValue)
{
    auto refuse = [](const QString &message, QWidget *focus) {
        ShowWarningMessage(message);
        focus->setFocus();
        FindCondition c;
        c.error = message;
        return c;
    };
    if (m_field->currentIndex() < 0 || m_field->currentText().isEmpty())
        return refuse(QStringLiteral("必须有一个查找字段"), m_field);
    if (m_relation->currentIndex() < 0 || m_relation->currentText().isEmpty())
        return refuse(QStringLiteral("必须有一个查找关系"), m_relation);
    const TFieldsData *rec = recordForCondition();
    if (!rec)
        return refuse(QStringLiteral("必须有一个查找字段"), m_field);

    const QString kind = rec->FindKind.trimmed().toUpper();
    QString value;
    // valueInput follows the same grouping of kinds as chooseField(), so that a refused value
    // sends the focus to the box the user can see.
    QWidget *valueInput = m_picker;
    if (oneOf(kind, {"T", "LS", "LT"})) {
        value = m_value->text();
        valueInput = m_value;
    } else if (oneOf(kind, {"B", "BLS", "S"})) {
        value = m_list->currentText();
        valueInput = m_list;
    } else {
        value = m_picker->text();
    }
    FindConditionInput in = findConditionInput(*rec, operatorOf(m_relation->currentText()), value, sqlType);
    in.year = m_year->text();
    in.month = m_month->text();
    in.pickedId = m_pickedId;
    in.pickedValue = m_pickedValue;
    in.simple = isSimple();

    // Can throw platform::ConversionError for a year or month of the right length that is no
    // number. No widget has been changed at that point.
    FindCondition c = buildFindCondition(in);
    if (!c.error.isEmpty()) {
        // Year, month and field have inputs of their own; the remaining focus values fall back to
        // the value input of this kind.
        QWidget *focus = c.focus == FindInput::Year    ? static_cast<QWidget *>(m_year)
                         : c.focus == FindInput::Month ? static_cast<QWidget *>(m_month)
                         : c.focus == FindInput::Field ? static_cast<QWidget *>(m_field)
                                                       : valueInput;
        return refuse(c.error, focus);
    }
    if (kind == QLatin1String("BF")) {
        // The lock does more than block the list: addCondition() reads the disabled state and
        // writes "等于" into the line.
        if (c.relationForcedEqual) {
            m_relation->setCurrentIndex(m_relation->findText(kEqual));
            m_relation->setEnabled(false);
        } else {
            m_relation->setEnabled(true);
        }
    }
    // The single dialog passes null because it keeps no list of lines. For kind Y the shown text
    // is put together as "2000年08月".
    if (shownValue) {
        if (kind == QLatin1String("Y"))
            *shownValue = m_year->text() + QStringLiteral("年") + m_month->text() + QStringLiteral("月");
        else
            *shownValue = value;
    }
    return c;
}

bool QZFindFormBase::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Enter on the numeric keypad carries KeypadModifier, so this one is let through; keys with
    // Shift, Ctrl or Alt keep their usual meaning.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return QDialog::eventFilter(watched, event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    const bool right = key->key() == Qt::Key_Right;
    const bool left = key->key() == Qt::Key_Left;

    // Enter opens the picker instead of moving on. Other keys, the arrows included, go to the
    // picker box itself.
    if (watched == m_picker) {
        if (enter && m_picker->isVisible()) {
            pickValue();
            return true;
        }
        return false;
    }
    // In the full dialog Left and Right change the input only from the value list and move the
    // text cursor elsewhere. In the single dialog they change the input everywhere except in the
    // picker.
    const bool arrows = isSimple() || watched == m_list;
    if (enter || (arrows && right)) {
        focusNextChild();
        // Taking the key here also keeps Enter from reaching QDialog, which would press the
        // default button.
        return true;
    }
    if (arrows && left) {
        focusPreviousChild();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// --- TQZFindForm --------------------------------------------------------------

TQZFindForm::TQZFindForm(QWidget *parent) : QZFindFormBase(parent), ui(std::make_unique<Ui::TQZFindForm>())
{
    setUpForm(this, *ui);
    connect(ui->DownButton, &QPushButton::clicked, this, &TQZFindForm::addCondition);
    connect(ui->ClearButton, &QPushButton::clicked, this, &TQZFindForm::removeCondition);
    connect(ui->ListBox1, &QListWidget::itemSelectionChanged, this, &TQZFindForm::updateClearButton);
    connect(ui->ListBox1, &QListWidget::itemClicked, this, &TQZFindForm::updateClearButton);
    connect(ui->ListBox1, &QListWidget::itemDoubleClicked, this, &TQZFindForm::updateClearButton);
}

// Defined where the generated Ui class is complete, as the unique_ptr needs that to delete it.
TQZFindForm::~TQZFindForm() = default;

QListWidget *TQZFindForm::lines() const { return ui->ListBox1; }
QRadioButton *TQZFindForm::andButton() const { return ui->AndButton; }
QRadioButton *TQZFindForm::orButton() const { return ui->OrButton; }
QPushButton *TQZFindForm::downButton() const { return ui->DownButton; }
QPushButton *TQZFindForm::clearButton() const { return ui->ClearButton; }
QPushButton *TQZFindForm::sureButton() const { return ui->SureButton; }
QPushButton *TQZFindForm::closeButton() const { return ui->CloseButton; }
QPushButton *TQZFindForm::allDataButton() const { return ui->AllDataButton; }

void TQZFindForm::updateClearButton()
{
    ui->ClearButton->setEnabled(!ui->ListBox1->selectedItems().isEmpty());
}

// Appends to conditions and to ListBox1 together. Row i of one must stay entry i of the other,
// because removal works by row number.
void TQZFindForm::addCondition()
{
    QString shown;
    const FindCondition c = buildCurrent(&shown);
    if (!c.ok())
        return;
    const QString caption = fieldList()->currentText();
    const bool fixed = !relationList()->isEnabled();
    const QString relation = fixed ? QStringLiteral(" 等于 ") : QLatin1Char(' ') + relationList()->currentText()
                                                                     + QLatin1Char(' ');
    if (conditions.isEmpty()) {
        conditions << c.sql;
        ui->ListBox1->addItem(QLatin1Char(' ') + caption + relation + shown);
    } else if (ui->AndButton->isChecked()) {
        // From the second condition on, the join word is stored in the entry: " and Price <= 5"
        // goes with the line " 并且 价格 小于等于 5". The pieces can then simply be strung together.
        conditions << QStringLiteral(" and ") + c.sql;
        ui->ListBox1->addItem((fixed ? QStringLiteral(" 并且  ") : QStringLiteral(" 并且 ")) + caption + relation
                              + shown);
    } else if (ui->OrButton->isChecked()) {
        conditions << QStringLiteral(" or ") + c.sql;
        ui->ListBox1->addItem((fixed ? QStringLiteral(" 或着  ") : QStringLiteral(" 或着 ")) + caption + relation
                              + shown);
    } else {
        ShowWarningMessage(QStringLiteral("必须有一个查找逻辑"));
        ui->AndButton->setFocus();
        // Leaves before anything is added, so the two lists stay in step.
        return;
    }
    ui->SureButton->setEnabled(ui->ListBox1->count() > 0);
}

// Removes the first selected line and its condition, then adjusts the buttons to what remains.
void TQZFindForm::removeCondition()
{
    QListWidget *list = ui->ListBox1;
    int index = -1;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->isSelected()) {
            index = i;
            break;
        }
    }
    if (index >= 0) {
        // takeItem() hands the item over to the caller, so it has to be deleted here.
        delete list->takeItem(index);
        if (index < conditions.size())
            conditions.removeAt(index);
    }
    ui->ClearButton->setEnabled(false);
    if (list->count() == 0) {
        ui->SureButton->setEnabled(false);
        return;
    }
    // The first remaining line reads as a first line, without join word.
    QListWidgetItem *first = list->item(0);
    const QString text = first->text();
    // Both join words take four characters with their blanks, and trimmed() removes the extra
    // blank of the locked form: " 并且 价格 小于等于 5" becomes " 价格 小于等于 5". Only the line changes here;
    // confirm() takes the join word off the condition.
    if (text.startsWith(QStringLiteral(" 并且 ")) || text.startsWith(QStringLiteral(" 或着 ")))
        first->setText(QLatin1Char(' ') + text.mid(4).trimmed());
    ui->SureButton->setEnabled(true);
}

void TQZFindForm::confirm()
{
    allData = false;
    if (conditions.isEmpty()) {
        ShowWarningMessage(QStringLiteral("没有查找表达式"));
        fieldList()->setFocus();
        return;
    }
    // A reference, so the stored list itself is changed and GetFindWhere() returns a first entry
    // without join word.
    QString &first = conditions.first();
    if (first.startsWith(QStringLiteral(" or ")) || first.startsWith(QStringLiteral(" and ")))
        first = first.mid(4);
    accept();
}

void TQZFindForm::takeAllData()
{
    // The collected conditions are dropped so that none is left beside the allData mark. The
    // dialog ends as accepted, and the caller tells the cases apart by that mark.
    conditions.clear();
    ui->ListBox1->clear();
    allData = true;
    accept();
}

void TQZFindForm::reset()
{
    refill = true;
    {
        // clear() changes the current index, which would run chooseField() against the old field
        // list.
        const QSignalBlocker block(fieldList());
        fieldList()->clear();
        fieldList()->setEditText(QString());
    }
    relationList()->clear();
    clearValues();
    ui->ListBox1->clear();
    conditions.clear();
    ui->SureButton->setEnabled(false);
    ui->ClearButton->setEnabled(false);
}

// Lets F3 follow the button, which is disabled while no condition has been collected.
void TQZFindForm::confirmKey()
{
    if (ui->SureButton->isEnabled())
        confirm();
}

// --- TQZFindSimpleForm ----------------------------------------------------------

TQZFindSimpleForm::TQZFindSimpleForm(QWidget *parent)
    : QZFindFormBase(parent), ui(std::make_unique<Ui::TQZFindSimpleForm>())
{
    setUpForm(this, *ui);
}

TQZFindSimpleForm::~TQZFindSimpleForm() = default;

QPushButton *TQZFindSimpleForm::sureButton() const { return ui->SureButton; }
QPushButton *TQZFindSimpleForm::closeButton() const { return ui->CloseButton; }
QPushButton *TQZFindSimpleForm::allDataButton() const { return ui->AllDataButton; }

// A refused condition leaves the dialog open and the previous condition untouched; the user has
// already seen the warning.
void TQZFindSimpleForm::confirm()
{
    allData = false;
    const FindCondition c = buildCurrent(nullptr);
    if (!c.ok())
        return;
    condition = c.sql;
    accept();
}

void TQZFindSimpleForm::takeAllData()
{
    // condition is not cleared and may still hold an earlier search, so allData has to be looked
    // at first.
    allData = true;
    accept();
}



// --- the dialog components ------------------------------------------------------

QZFindDialogBase::QZFindDialogBase(QObject *owner, std::unique_ptr<QZFindFormBase> form)
    : QObject(owner), m_findForm(std::move(form))
{
    // The form is created once and kept as long as the component, so conditions and inputs survive
    // from one Execute() to the next.
    SetConnections(defaultFindConnections());
}

QZFindDialogBase::~QZFindDialogBase() = default;

// Copies the settings on every run, so that changes made between two runs take effect.
void QZFindDialogBase::prepareForm(QPushButton *allDataButton)
{
    QZFindFormBase *form = m_findForm.get();
    form->popupWindow = PopupWindow;
    form->selectSQL = SelectSQL;
    form->sqlType = SqlType;
    form->inputColor = m_color;
    // An invalid focus colour means none was given, and the input then keeps the one it has.
    auto presetFocusColours = [this](auto *input) {
        if (m_colorOnFocus.isValid())
            input->setColorOnFocus(m_colorOnFocus);
        input->setColorNotOnFocus(m_colorNotOnFocus);
    };
    for (QWidget *w : std::initializer_list<QWidget *>{form->fieldList(), form->relationList(),
                                                       form->valueList(), form->monthBox(), form->yearBox(),
                                                       form->valueBox(), form->pickerBox()}) {
        setControlColor(w, m_color);
        // Plain combo boxes match none of these types and get only the background colour.
        if (auto *e = qobject_cast<TQZEdit *>(w))
            presetFocusColours(e);
        else if (auto *c = qobject_cast<TQZComboBox *>(w))
            presetFocusColours(c);
        else if (auto *b = qobject_cast<TQZComboEdit *>(w))
            presetFocusColours(b);
    }
    ApplyImeName(form, m_imeName);
    form->setWindowTitle(m_caption + QStringLiteral("查找窗口"));
    allDataButton->setVisible(!AllDataSQL.isEmpty());
}

void QZFindDialogBase::selectConnection()
{
    // -1 means no preset. The count is checked because the chosen field may have shortened the
    // relation list.
    if (m_connectionIndex != -1 && m_connectionIndex < m_findForm->relationList()->count())
        m_findForm->relationList()->setCurrentIndex(m_connectionIndex);
}

bool QZFindDialogBase::execForm()
{
    ForceFocusWindow(m_findForm.get());
    return platform::DialogPresenter::current().execDialog(m_findForm.get()) == QDialog::Accepted;
}

TFindFormDialog::TFindFormDialog(QObject *owner) : QZFindDialogBase(owner, std::make_unique<TQZFindForm>())
{
}

TFindFormDialog::~TFindFormDialog() = default;

void TFindFormDialog::SetFindFields(const TFieldsDataArrayPtr &fields)
{
    form()->refill = true;
    // Conditions collected so far name columns of the old field list, so they go before the new
    // one arrives.
    ResetFindForm();
    form()->fields = fields;
}

bool TFindFormDialog::Execute()
{
    TQZFindForm *f = form();
    prepareForm(f->allDataButton());
    // Filling has to come before the presets: left to showEvent(), it would wipe them out again.
    f->prepareShow();
    if (m_fieldIndex != -1 && m_fieldIndex < f->fieldList()->count()) {
        f->fieldList()->setCurrentIndex(m_fieldIndex);
        // Setting the index that is already current emits no signal and chooseField() does not
        // run; clearing here empties the inputs in that case too.
        f->clearValues();
    }
    selectConnection();
    return execForm();
}

QStringList TFindFormDialog::GetFindWhere() const
{
    // The entries after the first carry their join word, so the list has to be read in order.
    return form()->conditions;
}

QString TFindFormDialog::GetFindText() const
{
    QString out;
    // Each line starts with a blank, which keeps them apart when strung together.
    for (int i = 0; i < form()->lines()->count(); ++i)
        out += form()->lines()->item(i)->text();
    return out;
}

void TFindFormDialog::ResetFindForm()
{
    form()->reset();
}

TFindSimpleFormDialog::TFindSimpleFormDialog(QObject *owner)
    : QZFindDialogBase(owner, std::make_unique<TQZFindSimpleForm>())
{
}

TFindSimpleFormDialog::~TFindSimpleFormDialog() = default;

// Unlike the full dialog, this one does not reset the form, so typed values can outlive a change
// of fields.
void TFindSimpleFormDialog::SetFindFields(const TFieldsDataArrayPtr &fields)
{
    form()->refill = true;
    form()->fields = fields;
}

bool TFindSimpleFormDialog::Execute()
{
    TQZFindSimpleForm *f = form();
    prepareForm(f->allDataButton());
    const QFont font = findDialogFont(Language, f->font());
    f->setFont(font);
    // The calendar opened by pickValue() takes its font from here.
    f->pickerFont = font;
    // The refill of a new field list keeps what was typed in the inputs.
    if (f->refill) {
        const QString value = f->valueBox()->text();
        const QString picker = f->pickerBox()->text();
        const QString year = f->yearBox()->text();
        const QString month = f->monthBox()->text();
        // Lives until the end of this block. The field list signals again afterwards, so the
        // preset below reaches chooseField().
        const QSignalBlocker block(f->fieldList());
        f->fieldList()->clear();
        f->relationList()->clear();
        if (f->fields) {
            for (const TFieldsData &d : *f->fields) {
                if (d.DisplayName.isEmpty() || d.FindKind.trimmed().isEmpty())
                    continue;
                f->fieldList()->addItem(d.FindKind.trimmed().toUpper() == QLatin1String("Y") ? d.FindText
                                                                                             : d.DisplayName);
            }
        }
        for (const TFindConnectTypeName &c : f->connections)
            f->relationList()->addItem(c.Caption);
        f->fieldList()->setCurrentIndex(-1);
        f->relationList()->setCurrentIndex(-1);
        f->valueBox()->setText(value);
        f->pickerBox()->setText(picker);
        f->yearBox()->setText(year);
        f->monthBox()->setText(month);
        // Cleared before prepareShow(), which would otherwise fill the lists a second time and
        // empty the restored inputs.
        f->refill = false;
    }
    f->prepareShow();
    // Presets apply only while no field is chosen; a repeated search opens with the last field and
    // relation.
    if (f->fieldList()->currentText().isEmpty()) {
        if (m_fieldIndex != -1 && m_fieldIndex < f->fieldList()->count())
            f->fieldList()->setCurrentIndex(m_fieldIndex);
        selectConnection();
    }
    return execForm();
}

QString TFindSimpleFormDialog::GetFindWhere() const
{
    return form()->condition;
}

} // namespace qz

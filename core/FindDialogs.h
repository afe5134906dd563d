#pragma once
// The find dialogs of the list windows. TFindFormDialog lets the user build
// a list of conditions joined by "并且"/"或者"; TFindSimpleFormDialog asks
// for one condition. Both take the window's TFieldsDataArray by reference
// (the shared array) and build each condition with buildFindCondition().

#include "core/Descriptors.h"
#include "core/FindCondition.h"

#include <QColor>
#include <QDialog>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>

namespace Ui {
class TQZFindForm;
class TQZFindSimpleForm;
}
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace qz {

class TQZComboBox;
class TQZComboEdit;
class TQZEdit;

// Asked for a picker on a field of a picker kind: on entry Value is the
// picker box's text, ID empty and FieldName the field's name; a pick sets
// Value to the text to show and ID to what the condition needs.
using TPopupWindowEvent = std::function<void(QString &Value, QString &ID, QString &FieldName)>;
// Fills the value list of a field of kind S; Value holds the field name.
using TNoSElectSQLEvent = std::function<void(QString &Value, QComboBox *ComboBox)>;

enum TLanguage { GB, BIG5 };

// What both find windows share: the field, relation and value inputs, the
// choosing of a field, the picking of a value and the building of the
// condition of the chosen field.
class QZFindFormBase : public QDialog {
    Q_OBJECT
public:
    explicit QZFindFormBase(QWidget *parent = nullptr);

    TFieldsDataArrayPtr fields;
    TFindConnectNamearray connections = defaultFindConnections();
    TSqlType sqlType = urStandard;
    TPopupWindowEvent popupWindow;
    TNoSElectSQLEvent selectSQL;
    QColor inputColor;         // the inputs' and the calendar's colour
    QFont pickerFont;          // font of the date picker (set by Language)
    bool refill = true;        // the next showing refills the lists
    bool allData = false;

    QComboBox *fieldList() const { return m_field; }
    QComboBox *relationList() const { return m_relation; }
    TQZEdit *valueBox() const { return m_value; }
    TQZComboBox *valueList() const { return m_list; }
    TQZComboEdit *pickerBox() const { return m_picker; }
    TQZEdit *yearBox() const { return m_year; }
    TQZEdit *monthBox() const { return m_month; }
    QLabel *valueLabel() const { return m_valueLabel; }
    QString pickedId() const { return m_pickedId; }

    // What showing does: refills the lists when asked to, focuses the fields.
    void prepareShow();
    // The inputs for the field whose caption (or second text) is `text`.
    void chooseField(const QString &text);
    // The picker box's button (or Enter in it).
    void pickValue();
    // Empties the value list, year, month, value and picker boxes.
    void clearValues();

protected:
    // What both windows' constructors do with their form: the inputs, the
    // window flags and the sure, all-data and close buttons.
    template <class Form, class Ui>
    void setUpForm(Form *form, Ui &ui);
    void bindInputs(QComboBox *field, QComboBox *relation, QLabel *valueLabel, TQZEdit *value,
                    TQZComboBox *list, TQZComboEdit *picker, QLabel *yearLabel, TQZEdit *year,
                    QLabel *monthLabel, TQZEdit *month);
    virtual bool isSimple() const = 0;
    // F3 confirms (through `confirmKey`), F12 closes the window.
    void keyPressEvent(QKeyEvent *event) override;
    virtual void confirmKey() = 0;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // The record the dialog builds for: caption equal to the chosen text,
    // or second text equal to it with kind Y.
    const TFieldsData *recordForCondition() const;
    // Checks field and relation, then builds the chosen field's condition.
    // Shows the message and focuses the input when refused.
    FindCondition buildCurrent(QString *shownValue);
    QString operatorOf(const QString &caption) const;
    void dropLike();
    void restoreLike();
    void setPickerColour(const QColor &color);

    QString m_kind;
    QString m_fieldName;
    QString m_pickedId;
    QString m_pickedValue;

private:
    QComboBox *m_field = nullptr;
    QComboBox *m_relation = nullptr;
    QLabel *m_valueLabel = nullptr;
    TQZEdit *m_value = nullptr;
    TQZComboBox *m_list = nullptr;
    TQZComboEdit *m_picker = nullptr;
    QLabel *m_yearLabel = nullptr;
    TQZEdit *m_year = nullptr;
    QLabel *m_monthLabel = nullptr;
    TQZEdit *m_month = nullptr;
    bool m_cleaning = false;
};

// The find window with its list of conditions.
class TQZFindForm : public QZFindFormBase {
    Q_OBJECT
public:
    explicit TQZFindForm(QWidget *parent = nullptr);
    ~TQZFindForm() override;

    QStringList conditions;    // the SQL texts; each further one starts " and " or " or "
    QListWidget *lines() const;
    QRadioButton *andButton() const;
    QRadioButton *orButton() const;
    QPushButton *downButton() const;
    QPushButton *clearButton() const;
    QPushButton *sureButton() const;
    QPushButton *closeButton() const;
    QPushButton *allDataButton() const;

    void addCondition();    // "增加"
    void removeCondition(); // "清除"
    void confirm();         // "确认[F3]"
    void takeAllData();     // "全部数据"
    // Empties the lists, inputs, lines and conditions; the next showing refills.
    void reset();

protected:
    bool isSimple() const override { return false; }
    // Only while "确认" is enabled.
    void confirmKey() override;

private:
    void updateClearButton();
    std::unique_ptr<Ui::TQZFindForm> ui;
};

// The window of the single-condition dialog.
class TQZFindSimpleForm : public QZFindFormBase {
    Q_OBJECT
public:
    explicit TQZFindSimpleForm(QWidget *parent = nullptr);
    ~TQZFindSimpleForm() override;

    QString condition; // the one condition
    QPushButton *sureButton() const;
    QPushButton *closeButton() const;
    QPushButton *allDataButton() const;

    void confirm();     // "确认[F3]"
    void takeAllData(); // "全部数据"

protected:
    bool isSimple() const override { return true; }
    void confirmKey() override { confirm(); }

private:
    std::unique_ptr<Ui::TQZFindSimpleForm> ui;
};

// The properties both dialog components share.
class QZFindDialogBase : public QObject {
    Q_OBJECT
    Q_PROPERTY(QColor ColorNotOnFocus READ colorNotOnFocus WRITE setColorNotOnFocus)
    Q_PROPERTY(QColor ColorOnFocus READ colorOnFocus WRITE setColorOnFocus)
    Q_PROPERTY(QColor Color READ color WRITE setColor)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(QString ImeName READ imeName WRITE setImeName)
    Q_PROPERTY(int FieldIndex READ fieldIndex WRITE setFieldIndex)
    Q_PROPERTY(int ConnectionIndex READ connectionIndex WRITE setConnectionIndex)

public:
    // Takes `form`, the window the dialog shows.
    QZFindDialogBase(QObject *owner, std::unique_ptr<QZFindFormBase> form);
    ~QZFindDialogBase() override;

    TPopupWindowEvent PopupWindow;
    TNoSElectSQLEvent SelectSQL;
    TSqlType SqlType = urStandard;
    TLanguage Language = GB;
    // The SQL the window runs for all rows; "全部数据" shows only when it is set.
    QString AllDataSQL;

    QColor colorNotOnFocus() const { return m_colorNotOnFocus; }
    void setColorNotOnFocus(const QColor &c) { m_colorNotOnFocus = c; }
    QColor colorOnFocus() const { return m_colorOnFocus; }
    void setColorOnFocus(const QColor &c) { m_colorOnFocus = c; }
    QColor color() const { return m_color; }
    void setColor(const QColor &c) { m_color = c; }
    QString caption() const { return m_caption; }
    void setCaption(const QString &c) { m_caption = c; }
    QString imeName() const { return m_imeName; }
    void setImeName(const QString &name) { m_imeName = name; }
    int fieldIndex() const { return m_fieldIndex; }
    void setFieldIndex(int i) { m_fieldIndex = i; }
    int connectionIndex() const { return m_connectionIndex; }
    void setConnectionIndex(int i) { m_connectionIndex = i; }

    bool IsAllData() const { return m_findForm->allData; }
    void SetConnections(const TFindConnectNamearray &connections) { m_findForm->connections = connections; }

protected:
    // Steps of Execute both dialogs share: callbacks, flavour, colours,
    // input method, caption and the all-data button.
    void prepareForm(QPushButton *allDataButton);
    // The relation of ConnectionIndex, when the list has it.
    void selectConnection();
    // Shows the window modally; true when it closed with OK.
    bool execForm();

    std::unique_ptr<QZFindFormBase> m_findForm;

    QColor m_colorNotOnFocus = Qt::white;
    QColor m_colorOnFocus;
    QColor m_color = Qt::white;
    QString m_caption;
    QString m_imeName;
    int m_fieldIndex = -1;
    int m_connectionIndex = -1;
};

class TFindFormDialog : public QZFindDialogBase {
    Q_OBJECT
public:
    explicit TFindFormDialog(QObject *owner = nullptr);
    ~TFindFormDialog() override;

    void SetFindFields(const TFieldsDataArrayPtr &fields);
    // Shows the find window modally; true when it closed with OK.
    bool Execute();
    // The conditions: the first plain, each further one beginning with
    // " and " or " or ".
    QStringList GetFindWhere() const;
    // The readable lines of the search, joined.
    QString GetFindText() const;
    void ResetFindForm();

    TQZFindForm *form() const { return static_cast<TQZFindForm *>(m_findForm.get()); }
};

class TFindSimpleFormDialog : public QZFindDialogBase {
    Q_OBJECT
public:
    explicit TFindSimpleFormDialog(QObject *owner = nullptr);
    ~TFindSimpleFormDialog() override;

    // Keeps the array; the inputs keep what was typed.
    void SetFindFields(const TFieldsDataArrayPtr &fields);
    bool Execute();
    // The one condition.
    QString GetFindWhere() const;

    TQZFindSimpleForm *form() const { return static_cast<TQZFindSimpleForm *>(m_findForm.get()); }
};

// The font of a Language: "宋体" 9 points for GB, the traditional-Chinese
// face at 11 for BIG5.
QFont findDialogFont(TLanguage language, const QFont &base);

} // namespace qz

/*
 * Lets the user choose an input method and hands a chosen name to the inputs of a form. The dialog
 * only returns the name; ApplyImeName, called separately, walks the objects below the form, and
 * applyTo decides by class name, Tag and EditType what each one gets. Objects that match none of
 * its classes are left as they are.
 */
#include "core/InputMethods.h"

#include "core/EditTypes.h"
#include "core/Globals.h"
#include "core/QZEdits.h"
#include "core/Tag.h"
#include "ui_SelectImesForm.h"

#include <QKeyEvent>
#include <QWidget>

namespace qz {

QStringList installedInputMethods()
{
    return {SystemInputMethodName};
}

namespace {

// By class name, with or without the namespace, so that classes of other
// parts of the program are recognised without depending on them.
bool inheritsAny(const QObject *o, std::initializer_list<const char *> names)
{
    for (const char *n : names) {
        if (o->inherits(n))
            return true;
        // The second try finds a class declared outside the namespace: "qz::TQZEdit" becomes
        // "TQZEdit".
        const QByteArray plain = QByteArray(n).replace("qz::", "");
        if (o->inherits(plain.constData()))
            return true;
    }
    return false;
}

void applyTo(QObject *o, const QString &ime)
{
    auto *w = qobject_cast<QWidget *>(o);
    if (w && tagOf(w) == 100)
        return;

    if (inheritsAny(o, {"qz::TFindFormDialog", "qz::TFindSimpleFormDialog"})) {
        o->setProperty("ImeName", ime);
    } else if (w && inheritsAny(o, {"qz::TQZDBGrid", "qz::TQZDBLookupListBox",
                                    "qz::TQZDBLookupComboBox"})) {
        setInputMethodName(w, ime);
    } else if (w && w->metaObject()->indexOfProperty("EditType") >= 0
               && inheritsAny(o, {"qz::TQZEdit", "qz::TQZComboBox", "qz::TQZCustomComboEdit",
                                  "qz::TQZDBEdit", "qz::TQZDBComboBox"})) {
        const bool plain = w->property("EditType").toInt() == etString;
        setInputMethodName(w, plain ? ime : QString());
    }
}

// The form at the top gets nothing itself. Children of a control with Tag 100 are still visited,
// as the Tag exempts only the control that carries it.
void walk(QObject *o, const QString &ime)
{
    for (QObject *child : o->children()) {
        applyTo(child, ime);
        walk(child, ime);
    }
}

} // namespace

void ApplyImeName(QObject *form, const QString &ime)
{
    if (form)
        walk(form, ime);
}

TSelectImesForm::TSelectImesForm(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TSelectImesForm>())
{
    ui->setupUi(this);
    ui->ComboBox1->setColor(DefaultEditColor);
    ui->ComboBox1->setColorNotOnFocus(DefaultEditColor);
    ui->ComboBox1->setColorOnFocus(DefaultFocusColor);
    ui->ComboBox1->addItems(installedInputMethods());
    for (int i = 0; i < 3; ++i)
        ui->ComboBox1->addItem(QString());
    // Filling an empty combo box selects its first entry, so the choice is cleared after the
    // entries are in.
    ui->ComboBox1->setCurrentIndex(-1);
    connect(ui->Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->Button2, &QPushButton::clicked, this, &QDialog::reject);
}

// Defined here because unique_ptr needs the complete Ui class to delete it.
TSelectImesForm::~TSelectImesForm() = default;

QString TSelectImesForm::imeName() const
{
    return ui->ComboBox1->currentText();
}

TQZComboBox *TSelectImesForm::comboBox() const { return ui->ComboBox1; }
QPushButton *TSelectImesForm::okButton() const { return ui->Button1; }
QPushButton *TSelectImesForm::closeButton() const { return ui->Button2; }

void TSelectImesForm::keyPressEvent(QKeyEvent *event)
{
    // "确定" is also the cancel button: Esc confirms.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // The click takes the same path as the mouse, and the return keeps QDialog from rejecting
        // on Esc.
        ui->Button1->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace qz

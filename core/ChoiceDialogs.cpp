/*
 * Builds modal choice dialogs, runs them and turns the user's pick into a 1-based number or an
 * ORDER BY clause. The SelectOption and SelectQueryOption functions go through runChoice, which
 * fills the radio group, sizes it and executes the form; confirming stores the number in the form,
 * and runChoice reads it back only after acceptance. SelectSortOrder takes the same steps itself,
 * with a resize in front for long lists. A form's widgets must be bound before it is prepared, and
 * its options set before an index is selected or a height is chosen by their count.
 */
#include "core/ChoiceDialogs.h"

#include "core/Common.h"
#include "core/RadioGroup.h"
#include "platform/ui/DialogPresenter.h"
#include "ui_SelectItemForm.h"
#include "ui_SelectItemQueryForm.h"
#include "ui_SelectReportForm.h"

#include <QKeyEvent>
#include <QRadioButton>

namespace qz {

namespace {

// A dialog border without title-bar buttons.
constexpr Qt::WindowFlags kDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;

// The group grows, and its dialog with it (what lies below the group moves
// down), when its buttons need more room than the designed height leaves
// them: every button shows whole.
void fitGroup(TRadioGroup *group)
{
    // A hint of 150 against a height of 129 gives extra = 21: the group and dialog grow by 21 and
    // the widgets below move down by 21. Zero or less leaves the layout as it is.
    const int extra = group->minimumSizeHint().height() - group->height();
    if (extra <= 0)
        return;
    QWidget *dialog = group->window();
    // Taken before the group grows; afterwards its bottom edge lies lower, and widgets just
    // beneath the old edge would no longer count as below it.
    const int groupBottom = group->geometry().bottom();
    group->setFixedHeight(group->height() + extra);
    // Nested widgets travel with their parent, so moving them too would shift them twice.
    for (QWidget *w : dialog->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (w != group && w->y() > groupBottom)
            w->move(w->x(), w->y() + extra);
    dialog->resize(dialog->width(), dialog->height() + extra);
}

void prepareGroup(TRadioGroup *group)
{
    // Other counts keep the height the group already has, which is how the 166 set by
    // SelectSortOrder gets through.
    switch (group->count()) {
    case 2: group->setFixedHeight(89); break;
    case 3: group->setFixedHeight(113); break;
    case 4: group->setFixedHeight(129); break;
    default: break;
    }
    fitGroup(group);
    // An index selected beforehand, such as runChoice's preselection, stays.
    if (group->itemIndex() < 0 && group->count() > 0)
        group->setItemIndex(0);
    group->setFocus();
}

// Plain Escape clicks the given button, so it passes the same check as a mouse click. On false the
// caller hands the key to QDialog; Escape with a modifier goes that way too.
bool escapeConfirms(QKeyEvent *event, QPushButton *ok)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        ok->click();
        return true;
    }
    return false;
}

// preselect is 1-based like the result: 3 of 4 options selects index 2. A number outside 1 to
// options.size() is ignored, and prepare() then falls back to the first option if none is
// selected.
int runChoice(ChoiceFormBase &form, const QStringList &options, int preselect, const QString &caption)
{
    form.radioGroup()->setItems(options);
    if (preselect >= 1 && preselect <= options.size())
        form.radioGroup()->setItemIndex(preselect - 1);
    form.setWindowTitle(caption);
    // Preparing puts the focus on the group; ForceFocusWindow then finds a focus widget in the
    // form and leaves it there.
    form.prepare();
    ForceFocusWindow(&form);
    // Any ending other than acceptance gives 0, whatever button was selected at the time.
    const int result = platform::DialogPresenter::current().execDialog(&form);
    return result == QDialog::Accepted ? form.chosen() : 0;
}

int selectOption(const QStringList &options, int preselect, const QString &caption)
{
    TSelectItemForm form;
    return runChoice(form, options, preselect, caption);
}

int selectQueryOption(const QStringList &options, const QString &caption)
{
    TSelectItemQueryForm form;
    return runChoice(form, options, 1, caption);
}

} // namespace

// --- ChoiceFormBase ---------------------------------------------------------

ChoiceFormBase::ChoiceFormBase(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags)
{
}

// Must run after setupUi and before prepare() or showing, since both use m_group without a null
// check.
void ChoiceFormBase::bindChoice(TRadioGroup *group, QPushButton *ok)
{
    m_group = group;
    m_ok = ok;
    // The click leads to confirm() rather than straight to accept(), so the dialog stays open
    // while nothing is selected.
    connect(ok, &QPushButton::clicked, this, &ChoiceFormBase::confirm);
}

void ChoiceFormBase::prepare()
{
    prepareGroup(m_group);
}

// Runs the preparation on showing as well, so a form shown without runChoice gets the same height,
// selection and focus.
void ChoiceFormBase::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    prepare();
}

void ChoiceFormBase::confirm()
{
    const int index = m_group->itemIndex();
    if (index < 0) {
        ShowWarningMessage(QStringLiteral("必须选择一个选项"));
        return;
    }
    // Stored before accept(), because that ends the dialog and the caller then reads chosen().
    // Index 2 becomes 3, which keeps 0 free for "no choice".
    m_chosen = index + 1;
    accept();
}

// --- TSelectItemForm -------------------------------------------------------

TSelectItemForm::TSelectItemForm(QWidget *parent)
    : ChoiceFormBase(parent, kDialogFlags), ui(std::make_unique<Ui::TSelectItemForm>())
{
    ui->setupUi(this);
    // Set after setupUi, so these flags hold whatever the form description does to the window.
    setWindowFlags(kDialogFlags);
    bindChoice(ui->RadioGroup1, ui->Button1);
}

// Defined here, where the Ui class is complete; the header only declares it, and unique_ptr cannot
// delete an incomplete type.
TSelectItemForm::~TSelectItemForm() = default;

void TSelectItemForm::keyPressEvent(QKeyEvent *event)
{
    if (!escapeConfirms(event, ui->Button1))
        QDialog::keyPressEvent(event);
}

// --- TSelectItemQueryForm --------------------------------------------------

TSelectItemQueryForm::TSelectItemQueryForm(QWidget *parent)
    : ChoiceFormBase(parent, kDialogFlags | Qt::WindowStaysOnTopHint),
      ui(std::make_unique<Ui::TSelectItemQueryForm>())
{
    ui->setupUi(this);
    setWindowFlags(kDialogFlags | Qt::WindowStaysOnTopHint);
    bindChoice(ui->RadioGroup1, ui->Button1);
    // Rejecting bypasses confirm(), so no selection is demanded and runChoice returns 0. This
    // class has no key handler of its own, so Escape also ends here through QDialog.
    connect(ui->Button2, &QPushButton::clicked, this, &QDialog::reject);
}

TSelectItemQueryForm::~TSelectItemQueryForm() = default;

QPushButton *TSelectItemQueryForm::closeButton() const { return ui->Button2; }

// --- TSelectReportForm -----------------------------------------------------

TSelectReportForm::TSelectReportForm(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TSelectReportForm>())
{
    ui->setupUi(this);
    connect(ui->Button1, &QPushButton::clicked, this, &TSelectReportForm::confirm);
}

TSelectReportForm::~TSelectReportForm() = default;

QRadioButton *TSelectReportForm::radioButton1() const { return ui->RadioButton1; }
QRadioButton *TSelectReportForm::radioButton2() const { return ui->RadioButton2; }
QPushButton *TSelectReportForm::okButton() const { return ui->Button1; }

// Reads the live state of the buttons instead of a stored number, so it can be 1 or 2 before
// anything was confirmed.
int TSelectReportForm::chosen() const
{
    if (ui->RadioButton1->isChecked())
        return 1;
    if (ui->RadioButton2->isChecked())
        return 2;
    return 0;
}

void TSelectReportForm::keyPressEvent(QKeyEvent *event)
{
    if (!escapeConfirms(event, ui->Button1))
        QDialog::keyPressEvent(event);
}

void TSelectReportForm::confirm()
{
    if (chosen() == 0) {
        ShowWarningMessage(QStringLiteral("必须选择一个选项"));
        return;
    }
    accept();
}

// --- the choice functions --------------------------------------------------

int SelectOption2(int preselect, const QString &o1, const QString &o2, const QString &caption)
{
    return selectOption({o1, o2}, preselect, caption);
}

int SelectOption3(int preselect, const QString &o1, const QString &o2, const QString &o3,
                  const QString &caption)
{
    return selectOption({o1, o2, o3}, preselect, caption);
}

int SelectOption4(int, const QString &o1, const QString &o2, const QString &o3, const QString &o4,
                  const QString &caption)
{
    return selectOption({o1, o2, o3, o4}, 1, caption);
}

int SelectOption5(int preselect, const QString &o1, const QString &o2, const QString &o3,
                  const QString &o4, const QString &o5, const QString &caption)
{
    return selectOption({o1, o2, o3, o4, o5}, preselect, caption);
}

int SelectOption6(const QString &o1, const QString &o2, const QString &o3, const QString &o4,
                  const QString &o5, const QString &o6, const QString &caption)
{
    return selectOption({o1, o2, o3, o4, o5, o6}, 1, caption);
}

int SelectQueryOption2(const QString &o1, const QString &o2, const QString &caption)
{
    return selectQueryOption({o1, o2}, caption);
}

int SelectQueryOption4(const QString &o1, const QString &o2, const QString &o3, const QString &o4,
                       const QString &caption)
{
    return selectQueryOption({o1, o2, o3, o4}, caption);
}

int SelectReportOption(const QString &caption, const QString &first, const QString &second)
{
    TSelectReportForm form;
    form.setWindowTitle(caption);
    form.radioButton1()->setText(first);
    form.radioButton2()->setText(second);
    const int result = platform::DialogPresenter::current().execDialog(&form);
    // The result has to be tested first: a radio button may still be checked when the window is
    // closed, and chosen() alone would report it as a choice.
    return result == QDialog::Accepted ? form.chosen() : 0;
}

QString SelectSortOrder(const QStringList &captions, const QStringList &fields, const QString &alias,
                        const QString &caption)
{
    TSelectItemForm form;
    // More than 8 captions need a taller form: the group gets 166 and the panel moves to y = 202,
    // 50 above the new bottom edge. This comes before prepare(), which may enlarge the group
    // further, and relies on the form having a widget named Panel1.
    if (captions.size() > 8) {
        form.resize(form.width(), 252);
        form.radioGroup()->setFixedHeight(166);
        form.findChild<QWidget *>(QStringLiteral("Panel1"))->move(0, 252 - 50);
    }
    QStringList options;
    for (const QString &c : captions.mid(0, 12))
        options << QStringLiteral("按") + c + QStringLiteral("排序");
    form.radioGroup()->setItems(options);
    form.setWindowTitle(caption);
    form.prepare();
    if (platform::DialogPresenter::current().execDialog(&form) != QDialog::Accepted)
        return {};
    // Back from the 1-based number to a list index. A caption without a matching entry in fields
    // yields an empty clause.
    const int index = form.chosen() - 1;
    if (index < 0 || index >= fields.size())
        return {};
    const QString &field = fields.at(index);
    return alias.isEmpty() ? QStringLiteral(" ORDER BY ") + field
                           : QStringLiteral(" ORDER BY ") + alias + QLatin1Char('.') + field;
}

void SelectSortOrder(const QStringList &captions, const QStringList &fields, const QString &alias,
                     QString &clause, const QString &caption)
{
    // Overwrites clause even when nothing was chosen; an earlier sort order is then replaced by an
    // empty string.
    clause = SelectSortOrder(captions, fields, alias, caption);
}

} // namespace qz

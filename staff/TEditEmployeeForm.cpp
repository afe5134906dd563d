/*
 * Lets the user add, change or look at one employee in the data set the opener hands over. The
 * constructor builds the controls and binds them to DS; the opener then sets the public members,
 * and FormShow places the fields by the layout rows and starts an add or an edit when asked.
 * Saving and moving go through the base class, with checks before a save and a new heading after a
 * move. The opener's first check entry and the data set's calculation handler are borrowed while
 * the dialog lives, and have to be given back before it is gone.
 */
#include "staff/TEditEmployeeForm.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZDBEdits.h"
#include "core/TQZDataSource.h"
#include "core/TQZQuery.h"
#include "platform/data/Errors.h"
#include "platform/ui/DialogPresenter.h"
#include "core/Guarded.h"
#include "shell/options/TreeHelpers.h"
#include "shell/pickers/TSelectEditForm.h"
#include "shell/widgets/TQZ3DLabel.h"
#include "staff/EmployeeTables.h"
#include "records/RecordDialogSetup.h"
#include "ui_TEditEmployeeForm.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>

namespace {
// Leaves the whole handler by an exception, so nothing after a call to it runs.
[[noreturn]] void stop() { throw platform::Abort(); }

constexpr int kTitleWidth = 777;

// The same text is the column name and the tail of the control's object name: dateField(2) is
// EMPLOYEE_DATE_FIELD2, and its edit is QZDBComboEdit_EMPLOYEE_DATE_FIELD2.
QString dateField(int n) { return QStringLiteral("EMPLOYEE_DATE_FIELD%1").arg(n); }
QString textField(int n) { return QStringLiteral("EMPLOYEE_TEXT_FIELD%1").arg(n); }
} // namespace

namespace staff {

// Built once, on the first call, and shared by reference afterwards. The counts of 4 date, 12 text
// and 6 number columns must agree with the loops in the form's constructor and with the controls
// in the ui form.
const records::RecordLayoutKind &employeeLayoutKind()
{
    static const records::RecordLayoutKind kind = [] {
        records::RecordLayoutKind k;
        k.idField = QStringLiteral("EMPLOYEE_ID");
        k.nameField = QStringLiteral("EMPLOYEE_NAME");
        k.noteField = QStringLiteral("EMPLOYEE_TEXT_NOTE");
        for (int i = 1; i <= 4; ++i)
            k.dateFields << dateField(i);
        for (int i = 1; i <= 12; ++i)
            k.pickTextFields << textField(i);
        for (int i = 1; i <= 6; ++i)
            k.numberFields << QStringLiteral("EMPLOYEE_NUMBER_FIELD%1").arg(i);
        k.defaultIdCaption = QStringLiteral("员工编号");
        k.defaultNameCaption = QStringLiteral("员工姓名");
        k.defaultNoteCaption = QStringLiteral("备注");
        return k;
    }();
    return kind;
}

} // namespace staff

namespace {
// The note line sits at the address row's place of the member geometry.
records::RecordLayoutGeometry employeeGeometry()
{
    records::RecordLayoutGeometry g;
    g.noteTop = 110;
    return g;
}
} // namespace

TEditEmployeeForm::TEditEmployeeForm(QWidget *owner)
    : TQZBasePopEditShowForm(owner), m_ui(std::make_unique<Ui::TEditEmployeeForm>()),
      m_layout(staff::employeeLayoutKind(), employeeGeometry())
{
    setObjectName(QStringLiteral("EditEmployeeForm"));
    setWindowTitle(QStringLiteral("员工资料录入编辑窗口"));
    // The ui members are filled only when the callback has run setupUi on the page, so every use
    // of m_ui has to come after this call.
    QWidget *page = records::AddRecordPage(this, 178, [this](QWidget *p) { m_ui->setupUi(p); });
    Label24 = m_ui->Label24;
    records::CentreTitleLabel(Label24);
    QZDBEdit41 = m_ui->QZDBEdit41;
    QZDBEdit5 = m_ui->QZDBEdit5;
    QZDBEdit1 = m_ui->QZDBEdit1;

    // The button bar: two rows of five; the order number at its left.
    records::ClearButtonPanel(Panel2);
    records::PlaceButtonRow({Button_add, button_edit, button_delete, button_save, button_cancel}, 216, 9, 75);
    records::PlaceButtonRow({button1_first, button1_prior, button1_next, button1_last, button_close}, 216, 36, 75);
    button_Ok->setText(QStringLiteral("审核[F3]"));
    button_Ok->hide();
    Button_Print->hide();
    // The label and the order edit leave the record page for the button panel. Qt hides a widget
    // when its parent changes; as the form is not visible yet, both appear together with the
    // panel.
    m_ui->Label25->setParent(Panel2);
    QZDBEdit1->setParent(Panel2);
    QZDBEdit1->setEditType(qz::etInteger);
    records::BindDataControl(QZDBEdit1, QStringLiteral("EMPLOYEE_ORDER_ID"), DS);
    setFixedSize(807, 250);

    // The ui form must hold an edit under each of these names, because the result of the search is
    // used without a null test.
    for (int i = 1; i <= 6; ++i)
        page->findChild<qz::TQZDBEdit *>(QStringLiteral("QZDBEdit_EMPLOYEE_NUMBER_FIELD%1").arg(i))
            ->setEditType(qz::etFloat);
    for (int i = 1; i <= 4; ++i)
        combo(dateField(i))->setEditType(qz::etDate);
    records::NarrowComboButtons(page);

    m_layout.attachPool(m_ui->FieldPanel, QStringLiteral("QZDBEdit41"), QStringLiteral("QZDBEdit5"));
    // Slot 21 of this form is the note line; there is no address row.
    m_layout.labels[records::RecordLayout::NotePlace] = m_ui->Label21;
    m_layout.labels[records::RecordLayout::AddressPlace] = nullptr;
    m_layout.bind = [this](QWidget *control, const QString &field) { records::BindDataControl(control, field, DS); };

    // n is captured by value, since the loop is long over when a handler runs. The button ignores
    // the result of ChooseTextField, while the second handler passes it on to decide about the
    // focus.
    for (int n = 1; n <= 12; ++n)
        records::ConnectComboActions(this, combo(textField(n)), [this, n] { ChooseTextField(n); },
                                     [this, n] { return ChooseTextField(n); });
    for (int n = 1; n <= 4; ++n)
        records::ConnectComboActions(this, combo(dateField(n)), [this, n] { DateFieldButtonClick(n); },
                                     [this, n] { return DateFieldSelect(n); });
}

TEditEmployeeForm::~TEditEmployeeForm()
{
    // Everything that still refers to this dialog is undone here, while its members exist. The
    // calculation handler captures `this`, so the data set must get its own one back; the guarded
    // pointer skips that when the set is already destroyed.
    releaseCheckControl();
    if (m_pathShownOn)
        m_pathShownOn->events().calcFields = m_ownCalc;
    // The handlers go before the data set is let go, so a state change reported by that step finds
    // nothing of this form to call.
    disconnect(DS, nullptr, this, nullptr);
    DS->OnStateChange = nullptr;
    DS->setDataSet(nullptr);
}

// Clears the entry only while it points at this dialog's number edit, so a control set by someone
// else stays. It runs on closing and again in the destructor; the repeated call does no harm.
void TEditEmployeeForm::releaseCheckControl()
{
    // The opener's check list must never point at a closed dialog.
    if (CheckData && !CheckData->isEmpty() && (*CheckData)[0].CheckControl == QZDBEdit41)
        (*CheckData)[0].CheckControl = nullptr;
}

qz::TQZDBComboEdit *TEditEmployeeForm::combo(const QString &column) const
{
    return m_ui->FieldPanel->findChild<qz::TQZDBComboEdit *>(QStringLiteral("QZDBComboEdit_") + column);
}

bool TEditEmployeeForm::editing() const { return EditDataSet && EditDataSet->isActive() && EditDataSet->isEditing(); }

void TEditEmployeeForm::FormCreate()
{
    TQZBasePopEditShowForm::FormCreate();
    QZChild->RestoreTop = 160;
}

// The layout is applied before the add or edit starts. With neither flag set the dialog just shows
// the current record, and the focus is not moved.
void TEditEmployeeForm::FormShow()
{
    TQZBasePopEditShowForm::FormShow();
    move(x(), 50);
    m_layout.Apply(FieldQuery.data());
    if (OpenedForAdd)
        qz::guarded(this, [this] { Button_addClick(); });
    if (OpenedForEdit)
        qz::guarded(this, [this] { button_editClick(); });
    ShowDeptLine(true);
    if (editing())
        QZDBEdit41->setFocus();
}

void TEditEmployeeForm::FormClose(bool &freeOnClose)
{
    TQZBasePopEditShowForm::FormClose(freeOnClose);
    releaseCheckControl();
}

void TEditEmployeeForm::ShowDeptLine(bool fallBack)
{
    // The path of the record's own department. With `fallBack` (the dialog
    // shown, a record added) a record whose department gives no path (no
    // id, or a deleted department) shows the department the dialog was
    // opened on; after a move such a record shows none.
    QString id;
    if (EditDataSet && EditDataSet->isActive() && !EditDataSet->isEmpty())
        id = EditDataSet->fieldValue(QStringLiteral("COMPANY_ID")).toString();
    QString path;
    if (!id.isEmpty())
        shell::GetCompanyPathName(id, path);
    if (path.isEmpty() && fallBack)
        path = CompanyPathName;
    // Centres the title: at the fixed form width of 807 the left edge is (807 - 777) / 2 = 15.
    Label24->setGeometry((width() - kTitleWidth) / 2, Label24->y(), kTitleWidth, Label24->height());
    Label24->SetCaption(path);
}

void TEditEmployeeForm::Button_addClick()
{
    TQZBasePopEditShowForm::Button_addClick();
    if (!editing())
        return;
    // The id is noted first because the calculation handler compares rows with it. The handler is
    // in place before COMPANY_ID is written, so a recalculation caused by that write already shows
    // the path.
    m_newRecordId = EditDataSet->fieldValue(QStringLiteral("EMPLOYEE_RECORD_ID"));
    showPathOfNewRows();
    EditDataSet->setFieldValue(QStringLiteral("COMPANY_ID"), CompanyID);
    if (CheckData && !CheckData->isEmpty())
        (*CheckData)[0].CheckControl = QZDBEdit41;
    ShowDeptLine(true);
    QZDBEdit41->setFocus();
}

void TEditEmployeeForm::showPathOfNewRows()
{
    // COMPANY_DEPT_NAME is looked up from COMPANY_ID. Written through the
    // field, the path would be taken for a department name and the row's
    // COMPANY_ID looked up from it; the calculation of the row sets it
    // instead, after the lookup, while the row is being added (the other
    // rows, calculated meanwhile for the list, keep their looked-up names).
    if (m_pathShownOn || !EditDataSet->HasField(staff::kDeptNameField))
        return;
    // Installed once per dialog: a second add returns above, otherwise the handler would wrap
    // itself. It reads m_newRecordId through `this`, so later adds are matched by their own id.
    m_pathShownOn = EditDataSet.data();
    m_ownCalc = EditDataSet->events().calcFields;
    EditDataSet->events().calcFields = [own = m_ownCalc, this](platform::DataSet &d) {
        if (own)
            own(d);
        // The Insert state belongs to the whole set, not to one row; the record id singles out the
        // new row.
        if (d.state() == platform::DataSet::State::Insert &&
            d.fieldValue(QStringLiteral("EMPLOYEE_RECORD_ID")) == m_newRecordId)
            d.fieldByName(staff::kDeptNameField)->setValue(CompanyPathName);
    };
}

void TEditEmployeeForm::button_editClick()
{
    TQZBasePopEditShowForm::button_editClick();
    if (CheckData && !CheckData->isEmpty())
        (*CheckData)[0].CheckControl = QZDBEdit41;
    QZDBEdit41->setFocus();
}

void TEditEmployeeForm::button_saveClick()
{
    // Number first, then name, and both before the base class saves. A value of blanks only counts
    // as missing, as it is trimmed before the test.
    if (editing()) {
        const auto blank = [this](const char *field) {
            return EditDataSet->fieldValue(QString::fromLatin1(field)).toString().trimmed().isEmpty();
        };
        records::RequireValue(blank("EMPLOYEE_ID"), qz::EmployeeIdCaption, QZDBEdit41);
        records::RequireValue(blank("EMPLOYEE_NAME"), qz::EmployeeNameCaption, QZDBEdit5);
    }
    TQZBasePopEditShowForm::button_saveClick();
}

void TEditEmployeeForm::button_deleteClick()
{
    // A missing or closed data set ends the command by Abort; an open but empty one is left alone
    // without a message.
    if (!EditDataSet || !EditDataSet->GetActive())
        stop();
    if (!EditDataSet->isEmpty())
        staff::DeleteEmployeeRecord(EditDataSet.data());
}

// As in the three moves below, the base class moves first, so that the heading is read from the
// record that is current afterwards.
void TEditEmployeeForm::button1_firstClick()
{
    TQZBasePopEditShowForm::button1_firstClick();
    ShowDeptLine();
}

void TEditEmployeeForm::button1_priorClick()
{
    TQZBasePopEditShowForm::button1_priorClick();
    ShowDeptLine();
}

void TEditEmployeeForm::button1_nextClick()
{
    TQZBasePopEditShowForm::button1_nextClick();
    ShowDeptLine();
}

void TEditEmployeeForm::button1_lastClick()
{
    TQZBasePopEditShowForm::button1_lastClick();
    ShowDeptLine();
}

bool TEditEmployeeForm::ChooseTextField(int n)
{
    // Outside an edit nothing is picked and the answer is false. The captions count from 0: n = 3
    // takes caption 2 and the table QZ_EMPLOYEE_TEXT_FIELD3_TABLE.
    if (!editing())
        return false;
    return records::PickTextInto(EditDataSet.data(), textField(n), staff::EmployeeFieldCaptions()[n - 1],
                                 QStringLiteral("QZ_EMPLOYEE_TEXT_FIELD%1_TABLE").arg(n));
}

void TEditEmployeeForm::DateFieldButtonClick(int n)
{
    if (editing())
        records::PickDateInto(EditDataSet.data(), dateField(n), combo(dateField(n))->text().trimmed());
}

bool TEditEmployeeForm::DateFieldSelect(int n)
{
    // The short circuit matters: without an edit under way PickDateOnEnter is not called and the
    // result is false.
    return editing() && records::PickDateOnEnter(EditDataSet.data(), dateField(n), combo(dateField(n))->text());
}

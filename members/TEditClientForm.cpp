/*
 * Fills a fixed-size window for one member record that lives in the opener's data set, so adding,
 * saving and moving act on that set through the base form. The constructor wires the controls, and
 * FormShow then places the fields from the layout rows and starts an add or an edit if the opener
 * asked for one. The choice methods write what is picked into the current record and do nothing
 * unless editing() holds. RegionID is the fallback region when the record has none, and the path
 * in Label24 has to be refreshed after each move or region change. The opener's check list is
 * shared, so its first entry is pointed at this window's number edit and released again on
 * closing.
 */
#include "members/TEditClientForm.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZDBEdits.h"
#include "core/TQZDataSource.h"
#include "core/TQZQuery.h"
#include "members/ClientLayout.h"
#include "members/ClientTables.h"
#include "platform/ui/DialogPresenter.h"
#include "core/Guarded.h"
#include "records/RecordDialogSetup.h"
#include "shell/options/TreeHelpers.h"
#include "shell/pickers/TSelectClientRegionForm.h"
#include "shell/pickers/TSelectEditForm.h"
#include "shell/pickers/TSelectEmployeeForm.h"
#include "shell/widgets/TQZ3DLabel.h"
#include "ui_TEditClientForm.h"

#include <QLayout>
#include <QPushButton>

namespace {
// Ends the running handler by exception, so nothing after the call is executed.
[[noreturn]] void stop() { throw platform::Abort(); }

// The root counts as no real region: it gets no path in the title, and adding a member under it
// asks for a region first.
const QString kRoot = QStringLiteral("G001");
constexpr int kTitleWidth = 777;

} // namespace

TEditClientForm::TEditClientForm(QWidget *owner)
    : TQZBasePopEditShowForm(owner), m_ui(std::make_unique<Ui::TEditClientForm>()),
      m_layout(members::memberLayoutKind())
{
    setObjectName(QStringLiteral("EditClientForm"));
    setWindowTitle(QStringLiteral("会员资料录入编辑窗口"));
    // setupUi has to run before the lines below, which copy pointers out of m_ui and look controls
    // up by name.
    QWidget *page = records::AddRecordPage(this, 218, [this](QWidget *p) { m_ui->setupUi(p); });
    Label24 = m_ui->Label24;
    records::CentreTitleLabel(Label24);
    QZDBEdit41 = m_ui->QZDBEdit41;
    QZDBEdit5 = m_ui->QZDBEdit5;

    // The button panel: two rows of fixed places.
    records::ClearButtonPanel(Panel2);
    records::PlaceButtonRow({Button_add, button_edit, button_delete, button_save, button_cancel, Button_Print}, 175, 9, 76);
    records::PlaceButtonRow({button1_first, button1_prior, button1_next, button1_last, button_close}, 213, 36, 76);
    Button_Print->setText(QStringLiteral("会员区域"));
    button_Ok->setText(QStringLiteral("审核[F3]"));
    button_Ok->hide();
    setFixedSize(807, 290);

    // The region button is the data source's "new" button; DSStateChange
    // gives it its final state.
    DS->Button_Print = nullptr;
    DS->Button_New = Button_Print;
    // The callback captures this, so the destructor has to clear it before the window's own
    // members go.
    DS->OnStateChange = [this](TQZDataSource &) { DSStateChange(); };

    // The four totals are bound in every layout and never typed into.
    for (const char *f : {"CLIENT_KICKBACK_MONEY", "CLIENT_REAL_MONEY", "CLIENT_OWE_MONEY", "CLIENT_INTEGRAL"}) {
        // The control is found by its object name, for example QZDBEdit_CLIENT_OWE_MONEY, and used
        // without a null check, so the form must keep these names.
        auto *e = page->findChild<qz::TQZDBEdit *>(QStringLiteral("QZDBEdit_") + QLatin1String(f));
        e->setEditType(qz::etFloat);
        records::BindDataControl(e, QString::fromLatin1(f), DS);
    }
    for (int i = 1; i <= 3; ++i) {
        page->findChild<qz::TQZDBEdit *>(QStringLiteral("QZDBEdit_NUMBER_FIELD%1").arg(i))->setEditType(qz::etFloat);
        combo(QStringLiteral("DATE_FIELD%1").arg(i))->setEditType(qz::etDate);
    }
    records::NarrowComboButtons(page);

    m_layout.attachPool(m_ui->FieldPanel, QStringLiteral("QZDBEdit41"), QStringLiteral("QZDBEdit5"));
    // Gives the layout a way to bind a control to a column of DS, so the layout itself needs no
    // knowledge of the data source.
    m_layout.bind = [this](QWidget *control, const QString &field) { records::BindDataControl(control, field, DS); };

    // n is captured by value, so each handler keeps its own field number after the loop ends. The
    // second lambda passes on the bool result, which the first one drops.
    for (int n = 1; n <= 9; ++n)
        records::ConnectComboActions(this, combo(QStringLiteral("TEXT_FIELD%1").arg(n)), [this, n] { ChooseTextField(n); },
                                     [this, n] { return ChooseTextField(n); });
    for (int n = 1; n <= 3; ++n)
        records::ConnectComboActions(this, combo(QStringLiteral("DATE_FIELD%1").arg(n)),
                                     [this, n] { DateFieldButtonClick(n); }, [this, n] { return DateFieldSelect(n); });
    connect(combo(QStringLiteral("CLIENT_EMPLOYEE_NAME")), &qz::TQZCustomComboEdit::buttonClicked, this,
            [this] { qz::guarded(this, [this] { ChooseEmployee(); }); });
}

TEditClientForm::~TEditClientForm()
{
    // The opener's check list must never point at a closed dialog.
    if (CheckData && !CheckData->isEmpty() && (*CheckData)[0].CheckControl == QZDBEdit41)
        (*CheckData)[0].CheckControl = nullptr;
    // The body runs before m_ui and m_layout are destroyed, so DS is cut off while they still
    // exist. OnStateChange is cleared before the data set is detached, so detaching cannot call
    // DSStateChange on a half-destroyed window.
    disconnect(DS, nullptr, this, nullptr);
    DS->OnStateChange = nullptr;
    DS->setDataSet(nullptr);
}

// Builds the object name from the column, so DATE_FIELD2 finds QZDBComboEdit_DATE_FIELD2 inside
// FieldPanel. An unknown column gives null, and the callers here use the result unchecked.
qz::TQZDBComboEdit *TEditClientForm::combo(const QString &column) const
{
    return m_ui->FieldPanel->findChild<qz::TQZDBComboEdit *>(QStringLiteral("QZDBComboEdit_") + column);
}

// The data set is the opener's, so it may be missing or closed; the tests run in this order to
// avoid asking a null or inactive set for its state.
bool TEditClientForm::editing() const { return EditDataSet && EditDataSet->isActive() && EditDataSet->isEditing(); }

// ---- Layout ------------------------------------------------------------------------

void TEditClientForm::ApplyFieldLayout() { m_layout.Apply(ClientFieldQuery.data()); }

// This and the four methods below only forward to m_layout, which holds the placing rules.
void TEditClientForm::PlaceField(const QString &column, const QString &kind, double slot, const QString &caption)
{
    m_layout.PlaceField(column, kind, slot, caption);
}

QWidget *TEditClientForm::PlaceDateField(const QString &column, const QString &kind, double slot,
                                         const QString &caption)
{
    return m_layout.PlaceDateField(column, kind, slot, caption);
}

QWidget *TEditClientForm::PlacePickField(const QString &column, const QString &kind, double slot,
                                         const QString &caption)
{
    return m_layout.PlacePickField(column, kind, slot, caption);
}

QWidget *TEditClientForm::PlaceTextField(const QString &column, const QString &kind, double slot,
                                         const QString &caption)
{
    return m_layout.PlaceTextField(column, kind, slot, caption);
}

QWidget *TEditClientForm::PlaceNumberField(const QString &column, const QString &kind, double slot,
                                           const QString &caption)
{
    return m_layout.PlaceNumberField(column, kind, slot, caption);
}

void TEditClientForm::CompactLayout() { m_layout.CompactLayout(); }

// ---- Showing and the buttons --------------------------------------------------------

void TEditClientForm::FormCreate()
{
    TQZBasePopEditShowForm::FormCreate();
    QZChild->RestoreTop = 160;
}

void TEditClientForm::FormShow()
{
    TQZBasePopEditShowForm::FormShow();
    move(x(), 50);
    ApplyFieldLayout();
    // The region of the record on screen wins over the one the opener set.
    QString region = currentRegionId();
    if (region.isEmpty())
        region = RegionID;
    // As if the button had been pressed: a refusal ends that step only.
    if (OpenedForAdd)
        qz::guarded(this, [this] { Button_addClick(); });
    else
        showRegionPath(region);
    // Tested separately from OpenedForAdd, so with both flags set the edit step follows the add
    // step.
    if (OpenedForEdit)
        qz::guarded(this, [this] { button_editClick(); });
    // Sets the region button once by hand, so it is right even if no state change was reported
    // while opening.
    DSStateChange();
    if (editing())
        QZDBEdit41->setFocus();
}

void TEditClientForm::FormClose(bool &freeOnClose)
{
    // The entry is released only if it still points at this window's edit; a control set by
    // another window is left alone.
    TQZBasePopEditShowForm::FormClose(freeOnClose);
    if (CheckData && !CheckData->isEmpty() && (*CheckData)[0].CheckControl == QZDBEdit41)
        (*CheckData)[0].CheckControl = nullptr;
}

QString TEditClientForm::currentRegionId() const
{
    // A missing, closed or empty data set, or one without the column, gives an empty string, which
    // callers take as the cue to use RegionID.
    if (!EditDataSet || !EditDataSet->isActive() || EditDataSet->isEmpty() || !EditDataSet->HasField("CLIENT_REGION_ID"))
        return QString();
    return EditDataSet->fieldByName(QStringLiteral("CLIENT_REGION_ID"))->text();
}

void TEditClientForm::showRegionPath(const QString &regionId)
{
    // Stays empty for no region or the root, so the caption is then cleared instead of keeping the
    // previous path.
    QString path;
    if (!regionId.isEmpty() && regionId != kRoot)
        shell::GetRegionPathName(regionId, path);
    // Centres the label again at its full width: in a window 807 wide the left edge is (807 - 777)
    // / 2 = 15.
    Label24->setGeometry((width() - kTitleWidth) / 2, Label24->y(), kTitleWidth, Label24->height());
    Label24->SetCaption(path);
}

void TEditClientForm::Button_addClick()
{
    // A new member lands in the region of the member on screen.
    QString region = currentRegionId();
    // The region is read before the base method starts the new record, because afterwards
    // currentRegionId() would look at that new record.
    if (region.isEmpty())
        region = RegionID;
    TQZBasePopEditShowForm::Button_addClick();
    // Both branches need the record opened by the base call, since ChooseRegion returns at once
    // when nothing is being edited. If the picker is cancelled, no region is written here.
    if (region.isEmpty() || region == kRoot) {
        ChooseRegion();
    } else {
        showRegionPath(region);
        EditDataSet->setFieldValue(QStringLiteral("CLIENT_REGION_ID"), region);
    }
    if (CheckData && !CheckData->isEmpty())
        (*CheckData)[0].CheckControl = QZDBEdit41;
    QZDBEdit41->setFocus();
}

void TEditClientForm::button_editClick()
{
    TQZBasePopEditShowForm::button_editClick();
    QZDBEdit41->setFocus();
}

void TEditClientForm::button_saveClick()
{
    // Both values are tested trimmed, so blanks alone count as empty. The number comes before the
    // name, and both come before the base save.
    records::RequireValue(QZDBEdit41->text().trimmed().isEmpty(), qz::ClientIdCaption, QZDBEdit41);
    records::RequireValue(QZDBEdit5->text().trimmed().isEmpty(), qz::ClientNameCaption, QZDBEdit5);
    TQZBasePopEditShowForm::button_saveClick();
}

void TEditClientForm::button_deleteClick()
{
    // The base delete is not called; the member rules do the work. A closed data set aborts, while
    // an open one without records is passed over silently.
    if (!EditDataSet || !EditDataSet->GetActive())
        stop();
    if (!EditDataSet->isEmpty())
        members::DeleteClientRecord(EditDataSet.data());
}

// This button carries the caption for the member region, so a click opens the region picker and
// prints nothing.
void TEditClientForm::Button_PrintClick() { ChooseRegion(); }

void TEditClientForm::button1_firstClick()
{
    // The base call moves to the other record first; only then does currentRegionId() return the
    // region to show. The three methods below depend on the same order.
    TQZBasePopEditShowForm::button1_firstClick();
    showRegionPath(currentRegionId().isEmpty() ? RegionID : currentRegionId());
}

void TEditClientForm::button1_priorClick()
{
    TQZBasePopEditShowForm::button1_priorClick();
    showRegionPath(currentRegionId().isEmpty() ? RegionID : currentRegionId());
}

void TEditClientForm::button1_nextClick()
{
    TQZBasePopEditShowForm::button1_nextClick();
    showRegionPath(currentRegionId().isEmpty() ? RegionID : currentRegionId());
}

void TEditClientForm::button1_lastClick()
{
    TQZBasePopEditShowForm::button1_lastClick();
    showRegionPath(currentRegionId().isEmpty() ? RegionID : currentRegionId());
}

// The region can be changed exactly when the save button is enabled.
void TEditClientForm::DSStateChange() { Button_Print->setEnabled(button_save->isEnabled()); }

// ---- Choices --------------------------------------------------------------------------

void TEditClientForm::ChooseRegion()
{
    if (!editing())
        return;
    // The opener's picker is preferred; the QPointer reads null if that window was never set or is
    // already gone, and the form's own picker steps in.
    TSelectClientRegionForm *picker = RegionPicker.data();
    if (!picker)
        picker = m_ownRegionPicker.get(this);
    picker->LoadRegionTree();
    qz::ForceFocusWindow(picker);
    if (platform::DialogPresenter::current().execDialog(picker) != QDialog::Accepted)
        return;
    // Editing is tested again because the state may have changed while the dialog was open.
    // Picking the region already set writes nothing.
    if (!editing() || picker->RegionID == currentRegionId())
        return;
    EditDataSet->setFieldValue(QStringLiteral("CLIENT_REGION_ID"), picker->RegionID);
    if (EditDataSet->HasField(QStringLiteral("CLIENT_REGION_NAME")))
        EditDataSet->setFieldValue(QStringLiteral("CLIENT_REGION_NAME"), picker->RegionName);
    // Remembers the choice as the new fallback, so a later add with no current record starts in
    // this region.
    RegionID = picker->RegionID;
    showRegionPath(RegionID);
}

bool TEditClientForm::ChooseTextField(int n)
{
    if (!editing())
        return false;
    // n must be 1 to 9, and the caption array counts from 0: n = 3 uses TEXT_FIELD3,
    // TextFieldCaption[2] and QZ_CLIENT_TEXT_FIELD3_TABLE.
    return records::PickTextInto(EditDataSet.data(), QStringLiteral("TEXT_FIELD%1").arg(n),
                                 members::ClientColumnCaptions().TextFieldCaption[n - 1],
                                 QStringLiteral("QZ_CLIENT_TEXT_FIELD%1_TABLE").arg(n));
}

void TEditClientForm::ChooseEmployee()
{
    if (!editing())
        return;
    TSelectEmployeeForm *picker = EmployeePicker.data();
    if (!picker)
        picker = m_ownEmployeePicker.get(this);
    // Set on each call, as a picker shared with the opener may still hold another value.
    picker->NodeOnly = false;
    qz::ForceFocusWindow(picker);
    if (platform::DialogPresenter::current().execDialog(picker) != QDialog::Accepted)
        return;
    // The dialog can be accepted with no employee row to read, and the field then keeps its value.
    if (!picker->Query_Select->isActive() || picker->Query_Select->isEmpty())
        return;
    EditDataSet->setFieldValue(QStringLiteral("CLIENT_EMPLOYEE_NAME"),
                               picker->Query_Select->fieldValue(QStringLiteral("EMPLOYEE_NAME")));
}

void TEditClientForm::DateFieldButtonClick(int n)
{
    const QString field = QStringLiteral("DATE_FIELD%1").arg(n);
    if (editing())
        records::PickDateInto(EditDataSet.data(), field, combo(field)->text().trimmed());
}

bool TEditClientForm::DateFieldSelect(int n)
{
    const QString field = QStringLiteral("DATE_FIELD%1").arg(n);
    // When nothing is being edited, the && stops before the date code runs and the result is
    // false.
    return editing() && records::PickDateOnEnter(EditDataSet.data(), field, combo(field)->text());
}

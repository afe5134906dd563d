/*
 * Runs the dialog in which one return visit or complaint is added, edited, verified and browsed,
 * with the ServiceKind deciding its columns and texts. The constructor renames the designer's
 * controls after the kind's columns, hands them to m_layout as a pool and binds the fixed ones to
 * DS. FormShow then applies the layout rows before it starts an add or an edit. The record itself
 * stays in EditDataSet: the handlers change or move it, then read it again for the member line and
 * the status panel. A refusal made here is thrown as platform::Abort and ends only the step that
 * qz::guarded wraps.
 */
#include "visits/TEditClientDemandForm.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZDBEdits.h"
#include "core/QZEdits.h"
#include "core/TQZDataSource.h"
#include "core/TQZQuery.h"
#include "members/ClientLayout.h"
#include "members/TSelectClientForm.h"
#include "records/MemberOpeners.h"
#include "records/RecordDialogSetup.h"
#include "shell/pickers/TSelectEmployeeForm.h"
#include "platform/data/Field.h"
#include "platform/ui/DialogPresenter.h"
#include "core/Guarded.h"
#include "shell/options/Options.h"
#include "shell/options/TreeHelpers.h"
#include "shell/pickers/TSelectEditForm.h"
#include "shell/pickers/TSetStatusForm.h"
#include "shell/widgets/TQZ3DLabel.h"
#include "ui_TEditClientDemandForm.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScopeGuard>

namespace {
// Leaves the running handler by exception, so that nothing after the refusal is executed, the base
// class's save included.
[[noreturn]] void stop() { throw platform::Abort(); }

// Centred in the 807 wide dialog this leaves (807 - 777) / 2 = 15 pixels on either side of the
// member line.
constexpr int kTitleWidth = 777;
// Midway between the two button positions 314 and 404: (314 + 404) / 2 = 359. A lone 90 wide
// button then keeps the centre of the pair, 404. Move it together with the geometry set in the
// constructor.
constexpr int kCheckLeftAlone = 359;

records::RecordLayoutGeometry editGeometry()
{
    records::RecordLayoutGeometry g;
    g.addressTop = 110; // no address row: the note line keeps its place
    g.noteTop = 110;
    return g;
}

// Gives an empty text for a null, closed or empty dataset and for a column it lacks, so callers
// can pass whatever row they have. They cannot tell a missing column from a blank one.
QString textOf(const platform::DataSet *row, const QString &field)
{
    if (!row || !row->isActive() || row->isEmpty())
        return QString();
    const platform::Field *f = row->findField(field);
    return f ? f->text() : QString();
}
} // namespace

// These names are read from the member query and written to the record unchanged, so both must
// spell them alike. Button_addClick and pickMember copy the whole list and skip a column that the
// record does not have; a column added here is therefore carried by both.
const QStringList &TEditClientDemandForm::MemberColumns()
{
    static const QStringList columns{QStringLiteral("CLIENT_RECORD_ID"),     QStringLiteral("CLIENT_ID"),
                                     QStringLiteral("CLIENT_NAME"),          QStringLiteral("CLIENT_RELATION_NAME"),
                                     QStringLiteral("CLIENT_PHONE"),         QStringLiteral("CLIENT_ADD"),
                                     QStringLiteral("CLIENT_REGION_ID"),     QStringLiteral("CLIENT_REGION_NAME")};
    return columns;
}

TEditClientDemandForm::TEditClientDemandForm(QWidget *owner, const visits::ServiceKind &kind,
                                             const visits::RequestDocumentKind &documents)
    : TQZBasePopEditShowForm(owner), m_kind(kind), m_documents(documents), m_ui(std::make_unique<Ui::TEditClientDemandForm>()),
      m_layout(kind.EditLayout, editGeometry())
{
    setObjectName(QStringLiteral("EditClient") +
                  (kind.Prefix == QLatin1String("DEMAND") ? QStringLiteral("Demand") : QStringLiteral("Truck")) +
                  QStringLiteral("Form"));
    setWindowTitle(m_kind.ProgramName() + QStringLiteral("资料录入编辑窗口"));
    QWidget *page = m_page = records::AddRecordPage(this, 205, [this](QWidget *p) { m_ui->setupUi(p); });

    // The form's controls carry the names of the kind's columns.
    const QString finish = m_kind.FinishDateField.left(m_kind.FinishDateField.size() - 5); // without "_DATE"
    // This must run before any lookup by column name below. With the prefix TRUCK,
    // "QZDBEdit_DEMAND_TEXT_FIELD3" becomes "QZDBEdit_TRUCK_TEXT_FIELD3"; for the return visit the
    // names come out unchanged. Labels, panels and QZDBEdit41 contain neither word or lack the
    // QZDB start, and keep their names.
    for (QWidget *w : page->findChildren<QWidget *>()) {
        QString name = w->objectName();
        if (name.startsWith(QLatin1String("QZDB"))) {
            name.replace(QStringLiteral("DEMAND"), m_kind.Prefix).replace(QStringLiteral("TRANSACT"), finish);
            w->setObjectName(name);
        }
    }

    Label24 = m_ui->Label24;
    records::CentreTitleLabel(Label24);
    Panel3 = m_ui->Panel3;
    Panel3->setAutoFillBackground(true);
    QZDBEdit41 = m_ui->QZDBEdit41;
    StartDateEdit = dateControl(m_kind.DateField);
    StartTimeEdit = page->findChild<qz::TQZDBEdit *>(QStringLiteral("QZDBEdit_") + m_kind.TimeField);
    FinishDateEdit = dateControl(m_kind.FinishDateField);
    FinishTimeEdit = page->findChild<qz::TQZDBEdit *>(QStringLiteral("QZDBEdit_") + m_kind.FinishTimeField);

    // The button panel: the member and verify buttons above, the record buttons below.
    records::ClearButtonPanel(Panel2);
    Button_Client = new QPushButton(QStringLiteral("会员资料"), Panel2);
    Button_Client->setObjectName(QStringLiteral("Button_Client"));
    Button_Check = new QPushButton(QStringLiteral("审核"), Panel2);
    Button_Check->setObjectName(QStringLiteral("Button_Check"));
    Button_Client->setGeometry(314, 8, 90, 27);
    Button_Check->setGeometry(404, 8, 90, 27);
    for (QPushButton *b : {Button_Client, Button_Check})
        b->setAutoDefault(false);
    records::PlaceButtonRow({Button_add, button_edit, button_delete, button_save, button_cancel, button1_first,
                             button1_prior, button1_next, button1_last, button_close},
                            24, 35, 76);
    Button_Print->hide();
    button_Ok->setText(QStringLiteral("审核[F3]"));
    button_Ok->hide();
    // The size before any call of SetFieldPanelHeight: the 205 given to AddRecordPage plus 72 for
    // the buttons is 277.
    setFixedSize(807, 277);

    DS->Button_Print = nullptr;
    DS->Button_Check = Button_Check;
    // The callback holds a bare `this`, which is why the destructor takes it away again.
    DS->OnStateChange = [this](TQZDataSource &) { DSStateChange(); };

    // Input kinds of the pool.
    records::NarrowComboButtons(page);
    // The result of dateControl is used without a null test here, so the designer form needs a
    // combo edit for each of these four columns, named as dateControl spells it.
    for (const QString &f : {m_kind.DateField, m_kind.FinishDateField, m_kind.SpareDateField(1), m_kind.SpareDateField(2)})
        dateControl(f)->setEditType(qz::etDate);
    StartTimeEdit->setEditType(qz::etTime);
    FinishTimeEdit->setEditType(qz::etTime);
    // FieldControl returns a plain QWidget and the cast is unchecked: the controls of the number
    // columns have to be TQZDBEdit in the designer form.
    for (int n = 1; n <= visits::kNumberFieldCount; ++n)
        static_cast<qz::TQZDBEdit *>(FieldControl(m_kind.NumberField(n)))->setEditType(qz::etFloat);

    // The pool of the placement; controls it does not place are no tab stops.
    for (int n = 1; n <= 20; ++n)
        m_layout.labels[n] = SlotLabel(n);
    m_layout.labels[records::RecordLayout::NotePlace] = SlotLabel(visits::kNoteSlot);
    m_layout.idEdit = QZDBEdit41;
    // The layout's name place is taken by the start date, as a service record has no name of its
    // own.
    m_layout.nameEdit = StartDateEdit;
    m_layout.noteEdit = FieldControl(m_kind.NoteField);
    // The time edits are filed under the date-time column, not under their own time columns, so
    // that one layout row can bring both the date and its time.
    m_layout.companions.insert(m_kind.DateTimeField, StartTimeEdit);
    m_layout.companions.insert(m_kind.FinishDateTimeField, FinishTimeEdit);
    m_layout.comboEdits.insert(m_kind.FinishDateTimeField, FinishDateEdit);
    for (int n = 1; n <= visits::kDateFieldCount; ++n)
        m_layout.comboEdits.insert(m_kind.SpareDateField(n), dateControl(m_kind.SpareDateField(n)));
    // Each text column has two controls, a plain edit and a pick-list combo. Both go into the pool
    // under the same column name, in separate maps, so that the layout can use either.
    for (int n = 1; n <= visits::kTextFieldCount; ++n) {
        m_layout.plainEdits.insert(m_kind.TextField(n), FieldControl(m_kind.TextField(n), false));
        m_layout.comboEdits.insert(m_kind.TextField(n), FieldControl(m_kind.TextField(n), true));
    }
    for (int n = 1; n <= visits::kNumberFieldCount; ++n)
        m_layout.plainEdits.insert(m_kind.NumberField(n), FieldControl(m_kind.NumberField(n)));
    for (QWidget *w : m_layout.plainEdits)
        w->setFocusPolicy(Qt::NoFocus);
    for (QWidget *w : m_layout.comboEdits)
        w->setFocusPolicy(Qt::NoFocus);
    m_layout.noteEdit->setFocusPolicy(Qt::NoFocus);
    m_layout.bind = [this](QWidget *control, const QString &field) { records::BindDataControl(control, field, DS); };

    // Bound whatever the layout says: the number and both date-time pairs.
    records::BindDataControl(QZDBEdit41, m_kind.IdField, DS);
    records::BindDataControl(StartDateEdit, m_kind.DateField, DS);
    records::BindDataControl(StartTimeEdit, m_kind.TimeField, DS);
    records::BindDataControl(FinishDateEdit, m_kind.FinishDateField, DS);
    records::BindDataControl(FinishTimeEdit, m_kind.FinishTimeField, DS);

    connect(Button_Client, &QPushButton::clicked, this, [this] { qz::guarded(this, [this] { Button_ClientClick(); }); });
    connect(Button_Check, &QPushButton::clicked, this, [this] { qz::guarded(this, [this] { Button_CheckClick(); }); });
    // The lambdas copy `f`, and `n` in the loop below, because the loop variables are gone by the
    // time a control fires.
    for (const QString &f : {m_kind.DateField, m_kind.FinishDateField, m_kind.SpareDateField(1), m_kind.SpareDateField(2)})
        records::ConnectComboActions(this, dateControl(f), [this, f] { DateButtonClick(f); },
                                     [this, f] { return DateSelect(f); });
    for (int n = 1; n <= visits::kTextFieldCount; ++n)
        records::ConnectComboActions(this, static_cast<qz::TQZDBComboEdit *>(FieldControl(m_kind.TextField(n), true)),
                                     [this, n] { OpenTextFieldList(n); }, [this, n] { return OpenTextFieldList(n); });
}

TEditClientDemandForm::~TEditClientDemandForm()
{
    releaseCheckControl();
    // Cleared before the dataset is detached, so that a state change raised by the detaching
    // cannot call DSStateChange on a dialog that is being destroyed.
    DS->OnStateChange = nullptr;
    DS->setDataSet(nullptr);
}

// Sizes the dialog from the inside out: 32 above the fields, the fields themselves, 72 for the
// buttons. A height of 173 gives a page of 205 and a dialog of 277. The status panel is moved to
// end at the lower edge of the field panel.
void TEditClientDemandForm::SetFieldPanelHeight(int height)
{
    constexpr int top = 32, buttons = 72;
    m_ui->FieldPanel->resize(807, height);
    Panel3->move(0, height - Panel3->height());
    m_page->setFixedSize(807, top + height);
    setFixedSize(807, top + height + buttons);
}

QLabel *TEditClientDemandForm::SlotLabel(int slot) const
{
    return m_ui->FieldPanel->findChild<QLabel *>(QStringLiteral("Label%1").arg(slot));
}

// Finds a control by the name the constructor gave it, or null when there is none. Spare date
// columns have no underscore after the control type: DEMAND_DATE_FIELD1 is
// "QZDBComboEditDEMAND_DATE_FIELD1", whatever `pickList` says. Other columns have one:
// DEMAND_TEXT_FIELD3 is "QZDBEdit_DEMAND_TEXT_FIELD3", or "QZDBComboEdit_DEMAND_TEXT_FIELD3" with
// `pickList`.
QWidget *TEditClientDemandForm::FieldControl(const QString &column, bool pickList) const
{
    if (column == m_kind.IdField)
        return QZDBEdit41;
    if (column.startsWith(m_kind.Prefix + QStringLiteral("_DATE_FIELD")))
        return m_ui->FieldPanel->findChild<QWidget *>(QStringLiteral("QZDBComboEdit") + column);
    return m_ui->FieldPanel->findChild<QWidget *>((pickList ? QStringLiteral("QZDBComboEdit_") : QStringLiteral("QZDBEdit_")) +
                                                 column);
}

// Start and finish dates are combo edits too, but FieldControl would look for a plain edit unless
// told `pickList`; date columns are therefore looked up here.
qz::TQZDBComboEdit *TEditClientDemandForm::dateControl(const QString &field) const
{
    const QString name = field.startsWith(m_kind.Prefix + QStringLiteral("_DATE_FIELD")) ? QStringLiteral("QZDBComboEdit") + field
                                                                                          : QStringLiteral("QZDBComboEdit_") + field;
    return m_ui->FieldPanel->findChild<qz::TQZDBComboEdit *>(name);
}

bool TEditClientDemandForm::editing() const { return EditDataSet && EditDataSet->isActive() && EditDataSet->isEditing(); }

// Also true while merely browsing, unlike editing(); it is the test for actions that need a record
// but no open edit.
bool TEditClientDemandForm::hasRow() const { return EditDataSet && EditDataSet->isActive() && !EditDataSet->isEmpty(); }

// Clears the control only while it is still this dialog's own, so one set by another window stays.
// FormClose and the destructor both call it; the second call finds nothing left to clear.
void TEditClientDemandForm::releaseCheckControl()
{
    // The opener's check list outlives the dialog: it must not keep our control.
    if (CheckData && !CheckData->isEmpty() && (*CheckData)[0].CheckControl == QZDBEdit41)
        (*CheckData)[0].CheckControl = nullptr;
}

// ---- Layout, member line, status ------------------------------------------------------

void TEditClientDemandForm::LayoutFields() { m_layout.Apply(DemandFieldQuery.data()); }

// Empty parts are left out together with their captions, and a null or empty `row` blanks the
// line. With number 1001, name Li and no region it reads "<number caption>:1001  <name
// caption>:Li". The row stores only the region's id, so its path is looked up on each call.
void TEditClientDemandForm::ShowMemberLine(platform::DataSet *row)
{
    QString line;
    const QString id = textOf(row, QStringLiteral("CLIENT_ID"));
    const QString name = textOf(row, QStringLiteral("CLIENT_NAME"));
    const QString region = textOf(row, QStringLiteral("CLIENT_REGION_ID"));
    if (!id.isEmpty())
        line = qz::ClientIdCaption + QStringLiteral(":") + id;
    if (!name.isEmpty())
        line += QStringLiteral("  ") + qz::ClientNameCaption + QStringLiteral(":") + name;
    if (!region.isEmpty()) {
        QString path;
        shell::GetRegionPathName(region, path);
        line += QStringLiteral("  会员区域:") + path;
    }
    Label24->setGeometry((807 - kTitleWidth) / 2, Label24->y(), kTitleWidth, Label24->height());
    Label24->SetCaption(line);
}

// Only 未审核 turns the panel red. A verified record gets the normal button colour, and so does the
// blank status of an empty dataset.
void TEditClientDemandForm::ShowStatusPanel()
{
    const QString status = textOf(EditDataSet.data(), QStringLiteral("STATUS"));
    Panel3->setText(status);
    QPalette p = Panel3->palette();
    p.setColor(QPalette::Window, status == visits::kStatusNew ? QColor(Qt::red) : palette().color(QPalette::Button));
    Panel3->setPalette(p);
}

// ---- Showing and the buttons --------------------------------------------------------

void TEditClientDemandForm::FormCreate()
{
    TQZBasePopEditShowForm::FormCreate();
    QZChild->RestoreTop = 160;
    setWindowTitle(m_kind.ProgramName() + QStringLiteral("资料录入编辑窗口"));
}

void TEditClientDemandForm::FormShow()
{
    TQZBasePopEditShowForm::FormShow();
    move(x(), 50);
    // The fields have to be placed and bound before an add or edit begins below, since those steps
    // put the focus into them.
    LayoutFields();
    // isHidden() asks whether the button itself was hidden. isVisible() would also be false while
    // the dialog is not on screen yet, and would move the button wrongly.
    if (Button_Client->isHidden())
        Button_Check->move(kCheckLeftAlone, Button_Check->y());
    // As if the button had been pressed: a refusal ends that step only.
    if (OpenedForAdd)
        qz::guarded(this, [this] { Button_addClick(); });
    else if (OpenedForEdit)
        qz::guarded(this, [this] { button_editClick(); });
    ShowMemberLine(ClientQuery ? ClientQuery.data() : EditDataSet.data());
    ShowStatusPanel();
    // Called directly because a dialog opened for viewing may see no state change, and the member
    // button would then keep its initial text.
    DSStateChange();
    // False when the add or edit above was refused, in which case the focus is left alone.
    if (editing())
        QZDBEdit41->setFocus();
}

void TEditClientDemandForm::FormClose(bool &freeOnClose)
{
    TQZBasePopEditShowForm::FormClose(freeOnClose);
    releaseCheckControl();
}

void TEditClientDemandForm::Button_addClick()
{
    // A new record starts with the member of the list, or of the record on screen.
    platform::DataSet *source = ClientQuery ? ClientQuery.data() : EditDataSet.data();
    // The values are read before the base class appends. Afterwards EditDataSet stands on the new
    // blank row, and the member of the record on screen could no longer be read. Without any
    // source the texts are empty, and button_saveClick then asks for a member.
    QHash<QString, QString> member;
    for (const QString &c : MemberColumns())
        member.insert(c, textOf(source, c));
    TQZBasePopEditShowForm::Button_addClick();
    for (const QString &c : MemberColumns())
        if (EditDataSet->HasField(c))
            EditDataSet->setFieldValue(c, member.value(c));
    ShowMemberLine(EditDataSet.data());
    // Entry 0 is the number check, so a refused number can be tied to this edit. The pointer is
    // put into the opener's list and has to be withdrawn by releaseCheckControl.
    if (CheckData && !CheckData->isEmpty())
        (*CheckData)[0].CheckControl = QZDBEdit41;
    QZDBEdit41->setFocus();
}

void TEditClientDemandForm::button_editClick()
{
    TQZBasePopEditShowForm::button_editClick();
    QZDBEdit41->setFocus();
}

void TEditClientDemandForm::button_saveClick()
{
    // Blanks alone count as empty. The messages take the current texts of labels 1 and 2, so they
    // name the fields by the captions shown on screen.
    records::RequireValue(QZDBEdit41->text().trimmed().isEmpty(), SlotLabel(1)->text(), QZDBEdit41);
    records::RequireValue(StartDateEdit->text().trimmed().isEmpty(), SlotLabel(2)->text(), StartDateEdit);
    // CLIENT_ID has no input field here and is filled only from a member, so an empty one means
    // that none was chosen. The throw keeps the base class's save from running.
    if (editing() && textOf(EditDataSet.data(), QStringLiteral("CLIENT_ID")).isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("必须选择一个会员"));
        stop();
    }
    TQZBasePopEditShowForm::button_saveClick();
}

void TEditClientDemandForm::button_cancelClick()
{
    TQZBasePopEditShowForm::button_cancelClick();
    ShowStatusPanel();
}

void TEditClientDemandForm::button_deleteClick()
{
    if (!EditDataSet || !EditDataSet->GetActive())
        stop();
    // The list's delete: the documents with the record in one transaction,
    // their files after the commit.
    visits::DeleteRequestRecord(EditDataSet.data());
    // After the delete the dataset stands on another row or on none; in the latter case both the
    // line and the panel go blank.
    ShowMemberLine(EditDataSet.data());
    ShowStatusPanel();
}

// Runs after the base class has moved the dataset; called earlier, it would show the status and
// member of the record just left.
void TEditClientDemandForm::ShowMovedRecord()
{
    ShowStatusPanel();
    ShowMemberLine(EditDataSet.data());
}

void TEditClientDemandForm::button1_firstClick()
{
    TQZBasePopEditShowForm::button1_firstClick();
    ShowMovedRecord();
}

void TEditClientDemandForm::button1_priorClick()
{
    TQZBasePopEditShowForm::button1_priorClick();
    ShowMovedRecord();
}

void TEditClientDemandForm::button1_nextClick()
{
    TQZBasePopEditShowForm::button1_nextClick();
    ShowMovedRecord();
}

void TEditClientDemandForm::button1_lastClick()
{
    TQZBasePopEditShowForm::button1_lastClick();
    ShowMovedRecord();
}

void TEditClientDemandForm::DSStateChange()
{
    ShowStatusPanel();
    // The same test decides in Button_ClientClick between picking a member and showing the card,
    // so the caption matches what a click does.
    Button_Client->setText(editing() ? QStringLiteral("会员选择") : QStringLiteral("会员资料"));
}

// ---- Member, verify ---------------------------------------------------------------------

void TEditClientDemandForm::Button_ClientClick()
{
    // Disabled while the modal window is open, so that a second click cannot start another one.
    // The guard enables the button again on every way out, an exception included.
    Button_Client->setEnabled(false);
    const auto enableAgain = qScopeGuard([b = Button_Client] { b->setEnabled(true); });
    if (!editing()) {
        if (!hasRow()) {
            qz::ShowWarningMessage(QStringLiteral("没有") + m_kind.ProgramName() + QStringLiteral("记录"));
            return;
        }
        showMemberCard();
        return;
    }
    pickMember();
}

// The result points either to the opener's query or into `own`, so the caller has to keep `own`
// alive for as long as it uses the rows. A closed query is opened here and left open.
platform::DataSet *TEditClientDemandForm::memberLayoutRows(std::unique_ptr<TQZQuery> &own)
{
    // Without the opener's member layout query the dialog reads the layout itself.
    platform::DataSet *rows = ClientFieldQuery.data();
    if (!rows) {
        own = std::make_unique<TQZQuery>();
        own->setSql(members::kClientFieldSql);
        rows = own.get();
    }
    if (!rows->isActive())
        rows->open();
    return rows;
}

void TEditClientDemandForm::pickMember()
{
    // Declared before the picker and so destroyed after it: the picker never outlives the layout
    // rows it points to.
    std::unique_ptr<TQZQuery> ownLayout;
    TSelectClientForm picker(this);
    picker.ClientFieldQuery = memberLayoutRows(ownLayout);
    picker.RegionLookupQuery = RegionLookupQuery;
    picker.RegionPicker = RegionPicker;
    qz::ForceFocusWindow(&picker);
    // The edit is tested again because it may have ended while the picker was open; writing to the
    // row would then be wrong.
    if (platform::DialogPresenter::current().execDialog(&picker) != QDialog::Accepted || !editing())
        return;
    // Empty values are copied as well, so nothing of the previously chosen member remains in the
    // record.
    for (const QString &c : MemberColumns())
        if (EditDataSet->HasField(c) && picker.Query->HasField(c))
            EditDataSet->setFieldValue(c, picker.Query->fieldByName(c)->text());
    ShowMemberLine(EditDataSet.data());
}

void TEditClientDemandForm::showMemberCard()
{
    std::unique_ptr<TQZQuery> ownLayout;
    platform::DataSet *layoutRows = memberLayoutRows(ownLayout);
    records::ShowMemberCard(this, textOf(EditDataSet.data(), QStringLiteral("CLIENT_RECORD_ID")), layoutRows);
}

void TEditClientDemandForm::Button_CheckClick()
{
    if (!hasRow())
        return;
    const QString current = textOf(EditDataSet.data(), QStringLiteral("STATUS"));
    const QString chosen =
        shell::AskStatus(visits::kStatusNew, visits::kStatusVerified, current, shell::StatusPreselect::Other, this);
    // An empty answer leaves the record as it is. Once set to 已审核, the record is refused for
    // editing and deleting by the status guard of its query, until its status is changed back
    // here.
    if (!chosen.isEmpty())
        EditDataSet->VerifyRecord(chosen);
    ShowStatusPanel();
}

// ---- Dates and pick lists -----------------------------------------------------------------

void TEditClientDemandForm::DateButtonClick(const QString &field)
{
    if (editing())
        records::PickDateInto(EditDataSet.data(), field, dateControl(field)->text().trimmed());
}

bool TEditClientDemandForm::DateSelect(const QString &field)
{
    // Outside an edit the first test fails, so no picker is opened and the answer is false.
    return editing() && records::PickDateOnEnter(EditDataSet.data(), field, dateControl(field)->text());
}

// Returns true when the list could not be set up or was left without a choice, and false when
// nothing is being edited or a value was taken over. For the return visit, n = 3 offers the rows
// of QZ_DEMAND_TEXT_FIELD3_TABLE under the caption the layout last gave that column.
bool TEditClientDemandForm::OpenTextFieldList(int n)
{
    if (!editing())
        return false;
    const QString field = m_kind.TextField(n);
    TSelectEditForm list(this);
    if (!list.SetLookupTable(field, visits::ServiceFieldCaption(m_kind, field), m_kind.PickTable(n)))
        return true;
    list.Query->OpenData();
    qz::ForceFocusWindow(&list);
    if (platform::DialogPresenter::current().execDialog(&list) != QDialog::Accepted)
        return true;
    // Tested again after the modal list, as in pickMember; the chosen value is dropped when the
    // edit has ended meanwhile.
    if (editing())
        EditDataSet->setFieldValue(field, list.Query->fieldValue(field));
    return false;
}

/*
 * Runs the edit dialog for one catalogue row on a data set lent by the opener. The constructor
 * shapes the controls from an ItemKind; FormShow binds them to the columns that kind names and
 * then enters add, edit or plain viewing according to OpenedForAdd and OpenedForEdit. Cancel,
 * delete and the navigation buttons change the row first and refresh the type path afterwards, so
 * the header follows the current row. The two subclasses choose the ItemKind and hand over their
 * picker before the shared FormShow runs.
 */
#include "products/TEditItemForm.h"

#include "ui_TEditItemForm.h"

#include "core/Color.h"
#include "core/Common.h"
#include "core/EditTypes.h"
#include "core/QZDBEdits.h"
#include "core/TQZDataSource.h"
#include "core/TQZQuery.h"
#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/ui/DialogPresenter.h"
#include "products/CatalogueRules.h"
#include "products/TCostPriceForm.h"
#include "products/TSelectTypeForm.h"
#include "core/Guarded.h"
#include "shell/options/TreeHelpers.h"
#include "shell/widgets/TQZ3DLabel.h"
#include "shell/widgets/TQZPanel.h"

#include <QPushButton>

// Kind is held as a reference, so the ItemKind passed in must outlive the dialog.
TEditItemForm::TEditItemForm(const products::ItemKind &kind, QWidget *owner)
    : TQZBasePopEditShowForm(owner), Kind(kind), m_ui(std::make_unique<Ui::TEditItemForm>())
{
    // Drops the first letter of the class name: TEditAdjunctForm would become EditAdjunctForm.
    setObjectName(kind.editDialogClass.mid(1));
    setWindowTitle(kind.catalogueCaption);
    auto *panel = new QWidget(Panel1);
    m_ui->setupUi(panel);
    Panel1->layout()->addWidget(panel);
    resize(676, 209);

    Label24 = m_ui->Label24;
    QZDBEdit3 = m_ui->QZDBEdit3;
    QZDBEdit11 = m_ui->QZDBEdit11;
    QZDBEdit6 = m_ui->QZDBEdit6;
    QZDBComboEdit11 = m_ui->QZDBComboEdit11;
    QZDBComboEdit12 = m_ui->QZDBComboEdit12;
    m_ui->Panel3->SetFaceColor(qz::colorFromBgr(0xFFC246));
    Label24->SetCaption(QStringLiteral("查找条件："));
    Label24->SetAlignment(Qt::AlignCenter);
    m_ui->Label1->setText(kind.word + QStringLiteral("名称"));
    QZDBComboEdit11->setButtonWidth(19);
    QZDBComboEdit11->setEditType(qz::etFloat);
    QZDBEdit11->setEditType(qz::etFloat);
    // A kind without a repair date hides that box and its label, and the note box takes the freed
    // width: at least 614 instead of a fixed 416.
    if (kind.hasRepairDate) {
        QZDBEdit6->setFixedWidth(416);
        QZDBComboEdit11->setToolTip(QStringLiteral("按按钮显示编辑配件的成本价格"));
        QZDBComboEdit12->setButtonWidth(19);
    } else {
        QZDBEdit6->setMinimumWidth(614);
        m_ui->Label5->setVisible(false);
        QZDBComboEdit12->setVisible(false);
    }
    // The print button changes the row's type; there is no OK here.
    Button_Print->setText(kind.rootCaption);
    button_Ok->setVisible(false);

    connect(QZDBComboEdit11, &qz::TQZDBComboEdit::buttonClicked, this,
            [this] { qz::guarded(this, [this] { QZDBComboEdit11ButtonClick(); }); });
    connect(QZDBComboEdit12, &qz::TQZDBComboEdit::buttonClicked, this,
            [this] { qz::guarded(this, [this] { QZDBComboEdit12ButtonClick(); }); });
    QZDBComboEdit12->OnSelect = [this](bool &keep) { QZDBComboEdit12Select(keep); };
    DS->OnStateChange = [this](TQZDataSource &) { DSStateChange(); };
}

// The handler captures this, so it is detached before the base part is destroyed; a state change
// raised during that time would otherwise call into a half-destroyed object.
TEditItemForm::~TEditItemForm() { DS->OnStateChange = nullptr; }

void TEditItemForm::FormCreate()
{
    TQZBasePopEditShowForm::FormCreate();
    QZChild->RestoreTop = 160;
}

void TEditItemForm::FormShow()
{
    // Bind the boxes before the base applies the data set's state to them.
    for (auto [edit, field] : {std::pair<qz::TQZDBEdit *, QString>{QZDBEdit3, Kind.nameColumn},
                               {QZDBEdit11, Kind.storeColumn},
                               {QZDBEdit6, QStringLiteral("NOTE")}}) {
        edit->setDataSource(DS);
        edit->setDataField(field);
    }
    QZDBComboEdit11->setDataSource(DS);
    QZDBComboEdit11->setDataField(QStringLiteral("SELL_PRICE"));
    if (Kind.hasRepairDate) {
        QZDBComboEdit12->setDataSource(DS);
        QZDBComboEdit12->setDataField(Kind.repairDateColumn);
    }
    TQZBasePopEditShowForm::FormShow();
    // Keeps the horizontal position and only sets the top, after the base has shown the form.
    move(x(), 50);
    layoutCostButton();
    // The type button mirrors the save button, here for the opening state and in DSStateChange for
    // later ones.
    Button_Print->setEnabled(button_save->isEnabled());
    // Add wins if both flags are set. That path needs no ShowTypePath here because Button_addClick
    // calls it.
    if (OpenedForAdd) {
        Button_addClick();
    } else {
        if (OpenedForEdit)
            button_editClick();
        ShowTypePath();
    }
}

// Without Rights.Currency the button is hidden, disabled and given width 0, so it takes no room in
// the price box. DSStateChange calls this again, which derives the button from the right after
// each state change.
void TEditItemForm::layoutCostButton()
{
    QZDBComboEdit11->setButtonVisible(Rights.Currency);
    QZDBComboEdit11->setButtonEnabled(Rights.Currency);
    QZDBComboEdit11->setButtonWidth(Rights.Currency ? 19 : 0);
    QZDBComboEdit11->updateButtonBounds();
}

void TEditItemForm::DSStateChange()
{
    layoutCostButton();
    Button_Print->setEnabled(button_save->isEnabled());
}

// The path stays empty for a missing, closed or empty data set and for a row without a type id.
// The caption is set in those cases too, which clears the path of the row shown before.
void TEditItemForm::ShowTypePath()
{
    QString path;
    if (EditDataSet && EditDataSet->isActive() && !EditDataSet->isEmpty()) {
        const QString id = EditDataSet->fieldByName(Kind.typeIdColumn)->text();
        if (!id.isEmpty()) {
            if (Kind.isProduct())
                shell::GetEndproductTypePathName(id, path);
            else
                shell::GetAdjunctTypePathName(id, path);
        }
    }
    Label24->SetCaption(path);
    Label24->setMinimumWidth(660);
    Label24->SetAlignment(Qt::AlignCenter);
}

void TEditItemForm::Button_addClick()
{
    TQZBasePopEditShowForm::Button_addClick();
    ShowTypePath();
    QZDBEdit3->setFocus();
}

void TEditItemForm::button_cancelClick()
{
    TQZBasePopEditShowForm::button_cancelClick();
    ShowTypePath();
}

// Unlike the other overrides, this one does not call the base handler; the catalogue rule does the
// whole delete. Without an active data set it throws Abort, so the caller does not carry on as if
// a row had gone.
void TEditItemForm::button_deleteClick()
{
    if (!EditDataSet || !EditDataSet->GetActive())
        throw platform::Abort();
    // The catalogue's delete: the attachment rows with the item in one
    // transaction, their files after the commit.
    products::DeleteItemRecord(Kind, EditDataSet.data());
    ShowTypePath();
}

void TEditItemForm::button1_firstClick()
{
    TQZBasePopEditShowForm::button1_firstClick();
    ShowTypePath();
}

void TEditItemForm::button1_priorClick()
{
    TQZBasePopEditShowForm::button1_priorClick();
    ShowTypePath();
}

void TEditItemForm::button1_nextClick()
{
    TQZBasePopEditShowForm::button1_nextClick();
    ShowTypePath();
}

void TEditItemForm::button1_lastClick()
{
    TQZBasePopEditShowForm::button1_lastClick();
    ShowTypePath();
}

// Changes the type only while the row is being edited; without a picker or an editing data set the
// click does nothing.
void TEditItemForm::Button_PrintClick()
{
    if (!TypePicker || !EditDataSet || !EditDataSet->isActive() || !EditDataSet->isEditing())
        return;
    TypePicker->raise();
    if (platform::DialogPresenter::current().execDialog(TypePicker) != QDialog::Accepted)
        return;
    // The state is tested again because the picker ran its own event loop and editing may have
    // ended meanwhile. Choosing the type the row already has writes nothing.
    if (!EditDataSet->isEditing() || TypePicker->TypeID == EditDataSet->fieldByName(Kind.typeIdColumn)->text())
        return;
    // The type name is a lookup of the catalogue: writing the id shows it,
    // also for a type added since the catalogue read its type names.
    if (platform::Field *name = EditDataSet->findField(Kind.typeNameColumn))
        products::EnsureTypeInLookup(Kind, qobject_cast<platform::Query *>(name->lookupDataSet()),
                                     TypePicker->TypeID);
    // ShowTypePath reads the id back from this field, so it has to follow the write.
    EditDataSet->fieldByName(Kind.typeIdColumn)->setText(TypePicker->TypeID);
    ShowTypePath();
}

void TEditItemForm::QZDBComboEdit11ButtonClick()
{
    TCostPriceForm::ShowFor(EditDataSet.data(), QStringLiteral("COST_PRICE"), Kind.noItemCostPrice,
                            Kind.costPriceCaption);
}

void TEditItemForm::QZDBComboEdit12ButtonClick() { products::PickWarranty(Kind, EditDataSet.data()); }

// Selecting the box during an edit opens the warranty picker at once if the box is empty; text of
// spaces counts as empty. keepFocus is changed only on that path.
void TEditItemForm::QZDBComboEdit12Select(bool &keepFocus)
{
    if (EditDataSet && EditDataSet->isActive() && EditDataSet->isEditing() &&
        QZDBComboEdit12->text().trimmed().isEmpty()) {
        qz::guarded(this, [this] { QZDBComboEdit12ButtonClick(); });
        keepFocus = true;
    }
}

TEditEndProductForm::TEditEndProductForm(QWidget *owner) : TEditItemForm(products::productKind(), owner) {}

// The opener can set its picker after construction, so the pointer is passed on at show time. A
// null picker stays null through the cast, and Button_PrintClick then returns early.
void TEditEndProductForm::FormShow()
{
    TypePicker = static_cast<TSelectTypeForm *>(EndproductTypePicker);
    TEditItemForm::FormShow();
}

TEditAdjunctForm::TEditAdjunctForm(QWidget *owner) : TEditItemForm(products::adjunctKind(), owner) {}

// Same hand-over as in TEditEndProductForm: TypePicker has to be set before the shared FormShow
// makes the dialog usable.
void TEditAdjunctForm::FormShow()
{
    TypePicker = static_cast<TSelectTypeForm *>(AdjunctTypePicker);
    TEditItemForm::FormShow();
}

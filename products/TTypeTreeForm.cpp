/*
 * Edits the type tree of one item kind and prints it as an indented list. A change of the tree's
 * selection sets SelectedNode and SelectedId, and loadSelectedRecord then reads that one record
 * into Query for the edit boxes. Add, edit, save and delete check the selection, leave the record
 * work to TQZDForm, and afterwards bring the tree back in line with the table. Printing walks the
 * table rather than the tree widget, collects rows in QyPrint and builds a report over them.
 * SelectedNode and SelectedId must change together, since the root node stands for the fixed id
 * RootTypeId.
 */
#include "products/TTypeTreeForm.h"

#include "ui_TTypeTreeForm.h"

#include "core/ChoiceDialogs.h"
#include "core/Common.h"
#include "core/Gbk.h"
#include "core/Globals.h"
#include "core/QZDBEdits.h"
#include "core/QZTreeView.h"
#include "core/TQZDataSource.h"
#include "core/TQZQuery.h"
#include "platform/data/Errors.h"
#include "platform/data/Query.h"
#include "platform/data/UpdateSql.h"
#include "platform/report/DataSetRowSource.h"
#include "platform/report/Report.h"
#include "products/CatalogueRules.h"
#include "products/ListReport.h"
#include "core/Guarded.h"
#include "shell/forms/TQZChild.h"
#include "shell/print/PrevForm.h"

#include <QEvent>
#include <QSqlQuery>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Leaves the current action by exception, with no message of its own.
[[noreturn]] void stop() { throw platform::Abort(); }

// The padding after "k." that lines up the names of up to 999 siblings.
QString numberPad(int k, int count)
{
    // The count of siblings sets the width: among 120, number 7 gets two spaces, 45 gets one and
    // 100 none. Up to 9 siblings need no padding.
    const int digits = int(QString::number(count).size());
    if (digits == 2)
        return k < 10 ? QStringLiteral(" ") : QString();
    if (digits == 3)
        return k < 10 ? QStringLiteral("  ") : (k < 100 ? QStringLiteral(" ") : QString());
    return QString();
}

} // namespace

// Kind is held by reference and read long after construction, so the caller's ItemKind must
// outlive the window.
TTypeTreeForm::TTypeTreeForm(const products::ItemKind &kind, QWidget *owner)
    : TQZDForm(owner), Kind(kind), m_ui(std::make_unique<Ui::TTypeTreeForm>())
{
    // The object name is the class name without its first character, so "TAbc" gives "Abc".
    setObjectName(kind.typeEditorClass.mid(1));
    setWindowTitle(kind.typeEditorCaption);

    auto *page = new QWidget(Panel1);
    m_ui->setupUi(page);
    Panel1->layout()->addWidget(page);
    QZTreeView = m_ui->QZTreeView;
    Panel4 = m_ui->Panel4;
    QZDBEdit1 = m_ui->QZDBEdit1;
    QZDBEdit2 = m_ui->QZDBEdit2;
    QZDBEdit3 = m_ui->QZDBEdit3;
    m_ui->Label1->setText(kind.rootCaption);
    QZTreeView->setHeaderHidden(true);
    QZTreeView->setSetColorFlag(true);
    QZTreeView->setSelectColor(Qt::black);

    // Find, navigation and check buttons are not used here.
    for (QToolButton *b : {button_find, button_First, button_Prior, button_next, button_Last, button_check,
                           Button_Other})
        b->setVisible(false);

    Query->SetTableName(kind.typeTable);
    Query->SetActiveControl(QStringLiteral("QZDBEdit1"));
    products::SetupTypeUpdateSql(kind, UpdateSQL1);
    QZDBEdit1->setDataSource(DS);
    QZDBEdit1->setDataField(kind.typeNameColumn);
    QZDBEdit2->setDataSource(DS);
    QZDBEdit2->setDataField(QStringLiteral("NOTE"));
    QZDBEdit3->setDataSource(DS);
    QZDBEdit3->setDataField(QStringLiteral("ORDER_ID"));
    m_ui->QZDBEdit4->setDataSource(DS);
    m_ui->QZDBEdit4->setDataField(QStringLiteral("EDIT_NAME"));
    m_ui->QZDBEdit5->setDataSource(DS);
    m_ui->QZDBEdit5->setDataField(QStringLiteral("EDIT_DATE"));
    m_ui->QZDBEdit6->setDataSource(DS);
    m_ui->QZDBEdit6->setDataField(QStringLiteral("CREATE_NAME"));
    m_ui->QZDBEdit7->setDataSource(DS);
    m_ui->QZDBEdit7->setDataField(QStringLiteral("CREATE_DATE"));

    QyPrint = new platform::Query(this);
    QyPrint->setObjectName(QStringLiteral("QyPrint"));
    QyPrint->setSql(QStringLiteral("SELECT  *  FROM  ") + kind.typeTable + QStringLiteral(" WHERE ORDER_ID = :ORDER_ID"));
    // The print rows exist only as cached inserts of this query. That lets button_printClick drop
    // the rows of the previous print with cancelUpdates.
    QyPrint->setCachedUpdates(true);
    QyPrint->setCacheOnly(true);
    UpPrint = new platform::UpdateSql(this);
    products::SetupTypeUpdateSql(kind, UpPrint);
    QyPrint->setUpdateObject(UpPrint);

    m_fields = products::TypeFields(kind);
    m_checks = products::TypeChecks(kind, QZDBEdit3);
    m_inserts = qz::newInsertDataArray();
    m_edits = qz::newEditDataArray();

    // A new record becomes a child of the type selected in the tree. The handler reads SelectedId
    // at the moment of the insert, so the selection must still be the intended parent then.
    Query->events().afterInsert = [this](platform::DataSet &ds) {
        ds.fieldByName(QStringLiteral("PRIOR_ID"))->setText(SelectedId);
    };
    connect(DS, &platform::DataSource::stateChanged, this, [this] { DSStateChange(); });
}

// The base part of the window is destroyed after this one. Without the disconnect, a state change
// of DS during that time would call DSStateChange on a window already half gone.
TTypeTreeForm::~TTypeTreeForm() { disconnect(DS, nullptr, this, nullptr); }

void TTypeTreeForm::FormCreate()
{
    TQZDForm::FormCreate();
    Query->SetFieldsData(m_fields);
    Query->SetCheckData(m_checks);
    GroupName = products::BasicGroup;
    ProgramName = Kind.typeProgram;
    // Opened here so that the columns are ready for appendPrintRow; the list itself is filled at
    // print time.
    QyPrint->setParam(QStringLiteral("ORDER_ID"), 0);
    QyPrint->open();
    SelectedId = products::RootTypeId;

    products::SetupTypeTree(Kind, QZTreeView);
    // The handler is set after SetupTypeTree and before the nodes are built, so later selections
    // arrive in QZTreeViewChange.
    QZTreeView->OnChange = [this](QTreeWidgetItem *node) { QZTreeViewChange(node); };
    products::BuildTypeTree(QZTreeView);
    // The root's selection reached no change handler: load its record here.
    if (QZTreeView->topLevelItemCount() > 0) {
        SelectedNode = QZTreeView->topLevelItem(0);
        SelectedId = products::RootTypeId;
        loadSelectedRecord();
    }
}

void TTypeTreeForm::FormShow()
{
    TQZDForm::FormShow();
    products::FillTypeInsertData(Kind, *m_inserts);
    products::FillEditStamps(*m_edits);
    Query->SetInsertData(m_inserts);
    Query->SetEditData(m_edits);
    QZTreeView->setFocus();
}

bool TTypeTreeForm::event(QEvent *e)
{
    // Only looks at the activation; the event still goes on to the base class.
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return TQZDForm::event(e);
}

void TTypeTreeForm::FormActivate() { qz::CurrentHelpContext = 7; }

void TTypeTreeForm::loadSelectedRecord()
{
    // While a record is being added or edited nothing is reloaded, as closing the query would lose
    // the input.
    if (Query->isActive() && Query->state() != platform::DataSet::State::Browse)
        return;
    // The record is already the current one, for example after an edit of the selected type was
    // saved, so it is not read again.
    if (Query->isActive() && !Query->isEmpty() &&
        Query->fieldByName(Kind.typeIdColumn)->text() == SelectedId)
        return;
    Query->CloseData();
    Query->setSql(QStringLiteral("SELECT  *  FROM  ") + Kind.typeTable + QStringLiteral(" WHERE  ") +
                  Kind.typeIdColumn + QStringLiteral(" = :TYPE_ID ORDER BY ORDER_ID"));
    Query->setParam(QStringLiteral("TYPE_ID"), SelectedId);
    Query->OpenData();
}

void TTypeTreeForm::QZTreeViewChange(QTreeWidgetItem *node)
{
    qz::guarded(this, [&] {
        // With no node selected the record is closed and the id falls back to the root, so
        // SelectedId is never left naming a node that is gone.
        if (!node) {
            Query->CloseData();
            SelectedId = products::RootTypeId;
            SelectedNode = nullptr;
            return;
        }
        SelectedNode = node;
        // A node without a parent is the root. Its id is taken from RootTypeId and not from the
        // tree.
        SelectedId = node->parent() ? QZTreeView->GetNodeId(node) : products::RootTypeId;
        loadSelectedRecord();
    });
}

void TTypeTreeForm::DSStateChange()
{
    // The selection cannot change while a type is being added or edited.
    Panel4->setEnabled(!(Query->isActive() && Query->isEditing()));
}

void TTypeTreeForm::button_addClick()
{
    if (!SelectedNode) {
        qz::ShowWarningMessage(QStringLiteral("必须选择一个节点"));
        return;
    }
    // A node already at the deepest level may be edited but cannot take a sub-type.
    if (products::TypeNodeLevel(SelectedNode) >= products::MaxTypeLevel) {
        qz::ShowWarningMessage(Kind.depthLimit);
        return;
    }
    // The insert data must know the new parent before the base class starts the insert.
    products::SetTypeOrderParent(*m_inserts, SelectedId);
    TQZDForm::button_addClick();
    QZDBEdit1->setFocus();
}

void TTypeTreeForm::button_editClick()
{
    if (!SelectedNode) {
        qz::ShowWarningMessage(QStringLiteral("必须选择一个节点"));
        return;
    }
    TQZDForm::button_editClick();
    QZDBEdit1->setFocus();
}

void TTypeTreeForm::button_saveClick()
{
    // Read before the base class saves, because a successful save leaves the Insert state and the
    // two cases could no longer be told apart.
    const bool inserting = Query->isActive() && Query->state() == platform::DataSet::State::Insert;
    TQZDForm::button_saveClick();
    // Still editing or not done means the save was refused or failed; the tree then keeps its old
    // text.
    if (Query->isEditing() || !Query->SaveDone())
        return;
    // Name and id are taken before loadSelectedRecord. After an insert SelectedId is still the
    // parent, so the reload replaces the new record with the parent's.
    const QString name = Query->fieldByName(Kind.typeNameColumn)->text();
    const QString savedId = Query->fieldByName(Kind.typeIdColumn)->text();
    loadSelectedRecord();
    if (!SelectedNode)
        return;
    // For an insert SelectedNode is the parent of the new type, so the node is added below it.
    if (inserting) {
        // An unexpanded node shows the new type when it is expanded.
        if (!qz::TQZTreeView::isUnloaded(SelectedNode))
            QZTreeView->AddTreeNode(SelectedNode, name, savedId);
    } else if (savedId == SelectedId) {
        // The edited record is the selected one, so its own node takes the new name.
        SelectedNode->setText(0, name);
        QZTreeView->SetNodeName(SelectedNode, name);
    } else {
        // The edited record is not the selected node's, so the tree is asked for the node by the
        // saved id.
        QZTreeView->FindTreeNode(savedId, name);
    }
}

void TTypeTreeForm::button_deleteClick()
{
    if (!SelectedNode) {
        qz::ShowWarningMessage(QStringLiteral("必须选择一个节点"));
        return;
    }
    // The checks run from cheap to costly: root and sub-types are seen in the tree, and only then
    // does TypeDeleteRefusal look at what uses the type.
    if (!SelectedNode->parent()) {
        qz::ShowWarningMessage(QStringLiteral("根节点不能删除"));
        return;
    }
    if (products::TypeNodeHasChildren(SelectedNode)) {
        qz::ShowWarningMessage(Kind.typeHasChildren);
        return;
    }
    // A node whose record could not be read has nothing to delete.
    if (!Query->isActive() || Query->isEmpty())
        stop();
    const QString id = Query->fieldByName(Kind.typeIdColumn)->text();
    const QString refusal = products::TypeDeleteRefusal(Kind, id);
    if (!refusal.isEmpty()) {
        qz::ShowWarningMessage(refusal);
        return;
    }
    TQZDForm::button_deleteClick();
    // A delete that was declined or failed leaves the node in place.
    if (!Query->SaveDone())
        return;
    QTreeWidgetItem *node = SelectedNode;
    if (QZTreeView->DeleteTreeNode(node, false)) {
        // Removing the node moves the tree's current item, and the old pointer must not be used
        // again. Both selection fields are set from the new current item, with null or the root
        // giving RootTypeId, before its record is loaded.
        QTreeWidgetItem *now = QZTreeView->currentItem();
        SelectedNode = now;
        SelectedId = now && now->parent() ? QZTreeView->GetNodeId(now) : products::RootTypeId;
        loadSelectedRecord();
    }
}

void TTypeTreeForm::appendPrintRow(const QString &name, const QString &note)
{
    // A row that cannot be stored is cancelled and left out, so that the rest of the list can
    // still be printed. Without the cancel the query would stay in its insert state.
    try {
        QyPrint->append();
        // The print rows share one ORDER_ID, so it carries no order; the order of the list is the
        // order of appending.
        QyPrint->fieldByName(QStringLiteral("ORDER_ID"))->setValue(1);
        // The print rows keep the column's width: a longer label is cut.
        QyPrint->fieldByName(Kind.typeNameColumn)->setText(qz::gbkLeft(name, 20));
        QyPrint->fieldByName(QStringLiteral("NOTE"))->setText(qz::gbkLeft(note, 40));
        QyPrint->post();
    } catch (const std::exception &) {
        if (QyPrint->isEditing())
            QyPrint->cancel();
    }
}

// Calls itself once per child, with two more spaces of prefix. With numbering, a selected A with
// children B and D, where B has a child C, gives "A", "  1.B", "    1.C", "  2.D". The numbers
// restart under each parent and do not repeat the parent's number.
void TTypeTreeForm::FillTypePrintList(const QString &prefix, bool numbering, const QString &parentId,
                                      const QString &ownName, const QString &ownNote)
{
    // Only the first call passes an own name. The recursive calls leave it empty, since the
    // child's row was appended just before.
    if (!ownName.isEmpty())
        appendPrintRow(ownName, ownNote);
    struct Child {
        QString id, name, note;
    };
    // The children are read into a list first. The inner block ends the query before the
    // recursion, so a deep tree does not hold one open query per level.
    QList<Child> children;
    {
        auto q = qz::OpenQuery(qz::QZCardDatabase,
                               QStringLiteral("SELECT ") + Kind.typeIdColumn + QStringLiteral(",") +
                                   Kind.typeNameColumn + QStringLiteral(",NOTE,ORDER_ID FROM ") + Kind.typeTable +
                                   QStringLiteral(" WHERE PRIOR_ID = ? ORDER BY ORDER_ID"),
                               {parentId});
        while (q->next())
            children.append({q->value(0).toString(), q->value(1).toString(), q->value(2).toString()});
    }
    const int count = int(children.size());
    for (int k = 1; k <= count; ++k) {
        const Child &c = children[k - 1];
        // A damaged tree whose child leads back to the parent is not walked again.
        if (c.id == parentId)
            continue;
        // The prefix and number count toward the width cut in appendPrintRow: four spaces and "3.
        // " use 7 of the 20, leaving 13 for the name.
        const QString label =
            numbering ? prefix + QString::number(k) + QStringLiteral(".") + numberPad(k, count) : prefix;
        appendPrintRow(label + c.name, c.note);
        FillTypePrintList(prefix + QStringLiteral("  "), numbering, c.id);
    }
}

// The report reads its rows from QyPrint, so the list must be filled before the report is run.
std::unique_ptr<products::RowsReport> TTypeTreeForm::BuildTypeReport(bool numbered)
{
    using platform::BandKind;
    using platform::SysTextKind;
    auto report = std::make_unique<products::RowsReport>(
        numbered ? QStringLiteral("RepRegionOrder") : QStringLiteral("RepRegion"), QyPrint, Kind.typeReportTitle);
    platform::ReportBand *header = report->addTitleHeader(
        numbered ? QStringLiteral("CompanyRegion") : QStringLiteral("CompanyRegionOrder"), 10);
    // The number column takes 15 from the note column, so both layouts end at the same edge: 15 +
    // 90 + 85 and 0 + 90 + 100 are both 190, the length of the header lines.
    const double nameLeft = numbered ? 15 : 0;
    if (numbered)
        header->addLabel(QStringLiteral("序号"), QRectF(0, 22, 14, 7));
    header->addLabel(Kind.rootCaption, QRectF(nameLeft + 1, 22, 80, 7));
    header->addLabel(QStringLiteral("备注"), QRectF(nameLeft + 90, 22, 100 - nameLeft, 7));
    header->addShape(platform::ShapeKind::TopAndBottom, QRectF(0, 22, 190, 7));

    platform::ReportBand *detail = report->addBand(BandKind::Detail, 6.5);
    if (numbered)
        detail->addSysText(SysTextKind::DetailNumber, QRectF(0, 0, 14, 6.5));
    detail->addDataText(Kind.typeNameColumn, QRectF(nameLeft + 1, 0, 88, 6.5));
    detail->addDataText(QStringLiteral("NOTE"), QRectF(nameLeft + 90, 0, 100 - nameLeft, 6.5));

    report->addPageFooter(numbered ? QStringLiteral("DateRegionOrder") : QStringLiteral("DateRegion"));

    // The page takes 35 detail rows, which at 6.5 each are 227.5 high.
    report->onStartPage = [](platform::Report &r) { r.SetPageRowCount(35); };
    return report;
}

void TTypeTreeForm::previewReport(bool numbered)
{
    // The Excel export gets the same two columns as the page, and a number column exactly when the
    // report has one.
    products::PreviewRowsReport(this, BuildTypeReport(numbered), [this, numbered](TPrevForm &form) {
        form.ExcelFields = {{Kind.typeNameColumn, {}, Kind.rootCaption},
                            {QStringLiteral("NOTE"), {}, QStringLiteral("备注")}};
        form.ExcelNumberColumn = numbered;
    });
}

void TTypeTreeForm::button_printClick()
{
    if (!SelectedNode)
        return;
    const int option = qz::SelectQueryOption2(QStringLiteral("不打印序号"), QStringLiteral("打印序号"),
                                              QStringLiteral("打印选择窗口"));
    // Any other answer, such as a closed dialog, prints nothing.
    if (option != 1 && option != 2)
        return;
    // Drops the rows of the previous print, which would otherwise come first in this list.
    QyPrint->cancelUpdates();
    // The two kinds of numbers exclude each other. Option 1 has no "序号" column and puts outline
    // numbers before the names; option 2 has the column and leaves the names with their indent
    // only.
    const bool numbering = option == 1;
    // The root gets no row of its own, so its children start at the left margin. Any other node is
    // printed first and its children are indented by two spaces.
    const bool root = !SelectedNode->parent();
    QString ownName, ownNote;
    if (!root && Query->isActive() && !Query->isEmpty()) {
        ownName = Query->fieldByName(Kind.typeNameColumn)->text();
        ownNote = Query->fieldByName(QStringLiteral("NOTE"))->text();
    }
    FillTypePrintList(root ? QString() : QStringLiteral("  "), numbering, SelectedId, ownName, ownNote);
    if (!numbering && QyPrint->isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("没有数据，不能打印"));
        return;
    }
    // Appending leaves the query on the last row; the report has to start from the first.
    QyPrint->first();
    previewReport(!numbering);
}

TEndproductTypeForm::TEndproductTypeForm(QWidget *owner) : TTypeTreeForm(products::productKind(), owner) {}

TAdjunctTypeForm::TAdjunctTypeForm(QWidget *owner) : TTypeTreeForm(products::adjunctKind(), owner) {}

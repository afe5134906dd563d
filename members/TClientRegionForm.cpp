/*
 * Maintains the tree of member regions: the tree picks a region, the query loads that one record
 * into the bound edits, and the base form's add, edit, save and delete run on it.
 * SelectedRegionNode and SelectedRegionID carry the choice from the tree to these commands, and
 * after a successful save or delete the tree is brought into line with the table. FormCreate must
 * hook the tree events before it builds the tree, and FormShow must supply the insert rules before
 * a region can be added. Printing is a separate path: the regions are flattened into indented
 * lines in QyPrint, a report is laid out over them, and a preview window takes ownership of that
 * report.
 */
#include "members/TClientRegionForm.h"

#include "ui_TClientRegionForm.h"

#include "core/ChoiceDialogs.h"
#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZDBEdits.h"
#include "core/QZTreeView.h"
#include "core/SqlDialect.h"
#include "core/Tag.h"
#include "core/TQZDataSource.h"
#include "core/TQZQuery.h"
#include "members/ClientTables.h"
#include "platform/data/DataSet.h"
#include "platform/data/Errors.h"
#include "platform/data/UpdateSql.h"
#include "platform/report/DataSetRowSource.h"
#include "platform/report/Report.h"
#include "shell/forms/TQZChild.h"
#include "shell/print/PrevForm.h"

#include <QEvent>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The text stops after the equals sign, so it is valid SQL only once a parent ID follows. kCount
// is built the same way.
const QString kChildren =
    QStringLiteral("SELECT CLIENT_REGION_ID,CLIENT_REGION_NAME,ORDER_ID FROM QZ_CLIENT_REGION_TABLE WHERE PRIOR_ID = ");
const QString kCount = QStringLiteral("SELECT Count(CLIENT_REGION_ID) FROM QZ_CLIENT_REGION_TABLE WHERE PRIOR_ID = ");
const QString kNeedNode = QStringLiteral("必须选择一个节点");
const QString kReportTitle = QStringLiteral("会员区域列表");
constexpr int kHelpContext = 7;
// 35 detail bands of 6.5 take 227.5; with the page header of 24, the column header of 7 and the
// footer of 8 a full page is 266.5 high. Recheck this count when a band height in
// BuildRegionReport changes.
constexpr int kRowsPerPage = 35;

// The report keeps its row source with it.
class RegionReport : public platform::Report {
public:
    RegionReport(const QString &name, platform::DataSet *lines) : platform::Report(name), rows(lines)
    {
        // The pointer leads into this same object, so the report must stay at its address. Passing
        // the owning unique_ptr around is fine, copying the report is not.
        rowSource = &rows;
    }
    platform::DataSetRowSource rows;
};

// "n." and the blanks that line the names up for a count of `digits` digits.
QString numberPrefix(int n, int digits)
{
    QString prefix = QString::number(n) + QStringLiteral(".");
    // With 12 siblings, 3 gives "3. " and 12 gives "12.". With 120, 7 gets two blanks, 45 gets one
    // and 120 none. Counts of one digit, or of four and more, get no blanks.
    if (digits == 2 && n < 10)
        prefix += QStringLiteral(" ");
    else if (digits == 3)
        prefix += n < 10 ? QStringLiteral("  ") : n < 100 ? QStringLiteral(" ") : QString();
    return prefix;
}

} // namespace

TClientRegionForm::TClientRegionForm(QWidget *owner) : TQZDForm(owner), ui(std::make_unique<Ui::TClientRegionForm>())
{
    setObjectName(QStringLiteral("ClientRegionForm"));
    setWindowTitle(QStringLiteral("会员区域资料录入编辑窗口"));
    auto *page = new QWidget(Panel1);
    ui->setupUi(page);
    Panel1->layout()->addWidget(page);
    QZTreeView = ui->QZTreeView;
    TreePanel = ui->TreePanel;
    EditRegionName = ui->EditRegionName;
    EditNote = ui->EditNote;
    EditOrderId = ui->EditOrderId;
    EditEditName = ui->EditEditName;
    EditEditDate = ui->EditEditDate;
    EditCreateName = ui->EditCreateName;
    EditCreateDate = ui->EditCreateDate;
    button_find->setVisible(false);

    const struct {
        qz::TQZDBEdit *edit;
        const char *field;
        bool readOnly;
    } bindings[] = {{EditRegionName, "CLIENT_REGION_NAME", false}, {EditNote, "NOTE", false},
                    {EditOrderId, "ORDER_ID", false},           {EditEditName, "EDIT_NAME", true},
                    {EditEditDate, "EDIT_DATE", true},           {EditCreateName, "CREATE_NAME", true},
                    {EditCreateDate, "CREATE_DATE", true}};
    for (const auto &b : bindings) {
        b.edit->setDataSource(DS);
        b.edit->setDataField(QString::fromLatin1(b.field));
        // Tag 2 goes to the four fields that tell who created and last edited the record and when;
        // the three entry fields keep the tag they have.
        if (b.readOnly)
            qz::setTag(b.edit, 2);
    }
    EditRegionName->setMaxLength(20);
    EditNote->setMaxLength(120);
    EditOrderId->setEditType(qz::etInteger);

    Query->SetTableName(members::kRegionTable);
    members::SetupRegionUpdateSql(UpdateSQL1);
    // Runs for each new record, so the parent is filled in by QueryAfterInsert and needs no edit
    // on the form.
    Query->events().afterInsert = [this](platform::DataSet &) { QueryAfterInsert(); };
    DS->OnStateChange = [this](TQZDataSource &) { DSStateChange(); };

    // Holds the lines of the outline, not table rows: appendLine fills it and the report reads it.
    // The field names here must match those used in BuildRegionReport and in the Excel columns of
    // button_printClick.
    QyPrint = new platform::DataSet(this);
    QyPrint->setObjectName(QStringLiteral("QyPrint"));
    QyPrint->addField(QStringLiteral("CLIENT_REGION_NAME"), platform::FieldType::String, 0);
    QyPrint->addField(QStringLiteral("NOTE"), platform::FieldType::String, 0);
    QyPrint->addField(QStringLiteral("ORDER_ID"), platform::FieldType::Integer);
}

TClientRegionForm::~TClientRegionForm() = default;

bool TClientRegionForm::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return TQZDForm::event(event);
}

void TClientRegionForm::FormActivate() { qz::CurrentHelpContext = kHelpContext; }

// Counts the parents above the node: the root is 0, a region directly below it 1. A null node also
// gives 0, so a caller that must tell it from the root tests for null first.
int TClientRegionForm::levelOf(const QTreeWidgetItem *node) const
{
    int level = 0;
    for (const QTreeWidgetItem *p = node ? node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

void TClientRegionForm::FormCreate()
{
    TQZDForm::FormCreate();
    Query->SetFieldsData(members::NewRegionFieldsData());
    // The checks are given the order edit itself, so this can run only after the constructor has
    // set EditOrderId.
    Query->SetCheckData(members::NewRegionChecks(EditOrderId));
    GroupName = QStringLiteral("基本数据录入编辑");
    ProgramName = QStringLiteral("会员区域资料录入编辑");

    QZTreeView->setDataBaseName(qz::QZCardDatabase);
    QZTreeView->RootId = members::kRootRegionId;
    QZTreeView->RootName = members::kRootRegionName;
    // Slot 0 takes the query for the children, slot 1 the one that counts them.
    // QZTreeViewExpanding sets both again before a node is expanded, because the second depends on
    // the node's level.
    QZTreeView->SetupTree(0, kChildren, SortOrder, QStringLiteral("C"), QString(), 0);
    QZTreeView->SetupTree(1, kCount, QString(), QStringLiteral("C"), QString(), 0);
    QZTreeView->OnExpanding = [this](QTreeWidgetItem *node) { QZTreeViewExpanding(node); };
    QZTreeView->OnChange = [this](QTreeWidgetItem *node) { QZTreeViewChange(node); };
    QZTreeView->HookTreeEvents();

    QyPrint->open();
    // Set before the tree is built, so that showSelectedRegion has an ID to look up even when the
    // tree stays empty and no node becomes current.
    SelectedRegionID = members::kRootRegionId;
    QZTreeView->BuildTree();
    if (QZTreeView->topLevelItemCount() > 0)
        QZTreeView->setCurrentItem(QZTreeView->topLevelItem(0));
    showSelectedRegion();
}

void TClientRegionForm::FormShow()
{
    TQZDForm::FormShow();
    // Kept in a member because button_addClick rewrites one of its conditions for the selected
    // parent. An add before this line has run would dereference an empty pointer.
    m_inserts = members::NewRegionInserts();
    Query->SetInsertData(m_inserts);
    Query->SetEditData(members::NewEditStamps());
    QZTreeView->setFocus();
}

void TClientRegionForm::QZTreeViewExpanding(QTreeWidgetItem *node)
{
    // Nodes of level 4 load their children without asking about grandchildren.
    const bool last = levelOf(node) >= 4;
    QZTreeView->SetupTree(0, kChildren, SortOrder, QStringLiteral("C"), QString(), 0);
    QZTreeView->SetupTree(1, last ? QString() : kCount, QString(), QStringLiteral("C"), QString(), 0);
}

// Follows the tree's selection. The node and ID are updated even during an edit, but the record is
// then left alone, since reopening the query would lose the pending change. Without a node the
// query is closed and the ID falls back to the root.
void TClientRegionForm::QZTreeViewChange(QTreeWidgetItem *node)
{
    SelectedRegionNode = node;
    if (!node) {
        Query->CloseData();
        SelectedRegionID = members::kRootRegionId;
        return;
    }
    SelectedRegionID = QZTreeView->GetNodeId(node);
    if (SelectedRegionID.isEmpty())
        SelectedRegionID = members::kRootRegionId;
    if (Query->isEditing())
        return;
    // Selecting the region whose record is already loaded does not read it again.
    const bool current = Query->isActive() && !Query->isEmpty() &&
                         Query->fieldValue(QStringLiteral("CLIENT_REGION_ID")).toString() == SelectedRegionID;
    if (!current)
        showSelectedRegion();
}

// Reloads the record of SelectedRegionID. An ID without a row leaves the query open but empty,
// which is why readers of its fields test isEmpty as well as isActive.
void TClientRegionForm::showSelectedRegion()
{
    Query->CloseData();
    // SortOrder is joined directly to the parameter name, so unless it is empty it must begin with
    // a blank; otherwise the two would merge into another name.
    Query->setSql(QStringLiteral("SELECT  *  FROM  QZ_CLIENT_REGION_TABLE WHERE  CLIENT_REGION_ID = :CLIENT_REGION_ID") +
                  SortOrder);
    Query->setParam(QStringLiteral("CLIENT_REGION_ID"), SelectedRegionID);
    Query->OpenData();
}

void TClientRegionForm::QueryAfterInsert()
{
    // The new region goes below the selected one. DSStateChange disables the tree during the edit,
    // which keeps the user from selecting another parent before the save.
    Query->setFieldValue(QStringLiteral("PRIOR_ID"), SelectedRegionID);
}

void TClientRegionForm::DSStateChange()
{
    // The tree stays where it is while a region is being added or edited.
    TreePanel->setEnabled(!Query->isEditing());
}

void TClientRegionForm::button_addClick()
{
    if (!SelectedRegionNode) {
        qz::ShowWarningMessage(kNeedNode);
        return;
    }
    // The root is level 0, so a node of level 3 may still get a child, which becomes level 4; a
    // node of level 4 may not.
    if (levelOf(SelectedRegionNode) >= 4) {
        qz::ShowWarningMessage(QStringLiteral("会员区域只能有四级"));
        return;
    }
    // The new number is the highest among the siblings plus 1.
    (*m_inserts)[members::kRegionOrderInsert].Condition =
        QStringLiteral("  PRIOR_ID = ") + qz::quoted(SelectedRegionID);
    // The condition has to be in place before this call, or the number would be sought among the
    // children of the parent used before.
    TQZDForm::button_addClick();
}

void TClientRegionForm::button_editClick()
{
    if (!SelectedRegionNode) {
        qz::ShowWarningMessage(kNeedNode);
        return;
    }
    // The root is not edited, and the command ends without a message, unlike in
    // button_deleteClick.
    if (!SelectedRegionNode->parent())
        return;
    TQZDForm::button_editClick();
}

void TClientRegionForm::button_saveClick()
{
    if (!Query->isActive() || !Query->isEditing()) {
        TQZDForm::button_saveClick();
        return;
    }
    // Read before the save, because a successful post ends the insert state and an added region
    // could no longer be told from an edited one.
    const bool inserting = Query->state() == platform::DataSet::State::Insert;
    TQZDForm::button_saveClick();
    if (!Query->SaveDone())
        return;
    const QString name = Query->fieldValue(QStringLiteral("CLIENT_REGION_NAME")).toString();
    const QString id = Query->fieldValue(QStringLiteral("CLIENT_REGION_ID")).toString();
    if (inserting) {
        // A node whose children are not loaded yet gets no new node here: it reads the new region
        // from the table when it is expanded, and adding it now would risk listing it twice.
        if (SelectedRegionNode && !qz::TQZTreeView::isUnloaded(SelectedRegionNode))
            QZTreeView->AddTreeNode(SelectedRegionNode, name, id);
    } else if (id == SelectedRegionID && SelectedRegionNode) {
        SelectedRegionNode->setText(0, name);
        QZTreeView->SetNodeName(SelectedRegionNode, name);
    } else {
        // The saved record is not the selected region, so its node is looked up and made current.
        // The change event then moves SelectedRegionID to it, and the reload below shows that
        // record. The iterator finds only nodes already in the tree.
        QTreeWidgetItemIterator it(QZTreeView);
        for (; *it; ++it)
            if (QZTreeView->GetNodeId(*it) == id) {
                QZTreeView->setCurrentItem(*it);
                break;
            }
    }
    // After an add the query still stands on the new region; this returns it to the selected
    // parent, in step with the tree.
    showSelectedRegion();
}

void TClientRegionForm::button_deleteClick()
{
    if (!SelectedRegionNode) {
        qz::ShowWarningMessage(kNeedNode);
        return;
    }
    if (!SelectedRegionNode->parent()) {
        qz::ShowWarningMessage(QStringLiteral("根节点不能删除"));
        return;
    }
    // Subregions are judged by the tree's nodes, members by a count in the database. Both must be
    // absent, or rows would be left pointing to a region that is gone.
    if (SelectedRegionNode->childCount() > 0) {
        qz::ShowWarningMessage(QStringLiteral("请先删除该会员区域的下级会员区域"));
        return;
    }
    if (qz::GetSQLNumber(qz::QZCardDatabase,
                         QStringLiteral("SELECT COUNT(CLIENT_REGION_ID) FROM QZ_CLIENT_TABLE WHERE CLIENT_REGION_ID = ?"),
                         {SelectedRegionID}) > 0) {
        qz::ShowWarningMessage(QStringLiteral("会员资料管理窗口里有该会员区域下的会员资料,不能删除该会员区域"));
        return;
    }
    // Held in a local variable, since a tree change event during the delete would overwrite
    // SelectedRegionNode. The node is removed only once the delete is saved.
    QTreeWidgetItem *node = SelectedRegionNode;
    TQZDForm::button_deleteClick();
    if (Query->SaveDone())
        QZTreeView->DeleteTreeNode(node, false);
}

// ---- Outline print --------------------------------------------------------

void TClientRegionForm::appendLine(const QString &text, const QString &note)
{
    try {
        QyPrint->append();
        // The same value for every line; the printed number comes from the report's detail
        // counter, not from this field.
        QyPrint->setFieldValue(QStringLiteral("ORDER_ID"), 1);
        QyPrint->setFieldValue(QStringLiteral("CLIENT_REGION_NAME"), text);
        QyPrint->setFieldValue(QStringLiteral("NOTE"), note.isEmpty() ? QVariant() : QVariant(note));
        QyPrint->post();
    } catch (const std::exception &) {
        // A line that cannot be posted is left out.
        if (QyPrint->isEditing())
            QyPrint->cancel();
    }
}

// Writes the optional first line, then walks the children depth first, each line followed by its
// own subregions two blanks deeper. The order of the appended rows is the order of the print.
void TClientRegionForm::AppendOutline(const QString &indent, bool numbering, const QString &regionId,
                                      const QString &firstLine, const QString &firstNote)
{
    if (!firstLine.isEmpty())
        appendLine(firstLine, firstNote);
    struct Child {
        QString id, name, note;
    };
    // The children are read completely and the query is released before the recursion, so no
    // result set stays open for each level.
    QList<Child> children;
    {
        auto query = qz::OpenQuery(qz::QZCardDatabase,
                                   QStringLiteral("SELECT CLIENT_REGION_ID,CLIENT_REGION_NAME,NOTE,ORDER_ID FROM "
                                                  "QZ_CLIENT_REGION_TABLE WHERE PRIOR_ID = ?") +
                                       SortOrder,
                                   {regionId});
        while (query->next())
            children.append({query->value(0).toString(), query->value(1).toString(), query->value(2).toString()});
    }
    // The width comes from the number of siblings, so numbers line up within one parent and start
    // again at 1 below the next.
    const int digits = int(QString::number(children.size()).size());
    for (int i = 0; i < children.size(); ++i) {
        const Child &c = children.at(i);
        // A region listed among its own descendants (damaged data) is not walked again.
        if (c.id == regionId)
            continue;
        appendLine(indent + (numbering ? numberPrefix(i + 1, digits) : QString()) + c.name, c.note);
        // Bounds the recursion when regions form a loop through several parents. Starting without
        // indent, calls go on up to an indent of 64, whose lines are still written but not
        // followed further.
        if (indent.size() < 64)
            AppendOutline(indent + QStringLiteral("  "), numbering, c.id);
    }
}

void TClientRegionForm::BuildPrintLines(int option)
{
    // Reopened for each print, so that the outline does not continue the lines of the one before.
    QyPrint->close();
    QyPrint->open();
    const bool numbering = option == 1;
    // For a region below the root, its own name and note come first and its children are indented
    // under it. For the root only the children are listed, without indent.
    if (SelectedRegionNode && SelectedRegionNode->parent()) {
        const QString note = Query->isActive() && !Query->isEmpty()
                                 ? Query->fieldValue(QStringLiteral("NOTE")).toString()
                                 : QString();
        const QString name = Query->isActive() && !Query->isEmpty()
                                 ? Query->fieldValue(QStringLiteral("CLIENT_REGION_NAME")).toString()
                                 : QZTreeView->GetNodeName(SelectedRegionNode);
        AppendOutline(QStringLiteral("  "), numbering, SelectedRegionID, name, note);
    } else {
        AppendOutline(QString(), numbering, members::kRootRegionId);
    }
}

std::unique_ptr<platform::Report> TClientRegionForm::BuildRegionReport(bool withOrder)
{
    auto report = std::make_unique<RegionReport>(withOrder ? QStringLiteral("RepRegionOrder") : QStringLiteral("RepRegion"),
                                                 QyPrint);
    using platform::BandKind;
    using platform::SysTextKind;
    report->title = kReportTitle;
    report->page.paper = platform::PaperKind::A4;
    report->page.orientation = platform::PageOrientation::Portrait;
    report->font = shell::songFont(10);

    platform::ReportBand *header = report->addBand(BandKind::PageHeader, 24);
    header->addLabel(qz::CurrentCompanyName, QRectF(0, 0, 190, 7))->alignment = Qt::AlignCenter;
    auto *title = header->addSysText(SysTextKind::ReportTitle, QRectF(0, 7, 190, 9));
    title->alignment = Qt::AlignCenter;
    title->font = shell::songFont(16);
    header->addSysText(SysTextKind::Date, QRectF(120, 17, 70, 6), QStringLiteral("打印日期:"))->alignment =
        Qt::AlignRight | Qt::AlignVCenter;

    platform::ReportBand *columns = report->addBand(BandKind::ColumnHeader, 7);
    platform::ReportBand *detail = report->addBand(BandKind::Detail, 6.5);
    double left = 0;
    if (withOrder) {
        columns->addLabel(QStringLiteral("序号"), QRectF(1, 0, 14, 7));
        detail->addSysText(SysTextKind::DetailNumber, QRectF(1, 0, 14, 6.5));
        left = 16;
    }
    // The name column gives up the room for the number: with it, it starts at 17 and is 92 wide,
    // without it at 1 and 108 wide. Either way it ends at 109, so the note column stays at 111.
    columns->addLabel(QStringLiteral("会员区域"), QRectF(left + 1, 0, 110 - left - 2, 7));
    detail->addDataText(QStringLiteral("CLIENT_REGION_NAME"), QRectF(left + 1, 0, 110 - left - 2, 6.5));
    columns->addLabel(QStringLiteral("备注"), QRectF(111, 0, 78, 7));
    detail->addDataText(QStringLiteral("NOTE"), QRectF(111, 0, 78, 6.5));
    columns->addShape(platform::ShapeKind::TopAndBottom, QRectF(0, 0, 190, 7));
    // Drawn at the lower edge of the 6.5 high band, it rules off each line from the next.
    detail->addShape(platform::ShapeKind::HorizontalLine, QRectF(0, 6.4, 190, 0.1));

    platform::ReportBand *footer = report->addBand(BandKind::PageFooter, 8);
    footer->addLabel(QStringLiteral("共"), QRectF(70, 1, 8, 6));
    footer->addSysText(SysTextKind::PageCount, QRectF(78, 1, 14, 6))->alignment = Qt::AlignCenter;
    footer->addLabel(QStringLiteral("页"), QRectF(92, 1, 8, 6));
    footer->addSysText(SysTextKind::PageNumber, QRectF(110, 1, 30, 6), QStringLiteral("第:"));

    report->onStartPage = [](platform::Report &r) { r.SetPageRowCount(kRowsPerPage); };
    return report;
}

void TClientRegionForm::button_printClick()
{
    if (!QZTreeView->currentItem())
        return;
    const int option = qz::SelectQueryOption2(QStringLiteral("不打印序号"), QStringLiteral("打印序号"),
                                              QStringLiteral("打印选择窗口"));
    if (option == 0)
        return;
    BuildPrintLines(option);
    const bool withOrder = option == 2;
    if (withOrder && QyPrint->isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("没有数据，不能打印"));
        return;
    }
    std::unique_ptr<platform::Report> report = BuildRegionReport(withOrder);
    report->prepare();
    // The plain pointer is needed further down, after release() has emptied the unique_ptr.
    platform::Report *raw = report.get();
    auto *form = new TPrevForm(this);
    // Closing the preview destroys it and with it the report. Otherwise both would live on,
    // hidden, until this window is destroyed.
    form->setAttribute(Qt::WA_DeleteOnClose);
    ::PrevForm = form;
    // The preview keeps the report; both go together.
    connect(form, &QObject::destroyed, [r = report.release()] { delete r; });
    form->ExcelFields = {{QStringLiteral("CLIENT_REGION_NAME"), {}, QStringLiteral("会员区域")},
                         {QStringLiteral("NOTE"), {}, QStringLiteral("备注")}};
    form->ExcelNumberColumn = withOrder;
    // The cast holds because BuildRegionReport creates a RegionReport. The export reads the same
    // row source as the preview, so it must not outlive the report.
    form->QZExcel->DataSet = &static_cast<RegionReport *>(raw)->rows;
    form->QZExcel->ReportName = kReportTitle;
    form->Button_Excel->setVisible(true);
    form->PrepareReport(raw, 20, 20);
    form->bindReport(raw);
    form->show();
}

/*
 * Runs a report designer window: it loads a print template from a file, a template folder or a
 * database table, edits it in a grid control, and saves, prints or previews it. Menu actions and
 * buttons lead to methods that alter ReportControl1 and then call changed(); typing and border
 * drags are noticed by an event filter. Saving and printing both fetch the template from
 * templateBytes(). m_catalogueTemplate, m_fileTemplate, m_fileName and m_saved record the
 * document's origin and state, so loading and saving must keep them in step. Session values such
 * as PrintFields must be set before the first show, which reads them.
 */
#include "reports/TCreportForm.h"

#include "core/ChoiceDialogs.h"
#include "core/Common.h"
#include "core/TQZQuery.h"
#include "platform/data/Errors.h"
#include "platform/data/Field.h"
#include "platform/data/UpdateSql.h"
#include "platform/ui/DialogPresenter.h"
#include "reports/CellDialogs/TBorderForm.h"
#include "reports/CellDialogs/TColorForm.h"
#include "reports/CellDialogs/TDiagonalForm.h"
#include "reports/CellDialogs/TVSplitForm.h"
#include "reports/CellDialogs/TfrmNewTable.h"
#include "reports/ReportRunTime.h"
#include "reports/TMarginkForm.h"
#include "reports/TReportControl.h"
#include "reports/TSavePrintTableEditForm.h"
#include "reports/TSavePrintTableForm.h"
#include "reports/PlainBox.h"
#include "reports/TemplateCatalogue.h"
#include "reports/TemplateStorage.h"
#include "core/Guarded.h"
#include "ui_TCreportForm.h"

#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextEdit>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace {

// Window title at start and after CloseDocument, when no template is loaded.
const QString kNoDocument = QStringLiteral("[无报表]");
const QString kHint = QStringLiteral("提示信息");

using reports::PlainBox;

void warn(const QString &text) { qz::ShowWarningMessage(text); }

// Returns the dialog's result code. Callers compare it with QDialog::Accepted or with 1, which is
// the same number.
int execDialog(QDialog *dialog) { return platform::DialogPresenter::current().execDialog(dialog); }

// Shows one of the designer's dialogs, filled in by `prepare`; on OK hands
// it to `apply`. True when it was accepted.
template <typename Dialog, typename Apply>
bool acceptDialog(QWidget *owner, Apply apply, const std::function<void(Dialog &)> &prepare = {})
{
    // The dialog lives on the stack and is gone on return, so `apply` has to read its widgets
    // during the call and keep no reference to it.
    Dialog dialog(owner);
    if (prepare)
        prepare(dialog);
    if (execDialog(&dialog) != QDialog::Accepted)
        return false;
    apply(dialog);
    return true;
}

} // namespace

// Builds the window in an order that matters: widgets first, then the catalogue query and the
// runtime, then the format bar, and the signal connections last. Session values are not read here,
// because the caller sets them after construction; FormShow picks them up.
TCreportForm::TCreportForm(QWidget *owner) : QDialog(owner), ui(std::make_unique<Ui::TCreportForm>())
{
    ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setWindowFlag(Qt::WindowMinimizeButtonHint, true);
    setWindowState(Qt::WindowMaximized);
    // These members are shortcuts to widgets that the form owns through Qt's parent tree, so none
    // of them may be deleted separately.
    ReportControl1 = ui->ReportControl1;
    ScrollBox1 = ui->ScrollBox1;
    ListBox1 = ui->ListBox1;
    ListBox2 = ui->ListBox2;
    FontName = ui->FontName;
    FontSize = ui->FontSize;
    DisplayFormatBox = ui->DisplayFormatBox;
    VariableBox = ui->VariableBox;
    // Index -1 means nothing is chosen. ApplyDisplayFormatBox and InsertVariable test for it and
    // do nothing until the user picks an entry.
    DisplayFormatBox->setCurrentIndex(-1);
    VariableBox->setCurrentIndex(-1);
    // The menu's shortcuts act anywhere in the window.
    addActions(ui->FileMenu->actions());
    addActions(ui->TableMenu->actions());

    // This query holds the catalogue row with a template's id and title. The template's own
    // content is read and written separately, under the id taken from that row.
    Query = new TQZQuery(this);
    Query->setObjectName(QStringLiteral("Query"));
    m_update = new platform::UpdateSql(this);
    reports::BindCatalogue(Query, m_update, QStringLiteral("PRINT_ID"));
    Query->SetTableName(reports::kCatalogueTable);
    Query->setSql(QStringLiteral("SELECT  *  FROM  SYS_PRINT_NAME_TABLE WHERE PRINT_ID = :PRINT_ID"));

    m_checks = reports::CatalogueIdChecks();
    Query->SetCheckData(m_checks);
    m_inserts = reports::CatalogueIdInserts();
    Query->SetInsertData(m_inserts);
    // A catalogue row always belongs to the calling slot and kind.
    auto fillSlot = [this](platform::DataSet &ds) {
        // PrintIndex and TemplateKind are read through `this` when the event fires, so values
        // assigned to the form after construction are the ones stored.
        ds.fieldByName(QStringLiteral("PRINT_INDEX"))->setValue(PrintIndex);
        ds.fieldByName(QStringLiteral("PRINT_TYPE"))->setValue(TemplateKind);
    };
    // The slot is filled on insert so a new row has it from the start, and again before posting so
    // that an edited row gets the current values too.
    Query->events().afterInsert = fillSlot;
    Query->events().beforePost = fillSlot;

    // The runtime prints and previews; it works on its own copy of the template, loaded in
    // prepareRun, and has both of its edit switches turned off here.
    ReportRunTime1 = new TReportRunTime(this);
    ReportRunTime1->setObjectName(QStringLiteral("ReportRunTime1"));
    ReportRunTime1->EnableEdit = false;
    ReportRunTime1->EditEpt = false;

    // Format bar: "宋体" when the screen has it, else the second font.
    const QStringList families = QFontDatabase::families();
    FontName->addItems(families);
    // indexOf gives -1 for a missing font. The fallback min(1, size - 1) then yields 1 for two or
    // more families, 0 for a single one and -1, no selection, for an empty list.
    const int song = families.indexOf(QStringLiteral("宋体"));
    FontName->setCurrentIndex(song >= 0 ? song : std::min<int>(1, int(families.size()) - 1));
    FontSize->setCurrentIndex(FontSize->findText(QStringLiteral("9")));
    // A QButtonGroup is exclusive by default, so checking one horizontal button releases the
    // others. The vertical buttons need their own group, or choosing Top would release Left.
    auto *hGroup = new QButtonGroup(this);
    hGroup->addButton(ui->LeftButton);
    hGroup->addButton(ui->CenterButton);
    hGroup->addButton(ui->RightButton);
    auto *vGroup = new QButtonGroup(this);
    vGroup->addButton(ui->TopButton);
    vGroup->addButton(ui->MiddleButton);
    vGroup->addButton(ui->BottomButton);
    ui->LeftButton->setChecked(true);
    ui->MiddleButton->setChecked(true);

    connectCommands();

    setWindowTitle(kNoDocument);
    // The form starts with no document and nothing to save, so closing it right away asks no
    // question.
    m_fileTemplate = false;
    m_saved = true;
    m_zoom = 100;
    const QStringList args = QCoreApplication::arguments();
    // A first command-line argument that names an existing file is opened as a file template;
    // anything else is ignored.
    if (args.size() > 1 && QFileInfo(args.at(1)).isFile()) {
        qz::guarded(this, [&] { LoadFile(args.at(1)); });
    }
    ReportControl1->FitPageToPrinter();
}

TCreportForm::~TCreportForm()
{
    // Deleted by hand although the form is its parent: the StoreTemplateStream callback set in
    // prepareRun captures the form, so the runtime should go while the form's members still exist.
    // Deleting a child also removes it from its parent, so Qt does not delete it twice.
    delete ReportRunTime1;
    ReportRunTime1 = nullptr;
    // A destructor is noexcept by default, so an exception leaving it would end the program. A
    // failure to close the query is therefore swallowed.
    try {
        Query->CloseData();
    } catch (...) {
    }
}

QAction *TCreportForm::action(const char *name) const
{
    // Searches the whole child tree by object name and gives null when no action has that name, so
    // the caller must test the result.
    return findChild<QAction *>(QString::fromLatin1(name));
}

QToolButton *TCreportForm::toolButton(const char *name) const
{
    return findChild<QToolButton *>(QString::fromLatin1(name));
}

// Connects each command to its method, wrapping every handler in qz::guarded. A new command should
// go through onAction, onButton or both, so that it gets the same wrapping.
void TCreportForm::connectCommands()
{
    auto onAction = [this](QAction *a, auto handler) {
        connect(a, &QAction::triggered, this, [this, handler] { qz::guarded(this, handler); });
    };
    auto onButton = [this](QAbstractButton *b, auto handler) {
        connect(b, &QAbstractButton::clicked, this, [this, handler] { qz::guarded(this, handler); });
    };
    // The handler is attached to the action alone and the button merely triggers that action.
    // Menu, shortcut and button thus share one route, and one click runs the handler once.
    auto both = [&](QAction *a, QAbstractButton *b, auto handler) {
        onAction(a, handler);
        if (b)
            connect(b, &QAbstractButton::clicked, a, &QAction::trigger);
    };

    both(ui->FileOpen, ui->OpenButton, [this] { OpenTemplate(); });
    both(ui->FileClose, ui->CloseButton, [this] { CloseDocument(); });
    both(ui->FileSave, ui->SaveButton, [this] { SaveTemplate(); });
    onAction(ui->FileSaveAs, [this] { SaveTemplateAs(); });
    both(ui->PageSetupAction, ui->PageSetupButton, [this] { PageSetup(); });
    both(ui->FileExit, ui->ExitButton, [this] { close(); });
    both(ui->TableNew, ui->NewTableButton, [this] { NewTable(); });
    both(ui->RowInsert, ui->InsertRowButton, [this] { tableCommand(&TReportControl::InsertRow); });
    // The check for a current cell is made here because tableCommand calls its operation
    // unconditionally and then calls changed().
    both(ui->RowAppend, ui->AppendRowButton, [this] {
        if (ReportControl1->CurrentCell)
            tableCommand(&TReportControl::AppendRow);
    });
    both(ui->RowDelete, ui->DeleteRowButton, [this] { tableCommand(&TReportControl::DeleteRows); });
    both(ui->CellInsert, ui->InsertCellButton, [this] { tableCommand(&TReportControl::InsertCell); });
    both(ui->CellAppend, ui->AppendCellButton, [this] { tableCommand(&TReportControl::AppendCell); });
    both(ui->CellDelete, ui->DeleteCellButton, [this] { tableCommand(&TReportControl::DeleteCells); });
    both(ui->CellMerge, ui->MergeButton, [this] { tableCommand(&TReportControl::MergeCells); });
    both(ui->CellVSplit, ui->VSplitButton, [this] { VSplit(); });
    both(ui->CellUnmerge, ui->UnmergeButton, [this] { Unmerge(); });
    both(ui->CellBorders, ui->BorderButton, [this] { Borders(); });
    both(ui->CellDiagonals, ui->DiagonalButton, [this] { Diagonals(); });
    both(ui->CellFont, ui->FontButton, [this] { FontDialog(); });
    both(ui->CellColor, ui->ColorButton, [this] { ColorDialog(); });
    onButton(ui->PrintButton, [this] { PrintTemplate(); });
    onButton(ui->PreviewButton, [this] { PreviewTemplate(); });
    // The cell editor is closed before the zoom changes, since FitZoom hides, rescales and moves
    // the control under it.
    onButton(ui->FitButton, [this] {
        ReportControl1->CloseCellEditor();
        FitZoom();
    });
    onButton(ui->ZoomInButton, [this] { ZoomBy(10); });
    onButton(ui->ZoomOutButton, [this] { ZoomBy(-10); });
    onButton(ui->PictureButton, [this] { LoadPicture(); });
    onButton(ui->ClearPictureButton, [this] { ClearPicture(); });
    onButton(ui->AddFieldButton, [this] { InsertField(false); });
    onButton(ui->AddDetailFieldButton, [this] { InsertField(true); });

    for (QToolButton *b : {ui->BoldButton, ui->ItalicButton, ui->UnderlineButton})
        onButton(b, [this] { ApplyFormatFont(); });
    for (QToolButton *b : {ui->LeftButton, ui->CenterButton, ui->RightButton, ui->TopButton, ui->MiddleButton,
                           ui->BottomButton})
        onButton(b, [this] { ApplyAlignmentButtons(); });
    // QComboBox::activated is emitted for a choice made by the user, not for setCurrentIndex, so
    // filling the format bar from code does not alter any cell.
    connect(FontName, &QComboBox::activated, this, [this] { qz::guarded(this, [this] { ApplyFormatFont(); }); });
    connect(FontSize, &QComboBox::activated, this, [this] { qz::guarded(this, [this] { ApplyFormatFont(); }); });
    // A size typed by hand is applied on Enter or when the field loses focus. lineEdit() is null
    // for a combo box that is not editable, hence the test.
    if (QLineEdit *sizeEdit = FontSize->lineEdit())
        connect(sizeEdit, &QLineEdit::editingFinished, this,
                [this] { qz::guarded(this, [this] { ApplyFormatFont(); }); });
    connect(DisplayFormatBox, &QComboBox::activated, this,
            [this] { qz::guarded(this, [this] { ApplyDisplayFormatBox(); }); });
    connect(VariableBox, &QComboBox::activated, this, [this] { qz::guarded(this, [this] { InsertVariable(); }); });

    // Typing into a cell and dragging row or column borders change the
    // template as much as any command does.
    ReportControl1->installEventFilter(this);
    // The layout is compared with the one recorded at mouse press. A plain click leaves both equal
    // and does not count as a change; a dragged border makes them differ.
    connect(ReportControl1, &TReportControl::mouseUp, this, [this] {
        if (layoutFingerprint() != m_pressFingerprint)
            changed();
    });
}

// Flattens the grid into one list of numbers that can be compared with !=. For each row it adds
// the height and the cell count, then the left edge and width of each cell. A row of height 20
// with two cells of width 50 gives 20, 2, 0, 50, 50, 50; moving their shared border by 10 gives
// 20, 2, 0, 60, 60, 40.
QList<int> TCreportForm::layoutFingerprint() const
{
    QList<int> values;
    for (const TReportLine *row : std::as_const(ReportControl1->Rows)) {
        values << row->DraggedHeight << int(row->Cells.size());
        for (const TReportCell *cell : row->Cells)
            values << cell->Left << cell->Width;
    }
    return values;
}

// Watches the grid control and the text editors that appear inside it. It only observes: every
// event goes on to QDialog::eventFilter, so the editor still receives its keys.
bool TCreportForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ReportControl1) {
        // The fingerprint taken at press time is what the mouseUp handler later compares against.
        if (event->type() == QEvent::MouseButtonPress)
            m_pressFingerprint = layoutFingerprint();
        else if (event->type() == QEvent::ChildPolished)
            if (auto *editor = qobject_cast<QTextEdit *>(static_cast<QChildEvent *>(event)->child()))
                editor->installEventFilter(this);
    } else if (event->type() == QEvent::KeyPress && qobject_cast<QTextEdit *>(watched)) {
        // Keys that produce text count as edits, and so do Backspace, Delete, paste and cut, which
        // are listed because they may carry no text. Arrow keys have empty text and match none of
        // these, so moving the cursor is not a change.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!key->text().isEmpty() || key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete ||
            key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut))
            changed();
    } else if (event->type() == QEvent::InputMethod && qobject_cast<QTextEdit *>(watched)) {
        // Input methods, as used for Chinese, deliver their text here and not as key presses. The
        // commit string stays empty while a word is still being composed, so only accepted text
        // counts.
        if (!static_cast<QInputMethodEvent *>(event)->commitString().isEmpty())
            changed();
    }
    return QDialog::eventFilter(watched, event);
}

// ---- showing, placement and zoom ------------------------------------------------

void TCreportForm::showEvent(QShowEvent *event)
{
    // A window can receive several show events, for instance after being hidden and shown again.
    // m_shown lets the setup run once and also tells resizeEvent that the window is ready for
    // fitting.
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    qz::guarded(this, [this] { FormShow(); });
}

// Takes over the values the caller put into the session fields: it picks the database, fills the
// two field lists and hands the data set links to the runtime. It runs once, so later changes to
// those fields do not reach the lists.
void TCreportForm::FormShow()
{
    // An empty DatabaseName falls back to the program's default database.
    const QString db = DatabaseName.isEmpty() ? qz::QZCardDatabase : DatabaseName;
    Query->setConnectionName(db);
    ReportControl1->SetZoom(m_zoom);
    PlaceEditor();
    ReportRunTime1->PrintFields = PrintFields;
    ListBox1->clear();
    ListBox2->clear();
    for (const qz::TPrintFields &f : std::as_const(PrintFields)) {
        // A field without a caption has nothing to show or insert and is left out. The two flags
        // are tested separately, so a field with both set appears in both lists.
        if (f.Caption.isEmpty())
            continue;
        if (f.MasterFlag)
            ListBox1->addItem(f.Caption);
        if (f.DetailFlag)
            ListBox2->addItem(f.Caption);
    }
    // Old lines are cleared first, then the master link is added before the detail link. A link
    // text X becomes the line SetDataSet(X); and an empty link adds none.
    ReportRunTime1->ClearSetData();
    if (!MasterDataSetLink.isEmpty())
        ReportRunTime1->AddSetDataLine(QStringLiteral("SetDataSet(") + MasterDataSetLink + QStringLiteral(");"));
    if (!DetailDataSetLink.isEmpty())
        ReportRunTime1->AddSetDataLine(QStringLiteral("SetDataSet(") + DetailDataSetLink + QStringLiteral(");"));
}

// Centres the editor in the scroll area, but never closer than 5 pixels to the left or top edge.
// It must run after whatever changes the control's size, such as a zoom or a table command,
// because the scrollable area is sized here too.
void TCreportForm::PlaceEditor()
{
    QWidget *content = ScrollBox1->widget();
    const int boxWidth = ScrollBox1->viewport()->width();
    const int editorWidth = ReportControl1->width();
    const int editorHeight = ReportControl1->height();
    int left = 5;
    // With a viewport 1000 wide, a window 1200 wide and an editor 700 wide, left is (1000 - 700 -
    // 20) / 2 = 140. An editor too wide for the window starts at 5.
    if (editorWidth < width() - 20)
        left = std::max(5, (boxWidth - editorWidth - 20) / 2);
    // A window 900 high with an editor 600 high gives (900 - 600 - 150) / 2 + 5 = 80. When no free
    // height is left, the editor starts at 5 and the user scrolls.
    int top = (height() - editorHeight - 150) / 2 + 5;
    if ((height() - editorHeight - 150) / 2 <= 0)
        top = 5;
    ReportControl1->move(left, top);
    // The content widget covers at least the viewport and otherwise the editor plus a 5 pixel
    // margin; if it were smaller, the far edge of the page could not be scrolled into view.
    if (content)
        content->resize(std::max(boxWidth, left + editorWidth + 5), std::max(ScrollBox1->viewport()->height(),
                                                                             top + editorHeight + 5));
}

// Picks the largest zoom, up to 100, at which the page fits both ways, leaving 160 pixels of
// height and 171 of width for the surrounding bars. A window 800 high and a page 1123 high give
// 100 * 640 / 1123, cut to 56; if the width already fits it stays at 100, and the smaller value,
// 56, is used.
void TCreportForm::FitZoom()
{
    const int pageWidth = ReportControl1->PageWidth();
    const int pageHeight = ReportControl1->PageHeight();
    int byHeight = 100;
    int byWidth = 100;
    if (pageHeight > 0 && height() < pageHeight)
        byHeight = int(100.0 * (height() - 160) / pageHeight);
    if (pageWidth > 0 && width() < pageWidth)
        byWidth = int(100.0 * (width() - 171) / pageWidth);
    // A window smaller than its bars would give no page at all.
    m_zoom = std::max(10, std::min(byHeight, byWidth));
    // The control is hidden while it is rescaled and moved, so the steps in between are not seen.
    ReportControl1->hide();
    ReportControl1->SetZoom(m_zoom);
    PlaceEditor();
    ReportControl1->show();
}

void TCreportForm::ZoomBy(int delta)
{
    // The zoom stays within 10 and 1000 percent: from 15, a step of -10 gives 10 and not 5.
    m_zoom = std::clamp(m_zoom + delta, 10, 1000);
    ReportControl1->SetZoom(m_zoom);
    PlaceEditor();
}

void TCreportForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Sizes that arrive before the first show are not final and are skipped. Afterwards each
    // resize fits the page again, which replaces a zoom the user had set by hand.
    if (m_shown)
        qz::guarded(this, [this] { FitZoom(); });
}

// Brings a newly loaded template to 100 percent. LoadFile does not do this itself, so its callers
// follow a successful load with this call.
void TCreportForm::afterLoad()
{
    m_zoom = 100;
    ReportControl1->SetZoom(100);
    PlaceEditor();
}

void TCreportForm::setFileCaption() { setWindowTitle(m_fileName); }

// ---- loading ------------------------------------------------------------------------

bool TCreportForm::LoadFile(const QString &fileName)
{
    ReportControl1->CloseCellEditor();
    // The state fields are touched only after a successful read, so a failed load leaves the name,
    // origin and caption as they were.
    if (!ReportControl1->ReadTemplateFile(fileName))
        return false;
    m_fileTemplate = true;
    m_fileName = fileName;
    m_catalogueTemplate = false;
    m_saved = true;
    setFileCaption();
    return true;
}

// Loads the template that PrintId names. A template folder takes precedence over the table; the
// table is used only when no folder is set. Every failure returns before the last line, so
// m_catalogueTemplate is set only after a complete load.
void TCreportForm::LoadCatalogueTemplate()
{
    if (!TemplateFolder.isEmpty()) {
        const QString path = reports::templateFilePath(TemplateFolder, PrintId);
        // An empty path means PrintId cannot be turned into a file name, and templateIdRefusal
        // supplies the message for that.
        if (path.isEmpty()) {
            warn(reports::templateIdRefusal(PrintId));
            return;
        }
        if (!QFileInfo(path).isFile()) {
            warn(QStringLiteral("报表模版文件:") + path + QStringLiteral("\r\n") + QStringLiteral("没有找到报表模版文件"));
            return;
        }
        if (!LoadFile(path))
            return;
    } else {
        QByteArray stream;
        if (!reports::readTemplateFromTable(TemplateTable, PrintId, &stream)) {
            warn(QStringLiteral("数据库里没有找到报表模版文件"));
            return;
        }
        // QBuffer works on `stream` through a pointer, so the array has to stay alive and
        // unchanged until ReadTemplate has finished.
        QBuffer buffer(&stream);
        buffer.open(QIODevice::ReadOnly);
        ReportControl1->CloseCellEditor();
        if (!ReportControl1->ReadTemplate(buffer, 0))
            return;
        m_fileTemplate = false;
        m_fileName.clear();
        m_saved = true;
    }
    afterLoad();
    // Set last because LoadFile clears it. With the flag on, SaveTemplate writes back under
    // PrintId instead of to a free file name.
    m_catalogueTemplate = true;
}

void TCreportForm::OpenTemplate()
{
    // Choice 1 opens from the catalogue and choice 2 from a file of the user's own; any other
    // answer leaves the document alone.
    const int choice = qz::SelectQueryOption2(QStringLiteral("打开保存在数据库里的报表模板"),
                                              QStringLiteral("打开保存在其它地方的报表模板"),
                                              QStringLiteral("操作选择窗口"));
    if (choice == 1) {
        if (TemplateTable.isEmpty() && TemplateFolder.isEmpty()) {
            warn(QStringLiteral("没有保存模板的文件或数据表,不能打开报表模板文件"));
            return;
        }
        TSavePrintTableEditForm editor(this);
        // Assigning through the base class copies just the session part, so the dialog works on
        // the same tables, folder and slot as this form.
        static_cast<reports::TemplateSession &>(editor) = *this;
        if (execDialog(&editor) != 1)
            return;
        PrintId = editor.Query->fieldByName(QStringLiteral("PRINT_ID"))->text();
        TemplateTitle = editor.Query->fieldByName(QStringLiteral("PRINT_NAME"))->text();
        LoadCatalogueTemplate();
    } else if (choice == 2) {
        platform::FileRequest request;
        request.owner = this;
        request.caption = QStringLiteral("打开eReport文件");
        request.filter = QStringLiteral("eReport Files (*.Rep);;All Files (*.*)");
        const QString name = platform::DialogPresenter::current().openFileName(request);
        if (name.isEmpty())
            return;
        // completeBaseName drops only the last suffix, so "a.b.Rep" gives the title "a.b".
        TemplateTitle = QFileInfo(name).completeBaseName();
        if (LoadFile(name))
            afterLoad();
    }
}

// ---- saving -----------------------------------------------------------------------------

QByteArray TCreportForm::templateBytes()
{
    // The open cell editor is closed before writing, so the template is not written while a cell
    // is still being edited.
    ReportControl1->CloseCellEditor();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ReportControl1->WriteTemplate(buffer, 0);
    // Writing puts the template at 100 %; the editor keeps showing our zoom.
    ReportControl1->SetZoom(m_zoom);
    return buffer.data();
}

// Writes the template to the folder under the file name made from PrintId. It leaves m_saved and
// m_catalogueTemplate to its callers, unlike writeTemplateRow, which sets both.
bool TCreportForm::writeCatalogueTemplateFile()
{
    const QString path = reports::templateFilePath(TemplateFolder, PrintId);
    if (path.isEmpty()) {
        warn(reports::templateIdRefusal(PrintId));
        return false;
    }
    return writeTemplateFile(path);
}

// Warns the user and returns false when the write fails. The inner call needs its reports::
// prefix, because this method hides the free function of the same name.
bool TCreportForm::writeTemplateFile(const QString &fileName)
{
    const QByteArray bytes = templateBytes();
    // The file is replaced only when the whole template was written.
    if (!reports::writeTemplateFile(fileName, bytes)) {
        warn(QStringLiteral("报表模板保存过程发生错误"));
        return false;
    }
    return true;
}

bool TCreportForm::writeTemplateRow()
{
    if (!reports::writeTemplateToTable(TemplateTable, PrintId, templateBytes())) {
        warn(QStringLiteral("报表模板保存过程发生错误"));
        return false;
    }
    m_saved = true;
    m_catalogueTemplate = true;
    return true;
}

// Saves to where the document came from. A file template with a known name is written in place, a
// document without an origin goes to SaveTemplateAs, and a catalogue template goes to the folder
// or else to the table. Closing the window relies on the result, so a new path must return true
// only when the template was really stored.
bool TCreportForm::SaveTemplate()
{
    if (!m_catalogueTemplate) {
        if (m_fileTemplate && !m_fileName.isEmpty()) {
            if (writeTemplateFile(m_fileName))
                m_saved = true;
            return m_saved;
        }
        return SaveTemplateAs();
    }
    if (PrintId.isEmpty()) {
        warn(QStringLiteral("没有报表模板记录编号,报表模板不能保存"));
        return false;
    }
    if (TemplateFolder.isEmpty() && TemplateTable.isEmpty()) {
        warn(QStringLiteral("没有保存模板文件的路经或数据表,不能保存报表模板文件"));
        return false;
    }
    if (!TemplateFolder.isEmpty()) {
        if (!writeCatalogueTemplateFile())
            return false;
        m_saved = true;
        return true;
    }
    return writeTemplateRow();
}

// Stores the title in the catalogue row and takes the row's id into PrintId. It must succeed
// before the template itself is written, since that id names the file or table record.
bool TCreportForm::saveTitleToCatalogue(const QString &title)
{
    try {
        if (!Query->isActive()) {
            Query->setParam(QStringLiteral("PRINT_ID"), QString());
            Query->OpenData();
        }
        // An empty result gets a new row; a row that is already there is edited.
        if (Query->isEmpty())
            Query->AppendData();
        else
            Query->EditData();
        Query->fieldByName(QStringLiteral("PRINT_NAME"))->setValue(title);
        Query->PostData();
        // A post may fail without throwing, so the outcome is checked as well: a save not done, or
        // a row still in edit mode, is turned into an exception and handled below like any other
        // failure.
        if (!Query->SaveDone() || Query->isEditing())
            throw platform::Abort();
        TemplateTitle = Query->fieldByName(QStringLiteral("PRINT_NAME"))->text();
    } catch (...) {
        // The cancel takes the row out of edit mode. It has its own try block so that a second
        // failure cannot escape before the user is warned.
        try {
            if (Query->isActive() && Query->isEditing())
                Query->CancelData();
        } catch (...) {
        }
        warn(QStringLiteral("报表模板标题保存过程发生错误"));
        return false;
    }
    // Read after the post, when the row holds its final id.
    PrintId = Query->fieldByName(QStringLiteral("PRINT_ID"))->text();
    return true;
}

// Asks for a destination and saves there. Cancelling at any point returns false, which canClose
// takes as a reason to keep the window open.
bool TCreportForm::SaveTemplateAs()
{
    const int choice = qz::SelectQueryOption2(QStringLiteral("将报表模板保存到数据库里"),
                                              QStringLiteral("将报表模板保存到其它地方"),
                                              QStringLiteral("操作选择窗口"));
    if (choice == 1) {
        if (TemplateFolder.isEmpty() && TemplateTable.isEmpty()) {
            warn(QStringLiteral("没有保存模板文件的路经或数据表,不能保存报表模板文件"));
            return false;
        }
        TSavePrintTableForm titleForm(this);
        if (execDialog(&titleForm) != 1) {
            warn(QStringLiteral("报表模板没有保存到数据库里"));
            return false;
        }
        // The title comes first because it provides the PrintId that both ways of writing the
        // template need.
        if (!saveTitleToCatalogue(titleForm.Title()))
            return false;
        if (!TemplateFolder.isEmpty()) {
            if (!writeCatalogueTemplateFile())
                return false;
        } else if (!writeTemplateRow()) {
            return false;
        }
        m_saved = true;
        m_catalogueTemplate = true;
        return true;
    }
    if (choice == 2) {
        platform::FileRequest request;
        request.owner = this;
        request.caption = QStringLiteral("保存eReport文件");
        request.filter = QStringLiteral("eReportfile (*.Rep);;All Files (*.*)");
        request.directory = m_fileTemplate ? m_fileName : QString();
        QString name = platform::DialogPresenter::current().saveFileName(request);
        if (name.isEmpty())
            return false;
        if (QFileInfo(name).suffix().isEmpty())
            name += QStringLiteral(".ept");
        if (!writeTemplateFile(name))
            return false;
        m_saved = true;
        // Reading the file back makes it the current document, with its name, caption and origin
        // flags. The result is true whatever the reload gives, because the template is already on
        // disk.
        if (LoadFile(name))
            afterLoad();
        return true;
    }
    return false;
}

// ---- document commands -----------------------------------------------------------------

void TCreportForm::CloseDocument()
{
    if (PlainBox(this, kHint, QStringLiteral("确实要关闭报表吗？"), QMessageBox::Ok | QMessageBox::Cancel,
                 platform::MessageKind::Question) != QMessageBox::Ok)
        return;
    // A file template with an empty name and no catalogue flag makes the next SaveTemplate ask for
    // a destination instead of writing to the old one.
    m_fileTemplate = true;
    m_fileName.clear();
    // The selection, the current cell and the editor are released before ClearGrid, so none of
    // them still refers to a cell of the old grid.
    ReportControl1->ClearSelection();
    ReportControl1->CurrentCell = nullptr;
    ReportControl1->CloseCellEditor();
    ReportControl1->ClearGrid();
    ReportControl1->FitPageToPrinter();
    setWindowTitle(kNoDocument);
    m_catalogueTemplate = false;
    FitZoom();
}

void TCreportForm::NewTable()
{
    // The grid is created while the dialog still exists, because acceptDialog calls the lambda
    // before it returns.
    if (acceptDialog<TfrmNewTable>(
            this, [this](TfrmNewTable &d) { ReportControl1->CreateGrid(d.ColumnCount(), d.RowCount()); })) {
        changed();
        PlaceEditor();
    }
    m_fileTemplate = true;
    m_catalogueTemplate = false;
}

void TCreportForm::PageSetup()
{
    // FitZoom is handed over as a callback for the page dialog to use. The editor is placed again
    // after a cancel too, but changed() is called only for result 1.
    if (ShowMarginkForm(this, ReportControl1, [this] { FitZoom(); }) == 1)
        changed();
    PlaceEditor();
}

// Shared path for grid operations that take no arguments and return nothing. It calls changed()
// without asking whether the operation altered anything, and places the editor again because the
// grid's size may differ.
void TCreportForm::tableCommand(void (TReportControl::*op)())
{
    (ReportControl1->*op)();
    changed();
    PlaceEditor();
}

// Guards commands that read the current cell: it shows `text` and returns false when there is
// none, and the caller must then stop.
bool TCreportForm::needCurrentCell(const QString &text)
{
    if (ReportControl1->CurrentCell)
        return true;
    PlainBox(this, kHint, text);
    return false;
}

void TCreportForm::Borders()
{
    if (!needCurrentCell(QStringLiteral("请选择单元格!!!")))
        return;
    const TReportCell *cell = ReportControl1->CurrentCell;
    // The dialog starts from the current cell's borders. SpinEdit1 to SpinEdit4 hold the widths in
    // the order left, top, right, bottom, and ApplyBorders takes its arguments in that same order.
    const auto fill = [cell](TBorderForm &d) {
        d.LeftLine->setChecked(cell->LeftBorder);
        d.TopLine->setChecked(cell->TopBorder);
        d.RightLine->setChecked(cell->RightBorder);
        d.BottomLine->setChecked(cell->BottomBorder);
        d.SpinEdit1->setValue(cell->LeftBorderWidth);
        d.SpinEdit2->setValue(cell->TopBorderWidth);
        d.SpinEdit3->setValue(cell->RightBorderWidth);
        d.SpinEdit4->setValue(cell->BottomBorderWidth);
    };
    const auto apply = [this](TBorderForm &d) {
        ReportControl1->ApplyBorders(d.LeftLine->isChecked(), d.TopLine->isChecked(), d.RightLine->isChecked(),
                                     d.BottomLine->isChecked(), d.SpinEdit1->value(), d.SpinEdit2->value(),
                                     d.SpinEdit3->value(), d.SpinEdit4->value());
    };
    if (acceptDialog<TBorderForm>(this, apply, fill))
        changed();
}

void TCreportForm::Diagonals()
{
    // The test for a current cell comes first, so without one the dialog does not open and no
    // message appears.
    if (ReportControl1->CurrentCell &&
        acceptDialog<TDiagonalForm>(this, [this](TDiagonalForm &d) { ReportControl1->ApplyDiagonals(d.DiagonalBits()); }))
        changed();
}

void TCreportForm::FontDialog()
{
    if (!needCurrentCell(QStringLiteral("请选择单元格!!!")))
        return;
    const TLogFont &current = ReportControl1->SelectionFont;
    QFont font(current.FaceName());
    // Turns the height in pixels into points; abs() is needed because a logical font height may be
    // negative. At 96 dpi, -12 gives 12 * 720 / 96 / 10 = 9 points. The division cuts fractions,
    // so -15 gives 11.
    const int size = std::abs(current.Height()) * 720 / qz::screenDpiY() / 10;
    if (size > 0)
        font.setPointSize(size);
    font.setBold(current.Weight() >= 700);
    font.setItalic(current.Italic());
    font.setUnderline(current.Underline());
    font.setStrikeOut(current.StrikeOut());
    // chooseFont puts the choice into `font`; on cancel nothing has been applied yet.
    if (!platform::DialogPresenter::current().chooseFont(font, this))
        return;
    ReportControl1->ApplyFont(TLogFont::fromQFont(font));
    // The platform's font dialog has no colour; the cell keeps its own.
    ReportControl1->ApplyTextColor(ReportControl1->CurrentCell->TextColor);
    changed();
}

void TCreportForm::ColorDialog()
{
    if (needCurrentCell(QStringLiteral("请选择单元格!!!")) &&
        acceptDialog<TColorForm>(this, [this](TColorForm &d) { ReportControl1->ApplyColors(d.TextColor(), d.BackColor()); }))
        changed();
}

void TCreportForm::VSplit()
{
    // Needs a current cell and an accepted dialog; the editor is then placed again, as its width
    // may have changed.
    if (!ReportControl1->CurrentCell ||
        !acceptDialog<TVSplitForm>(this, [this](TVSplitForm &d) { ReportControl1->SplitColumns(d.SplitCount()); }))
        return;
    changed();
    PlaceEditor();
}

void TCreportForm::Unmerge()
{
    ReportControl1->UnmergeCell();
    changed();
    // Gives the selection the font shown in the format bar once the cells are separate; without a
    // current cell this does nothing.
    ApplyFormatFont();
}

// Builds a font from the whole format bar, not just from the control that was used, so pressing
// Bold also applies the name and size on display.
void TCreportForm::ApplyFormatFont()
{
    if (!ReportControl1->CurrentCell)
        return;
    QFont font(FontName->currentText());
    bool ok = false;
    // Text that is not a positive whole number falls back to 9: "12" gives 12, while "abc" and "0"
    // give 9.
    int size = FontSize->currentText().trimmed().toInt(&ok);
    if (!ok || size <= 0)
        size = 9;
    font.setPointSize(size);
    font.setBold(ui->BoldButton->isChecked());
    font.setItalic(ui->ItalicButton->isChecked());
    font.setUnderline(ui->UnderlineButton->isChecked());
    ReportControl1->ApplyFont(TLogFont::fromQFont(font));
    changed();
}

void TCreportForm::ApplyAlignmentButtons()
{
    // Codes run 0, 1, 2 for left, centre, right and for top, middle, bottom; 3 remains when no
    // button of the group is checked. Right with Middle passes (2, 1).
    int h = 3;
    if (ui->RightButton->isChecked())
        h = 2;
    else if (ui->CenterButton->isChecked())
        h = 1;
    else if (ui->LeftButton->isChecked())
        h = 0;
    int v = 3;
    if (ui->BottomButton->isChecked())
        v = 2;
    else if (ui->MiddleButton->isChecked())
        v = 1;
    else if (ui->TopButton->isChecked())
        v = 0;
    ReportControl1->ApplyAlignment(h, v);
    changed();
}

void TCreportForm::ApplyDisplayFormatBox()
{
    if (!ReportControl1->CurrentCell || DisplayFormatBox->currentIndex() < 0)
        return;
    ReportControl1->ApplyDisplayFormat(DisplayFormatBox->currentText());
    changed();
}

// Common end of the field and variable commands. It uses CurrentCell without a test, so callers
// must have checked it.
void TCreportForm::setSelectedText(const QString &text)
{
    ReportControl1->CloseCellEditor();
    ReportControl1->CurrentCell->SetText(text);
    ReportControl1->ApplyText(text);
    changed();
    ApplyFormatFont();
}

// Puts a reference to the chosen field into the selected cells. The brackets tell the two kinds
// apart: the caption Amount becomes [Amount] for a detail field and {Amount} for a master field.
void TCreportForm::InsertField(bool detail)
{
    if (!ReportControl1->CurrentCell) {
        PlainBox(this, kHint, QStringLiteral("请先选择单元格!!!"));
        return;
    }
    QListWidget *list = detail ? ListBox2 : ListBox1;
    QListWidgetItem *item = list->currentItem();
    // In a list widget the current item need not be selected, so both are checked before its
    // caption is used.
    if (!item || !item->isSelected()) {
        warn(QStringLiteral("没有选择数据字段"));
        return;
    }
    // The current cell must also be part of the selection; having a current cell alone is not
    // enough.
    if (!ReportControl1->IsCellSelected(ReportControl1->CurrentCell)) {
        warn(QStringLiteral("请先选择单元格"));
        return;
    }
    const QString caption = item->text();
    setSelectedText(detail ? QStringLiteral("[") + caption + QStringLiteral("]")
                           : QStringLiteral("{") + caption + QStringLiteral("}"));
}

void TCreportForm::InsertVariable()
{
    TReportCell *cell = ReportControl1->CurrentCell;
    if (!cell || !ReportControl1->IsCellSelected(cell) || VariableBox->currentIndex() < 0)
        return;
    // Variables are marked with angle brackets, so an entry Page is stored as <Page>.
    setSelectedText(QStringLiteral("<") + VariableBox->currentText() + QStringLiteral(">"));
}

void TCreportForm::LoadPicture()
{
    if (!ReportControl1->CurrentCell) {
        PlainBox(this, kHint, QStringLiteral("请先选择单元格!!!"));
        return;
    }
    platform::FileRequest request;
    request.owner = this;
    request.filter = QStringLiteral("Bitmaps (*.bmp *.jpg *.jpeg *.ico);;*.bmp (*.bmp);;*.jpg (*.jpg);;"
                                    "*.jpeg (*.jpeg);;*.ico (*.ico)");
    const QString name = platform::DialogPresenter::current().openFileName(request);
    if (name.isEmpty())
        return;
    // changed() is called only if the picture could be loaded.
    if (ReportControl1->LoadCellPicture(ReportControl1->CurrentCell, name))
        changed();
}

void TCreportForm::ClearPicture()
{
    if (!ReportControl1->CurrentCell) {
        PlainBox(this, kHint, QStringLiteral("请先选择单元格!!!"));
        return;
    }
    ReportControl1->ClearCellPicture(ReportControl1->CurrentCell);
    // Hiding and showing the control makes it paint again without the picture.
    ReportControl1->hide();
    ReportControl1->show();
    changed();
}

// ---- print and preview ------------------------------------------------------------------

bool TCreportForm::prepareRun()
{
    // The check covers preview as well as printing, because both start here.
    if (!TReportRunTime::PrinterInstalled()) {
        PlainBox(this, kHint, QStringLiteral("未安装打印机"), QMessageBox::Ok, platform::MessageKind::Warning);
        return false;
    }
    const QByteArray bytes = templateBytes();
    if (!ReportRunTime1->LoadTemplateFromStream(bytes, 0))
        return false;
    // The preview's page setup changes the template being designed.
    ReportRunTime1->StoreTemplateStream = [this](const QByteArray &changed) {
        QBuffer buffer;
        // The data must be set before the buffer is opened, since QBuffer refuses setData while
        // open.
        buffer.setData(changed);
        buffer.open(QIODevice::ReadOnly);
        ReportControl1->CloseCellEditor();
        if (!ReportControl1->ReadTemplate(buffer, 0))
            return false;
        this->changed();
        return true;
    };
    // These values are assigned again for each run, so a title or data set changed since the last
    // one takes effect.
    ReportRunTime1->DefaultDataSet = KeptDataSet;
    ReportRunTime1->SetVariable(QStringLiteral("单位名称"), CompanyName);
    ReportRunTime1->ReportTitle = TemplateTitle;
    return true;
}

void TCreportForm::PrintTemplate()
{
    if (prepareRun())
        ReportRunTime1->PrintReport(true);
}

void TCreportForm::PreviewTemplate()
{
    if (prepareRun())
        ReportRunTime1->ShowPreview(1);
}

// ---- closing ------------------------------------------------------------------------------

bool TCreportForm::canClose()
{
    if (m_saved)
        return true;
    const auto answer = PlainBox(
        this, QStringLiteral("注意"),
        QStringLiteral("保存报表按“是”，不保存报表按“否”，取消本次操作按“取消”"),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, platform::MessageKind::Warning);
    if (answer == QMessageBox::Yes) {
        // Starts as false, so a save that is cut short by an exception counts as not saved and the
        // window stays.
        bool saved = false;
        qz::guarded(this, [&] { saved = SaveTemplate(); });
        return saved;
    }
    return answer == QMessageBox::No;
}

// Reached by Escape and also from QDialog::closeEvent, which calls reject() on a visible dialog.
void TCreportForm::reject()
{
    if (m_closing)
        return;
    // While the question is open, a second reject() returns at once instead of asking again on top
    // of it.
    m_closing = true;
    const bool ok = canClose();
    m_closing = false;
    if (!ok)
        return;
    m_saved = true; // answered: nothing more to ask when the window goes
    // The dialog should close even if the query fails to, so errors are dropped here.
    try {
        Query->CloseData();
    } catch (...) {
    }
    QDialog::reject();
}

// Handles closing by the title bar or by close(). The question has to be settled before the base
// class is called, because ignoring the event is what keeps the window open.
void TCreportForm::closeEvent(QCloseEvent *event)
{
    if (!m_saved) {
        m_closing = true;
        const bool ok = canClose();
        m_closing = false;
        if (!ok) {
            event->ignore();
            return;
        }
        // The base class goes on to call reject(), which asks again unless m_saved is true by
        // then.
        m_saved = true;
    }
    try {
        Query->CloseData();
    } catch (...) {
    }
    QDialog::closeEvent(event);
}

#include "shell/forms/BaseForms.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/UpdateSql.h"
#include "core/Guarded.h"
#include "shell/forms/ScreenFit.h"
#include "shell/options/Options.h"

#include <QCloseEvent>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

[[noreturn]] void stop() { throw platform::Abort(); }

QToolButton *toolButton(QWidget *bar, const char *name, const QString &caption, bool shown)
{
    auto *b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setMinimumSize(49, 51);
    bar->layout()->addWidget(b);
    b->setVisible(shown);
    return b;
}

QPushButton *pushButton(QWidget *panel, const char *name, const QString &caption, bool enabled)
{
    auto *b = new QPushButton(caption, panel);
    b->setObjectName(QString::fromLatin1(name));
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoDefault(false);
    b->setEnabled(enabled);
    panel->layout()->addWidget(b);
    return b;
}

// Runs the handler of a button for a function key: only when the button is
// enabled (and visible, where the form asks for it).
bool pressFor(QWidget *form, QWidget *button, bool needVisible, const std::function<void()> &handler)
{
    if (!button || !button->isEnabled() || (needVisible && !button->isVisibleTo(form)))
        return false;
    qz::guarded(form, handler);
    return true;
}

template <typename F> void onClick(QAbstractButton *b, QWidget *form, F handler)
{
    QObject::connect(b, &QAbstractButton::clicked, form, [form, handler] { qz::guarded(form, handler); });
}

bool emptySet(const platform::DataSet *ds) { return !ds || !ds->isActive() || ds->isEmpty(); }

void configureChild(TQZChild *child)
{
    child->DataBaseName = qz::QZCardDatabase;
    child->Language = qz::DefaultLanguage;
    child->Color = qz::DefaultBrowseColor;
    child->LabelColor = qz::DefaultLabelColor;
    child->EditColor = qz::DefaultEditColor;
    child->ColorOnFocus = qz::DefaultFocusColor;
    child->SqlType = qz::CurrentSqlType;
}

void moveFirstLast(platform::DataSet *ds, bool first, bool warnEmpty)
{
    if (emptySet(ds)) {
        if (warnEmpty)
            qz::ShowWarningMessage(QStringLiteral("没有数据记录"));
        return;
    }
    first ? ds->first() : ds->last();
}

void movePriorNext(platform::DataSet *ds, bool prior, bool warnEmpty)
{
    if (emptySet(ds)) {
        if (warnEmpty)
            qz::ShowWarningMessage(QStringLiteral("没有数据记录"));
        return;
    }
    if (prior) {
        ds->prior();
        if (ds->bof())
            qz::ShowWarningMessage(QStringLiteral("已到第一个纪录"));
    } else {
        ds->next();
        if (ds->eof())
            qz::ShowWarningMessage(QStringLiteral("已到最后一个纪录"));
    }
}

QString monthOf(const QString &date) { return QString(date).remove(QLatin1Char('-')).left(6); }

// Places the window's frame in the middle of its owner's (of the screen's
// available area without a visible owner), as it will be once shown.
void centreOnOwner(QWidget *window)
{
    if (!window->testAttribute(Qt::WA_Resized))
        window->adjustSize();
    const QWidget *owner = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    QRect area;
    if (owner && owner->isVisible())
        area = owner->frameGeometry();
    else if (const QScreen *screen = window->screen())
        area = screen->availableGeometry();
    if (area.isEmpty())
        return;
    const QSize frame = shell::expectedFrameGeometry(window).size();
    window->move(area.center() - QPoint(frame.width() / 2, frame.height() / 2));
}

} // namespace

// ---- TQZBaseForm ------------------------------------------------------------

TQZBaseForm::TQZBaseForm(QWidget *owner) : QDialog(owner)
{
    // Business windows are owned top-level windows with a minimise button.
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint);
    QZChild = new TQZChild(this);
    QZSetForm = new TQZSetForm(this);
    QZChild->OnFormShow = [this] { qz::guarded(this, [this] { FormShow(); }); };
    QZChild->OnCloseQuery = [this](bool &canClose) { FormCloseQuery(canClose); };
}

TQZBaseForm::~TQZBaseForm()
{
    QZChild->FormDestroy();
    if (m_menuSwitched && MainWindowMenu)
        qz::SetMenuEnabledByTag(MainToolBar, MainWindowMenu, true, qz::MenuGroupCounter1, qz::MenuGroupCounter2,
                                false);
}

void TQZBaseForm::Create()
{
    if (m_created)
        return;
    m_created = true;
    qz::guarded(this, [this] { FormCreate(); });
}

void TQZBaseForm::setVisible(bool visible)
{
    if (visible) {
        Create();
        // A dialog's form definition centres it on its owner before its show
        // handler runs, which may move it on from there (to top 50, say).
        if (!isVisible() && windowType() == Qt::Dialog && !testAttribute(Qt::WA_Moved))
            centreOnOwner(this);
    }
    QDialog::setVisible(visible);
}

void TQZBaseForm::FormCreate()
{
    QZSetForm->DataBaseName = qz::QZCardDatabase;
    configureChild(QZChild);
    QZChild->Initialize();
    QZSetForm->SetImeName(qz::CurrentImeName);
    shell::RefreshServerDateTime();
    m_closing = false;
}

void TQZBaseForm::FormShow()
{
    if (MainWindowMenu) {
        qz::SetMenuEnabledByTag(MainToolBar, MainWindowMenu, m_closing, qz::MenuGroupCounter1,
                                qz::MenuGroupCounter2, false);
        m_menuSwitched = true;
    }
    if (!m_fontSet) {
        m_fontSet = true;
        setFont(shell::songFont(9));
    }
}

void TQZBaseForm::FormClose(bool &freeOnClose)
{
    freeOnClose = true;
    m_closing = true;
}

void TQZBaseForm::FormCloseQuery(bool &canClose) { Q_UNUSED(canClose); }

void TQZBaseForm::closeEvent(QCloseEvent *event)
{
    // The close guards ran in the per-window component before this.
    bool freeOnClose = true;
    FormClose(freeOnClose);
    setAttribute(Qt::WA_DeleteOnClose, freeOnClose);
    QDialog::closeEvent(event);
}

void TQZBaseForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Esc closes a modal dialog through its close guards; a list window stays.
        if (isModal())
            close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TQZBaseForm::SetupWindowQuery(TQZQuery *query)
{
    if (!query)
        return;
    query->MonthText = monthOf(qz::ServerDate);
    query->DayText = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    query->UserName = qz::CurrentUserName;
    query->WorkDate = qz::ServerDate;
    query->SetColorOnFocus(qz::DefaultFocusColor);
    query->SetSqlType(qz::CurrentSqlType);
    query->setConnectionName(qz::QZCardDatabase);
}

void TQZBaseForm::SetupWindowDataSource(TQZDataSource *ds)
{
    if (!ds)
        return;
    ds->ActivateDataSource();
    ds->RightAdd = Rights.Add;
    ds->RightEdit = Rights.Add;
    ds->RightDelete = Rights.Add;
    ds->RightPrint = Rights.Print;
    ds->RightCheck = Rights.Verify;
    ds->ApplyRightsToButtons();
    ds->SetEditColor(qz::DefaultEditColor);
    ds->SetBrowseColor(qz::DefaultBrowseColor);
    ds->SetColorOnFocus(qz::DefaultFocusColor);
}

// ---- TQZAppForm -------------------------------------------------------------

TQZAppForm::TQZAppForm(QWidget *owner) : TQZBaseForm(owner)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    CoolBar1 = new QWidget(this);
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    CoolBar1->setMinimumHeight(51);
    auto *coolLayout = new QHBoxLayout(CoolBar1);
    coolLayout->setContentsMargins(0, 0, 0, 0);
    ToolBar1 = new QWidget(CoolBar1);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFocusPolicy(Qt::StrongFocus);
    auto *barLayout = new QHBoxLayout(ToolBar1);
    barLayout->setContentsMargins(2, 0, 2, 0);
    barLayout->setSpacing(0);
    coolLayout->addWidget(ToolBar1);
    coolLayout->addStretch();
    button_add = toolButton(ToolBar1, "button_add", QStringLiteral("增加F5"), true);
    button_edit = toolButton(ToolBar1, "button_edit", QStringLiteral("编辑F6"), true);
    button_delete = toolButton(ToolBar1, "button_delete", QStringLiteral("删除F7"), true);
    button_save = toolButton(ToolBar1, "button_save", QStringLiteral("保存F8"), true);
    button_cancel = toolButton(ToolBar1, "button_cancel", QStringLiteral("取消F9"), true);
    button_find = toolButton(ToolBar1, "button_find", QStringLiteral("查找F10"), true);
    button_First = toolButton(ToolBar1, "button_First", QStringLiteral("头一条"), false);
    button_Prior = toolButton(ToolBar1, "button_Prior", QStringLiteral("前一条 "), false);
    button_next = toolButton(ToolBar1, "button_next", QStringLiteral("下一条"), false);
    button_Last = toolButton(ToolBar1, "button_Last", QStringLiteral("末一条"), false);
    Button_Other = toolButton(ToolBar1, "Button_Other", QStringLiteral("补充"), false);
    button_check = toolButton(ToolBar1, "button_check", QStringLiteral("确认"), true);
    button_print = toolButton(ToolBar1, "button_print", QStringLiteral("打印F11"), true);
    button_close = toolButton(ToolBar1, "button_close", QStringLiteral("关闭F12"), true);
    layout->addWidget(CoolBar1);
    ClientArea = new QWidget(this);
    ClientArea->setObjectName(QStringLiteral("ClientArea"));
    new QVBoxLayout(ClientArea);
    ClientArea->layout()->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ClientArea, 1);

    onClick(button_add, this, [this] { button_addClick(); });
    onClick(button_edit, this, [this] { button_editClick(); });
    onClick(button_delete, this, [this] { button_deleteClick(); });
    onClick(button_save, this, [this] { button_saveClick(); });
    onClick(button_cancel, this, [this] { button_cancelClick(); });
    onClick(button_find, this, [this] { button_findClick(); });
    onClick(button_First, this, [this] { button_FirstClick(); });
    onClick(button_Prior, this, [this] { Button_PriorClick(); });
    onClick(button_next, this, [this] { Button_NextClick(); });
    onClick(button_Last, this, [this] { button_LastClick(); });
    onClick(Button_Other, this, [this] { Button_OtherClick(); });
    onClick(button_check, this, [this] { button_checkClick(); });
    onClick(button_print, this, [this] { button_printClick(); });
    onClick(button_close, this, [this] { button_closeClick(); });
}

void TQZAppForm::FormShow()
{
    TQZBaseForm::FormShow();
    if (CoolBar1->isVisibleTo(this))
        ToolBar1->setFocus();
}

void TQZAppForm::FormClose(bool &freeOnClose)
{
    TQZBaseForm::FormClose(freeOnClose);
    freeOnClose = true;
}

void TQZAppForm::button_saveClick()
{
    Confirmed = false;
    ToolBar1->setFocus();
}

void TQZAppForm::button_checkClick() { Confirmed = true; }

void TQZAppForm::button_closeClick() { close(); }

bool TQZAppForm::FormKeyDown(int key)
{
    switch (key) {
    case Qt::Key_F5: return pressFor(this, button_add, true, [this] { button_addClick(); });
    case Qt::Key_F7: return pressFor(this, button_delete, true, [this] { button_deleteClick(); });
    case Qt::Key_F9: return pressFor(this, button_cancel, true, [this] { button_cancelClick(); });
    case Qt::Key_F8: return pressFor(this, button_save, true, [this] { button_saveClick(); });
    case Qt::Key_F12: return pressFor(this, button_close, true, [this] { button_closeClick(); });
    case Qt::Key_F6: return pressFor(this, button_edit, true, [this] { button_editClick(); });
    case Qt::Key_F10: return pressFor(this, button_find, true, [this] { button_findClick(); });
    case Qt::Key_F11: return pressFor(this, button_print, true, [this] { button_printClick(); });
    default: return false;
    }
}

void TQZAppForm::keyPressEvent(QKeyEvent *event)
{
    if (!FormKeyDown(event->key()))
        TQZBaseForm::keyPressEvent(event);
}

// ---- TQZDForm ---------------------------------------------------------------

TQZDForm::TQZDForm(QWidget *owner) : TQZAppForm(owner)
{
    setMinimumSize(758, 500);
    setMaximumSize(760, 505);
    resize(760, 500);
    button_save->setEnabled(false);
    button_cancel->setEnabled(false);
    button_check->setVisible(false);

    Panel1 = new QFrame(ClientArea);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    new QVBoxLayout(Panel1);
    ClientArea->layout()->addWidget(Panel1);

    Query = new TQZQuery(this);
    Query->setObjectName(QStringLiteral("Query"));
    Query->setCachedUpdates(true);
    Query->setSql(QStringLiteral("SELECT  *  FROM  "));
    UpdateSQL1 = new platform::UpdateSql(this);
    UpdateSQL1->setObjectName(QStringLiteral("UpdateSQL1"));
    Query->setUpdateObject(UpdateSQL1);
    DS = new TQZDataSource(Query, this);
    DS->setObjectName(QStringLiteral("DS"));
    DS->SetActiveColor(true);
    DS->ButtonAdd = button_add;
    DS->ButtonEdit = button_edit;
    DS->ButtonPrint = button_print;
    DS->ButtonCheck = button_check;
    DS->ButtonDelete = button_delete;
    DS->ButtonCancel = button_cancel;
    DS->ButtonSave = button_save;
    DS->ButtonFind = button_find;
    DS->ButtonPrior = button_Prior;
    DS->ButtonNext = button_next;
    DS->ButtonFirst = button_First;
    DS->ButtonLast = button_Last;
    Query->SetQZDS(DS);
}

void TQZDForm::FormCreate()
{
    TQZBaseForm::FormCreate();
    Query->SetStatusEditValue(QStringLiteral("未审核"));
    Query->SetSqlType(qz::CurrentSqlType);
    Query->setConnectionName(qz::QZCardDatabase);
    EditQuery = Query;
    NavDataSet = Query;
}

void TQZDForm::FormShow()
{
    TQZAppForm::FormShow();
    if (!GroupName.isEmpty() && !ProgramName.isEmpty()) {
        QZChild->LoadUserRights(GroupName, ProgramName, Rights, qz::CurrentUserId);
        button_add->setEnabled(Rights.Add);
        button_edit->setEnabled(Rights.Add);
        button_delete->setEnabled(Rights.Add);
        button_print->setEnabled(Rights.Print);
        button_check->setEnabled(Rights.Verify);
    } else {
        Rights.Add = true;
        button_add->setEnabled(true);
        button_edit->setEnabled(true);
        button_delete->setEnabled(true);
    }
    SetupWindowQuery(Query);
    SetupWindowDataSource(DS);
    DS->ApplyStateToControls();
}

void TQZDForm::FormClose(bool &freeOnClose)
{
    TQZAppForm::FormClose(freeOnClose);
    freeOnClose = true;
}

void TQZDForm::button_addClick()
{
    if (!EditQuery || !EditQuery->GetActive())
        stop();
    shell::RefreshServerDateTime();
    EditQuery->AppendData();
    Adding = true;
    Editing = false;
    Confirmed = false;
}

void TQZDForm::button_editClick()
{
    if (!EditQuery || !EditQuery->GetActive())
        stop();
    if (EditQuery->isEmpty())
        return;
    shell::RefreshServerDateTime();
    EditQuery->EditData();
    Adding = false;
    Editing = true;
    Confirmed = false;
}

void TQZDForm::button_deleteClick()
{
    if (!EditQuery || !EditQuery->GetActive())
        stop();
    if (!EditQuery->isEmpty())
        EditQuery->DeleteData();
}

void TQZDForm::button_saveClick()
{
    TQZAppForm::button_saveClick();
    if (!EditQuery || !EditQuery->GetActive())
        stop();
    if (EditQuery->isEditing())
        EditQuery->PostData();
}

void TQZDForm::button_cancelClick()
{
    if (!EditQuery || !EditQuery->GetActive())
        stop();
    EditQuery->CancelData();
}

void TQZDForm::button_checkClick()
{
    if (emptySet(Query))
        return;
    Adding = false;
    Editing = false;
    TQZAppForm::button_checkClick();
}

void TQZDForm::button_FirstClick() { moveFirstLast(NavDataSet, true, true); }
void TQZDForm::button_LastClick() { moveFirstLast(NavDataSet, false, true); }
void TQZDForm::Button_PriorClick() { movePriorNext(NavDataSet, true, true); }
void TQZDForm::Button_NextClick() { movePriorNext(NavDataSet, false, true); }

// ---- TQZBasePopEditShowForm ---------------------------------------------------

TQZBasePopEditShowForm::TQZBasePopEditShowForm(QWidget *owner) : TQZBaseForm(owner)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    new QVBoxLayout(Panel1);
    layout->addWidget(Panel1, 1);
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFocusPolicy(Qt::StrongFocus);
    new QHBoxLayout(Panel2);
    layout->addWidget(Panel2);
    button1_first = pushButton(Panel2, "button1_first", QStringLiteral("首条"), true);
    button1_prior = pushButton(Panel2, "button1_prior", QStringLiteral("前条"), true);
    button1_next = pushButton(Panel2, "button1_next", QStringLiteral("下条"), true);
    button1_last = pushButton(Panel2, "button1_last", QStringLiteral("末条"), true);
    Button_add = pushButton(Panel2, "Button_add", QStringLiteral("增加[F5]"), true);
    button_edit = pushButton(Panel2, "button_edit", QStringLiteral("编辑[F6]"), true);
    button_delete = pushButton(Panel2, "button_delete", QStringLiteral("删除[F7]"), true);
    button_save = pushButton(Panel2, "button_save", QStringLiteral("保存[F8]"), false);
    button_cancel = pushButton(Panel2, "button_cancel", QStringLiteral("取消[F9]"), false);
    Button_Print = pushButton(Panel2, "Button_Print", QStringLiteral("打印[F11]"), true);
    button_Ok = pushButton(Panel2, "button_Ok", QStringLiteral("确定[F3]"), true);
    button_close = pushButton(Panel2, "button_close", QStringLiteral("关闭[F12]"), true);

    DS = new TQZDataSource(this);
    DS->setObjectName(QStringLiteral("DS"));
    DS->SetActiveColor(true);
    DS->Button_Add = Button_add;
    DS->Button_Edit = button_edit;
    DS->Button_Delete = button_delete;
    DS->Button_Find = Button_add;
    DS->Button_Print = Button_Print;
    DS->Button_Save = button_save;
    DS->Button_Cancel = button_cancel;
    DS->Button_Close = button_close;
    DS->Button_Prior = button1_prior;
    DS->Button_Next = button1_next;
    DS->Button_First = button1_first;
    DS->Button_Last = button1_last;

    onClick(Button_add, this, [this] { Button_addClick(); });
    onClick(button_edit, this, [this] { button_editClick(); });
    onClick(button_delete, this, [this] { button_deleteClick(); });
    onClick(button_save, this, [this] { button_saveClick(); });
    onClick(button_cancel, this, [this] { button_cancelClick(); });
    onClick(Button_Print, this, [this] { Button_PrintClick(); });
    onClick(button_Ok, this, [this] { button_OkClick(); });
    onClick(button_close, this, [this] { button_closeClick(); });
    onClick(button1_first, this, [this] { button1_firstClick(); });
    onClick(button1_prior, this, [this] { button1_priorClick(); });
    onClick(button1_next, this, [this] { button1_nextClick(); });
    onClick(button1_last, this, [this] { button1_lastClick(); });
}

void TQZBasePopEditShowForm::FormShow()
{
    TQZBaseForm::FormShow();
    if (!GroupName.isEmpty() && !ProgramName.isEmpty())
        QZChild->LoadUserRights(GroupName, ProgramName, Rights, qz::CurrentUserId);
    Button_add->setEnabled(Rights.Add);
    button_edit->setEnabled(Rights.Add);
    button_delete->setEnabled(Rights.Add);
    Button_Print->setEnabled(Rights.Print);
    DS->setDataSet(EditDataSet.data());
    SetupWindowDataSource(DS);
    DS->ApplyStateToControls();
}

void TQZBasePopEditShowForm::FormClose(bool &freeOnClose) { freeOnClose = false; }

void TQZBasePopEditShowForm::FormCloseQuery(bool &canClose)
{
    if (EditDataSet && EditDataSet->isActive() && EditDataSet->isEditing()) {
        qz::ShowWarningMessage(QStringLiteral("必须先按“保存”或“取消”按钮后才能关闭窗口"));
        canClose = false;
    }
}

void TQZBasePopEditShowForm::FormActivate()
{
    if (EditDataSet && EditDataSet->isActive() && EditDataSet->isEditing() && !button_save->isEnabled())
        EditDataSet->CancelData();
}

bool TQZBasePopEditShowForm::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        qz::guarded(this, [this] { FormActivate(); });
    return TQZBaseForm::event(e);
}

bool TQZBasePopEditShowForm::FormKeyDown(int key)
{
    switch (key) {
    case Qt::Key_F5: return pressFor(this, Button_add, true, [this] { Button_addClick(); });
    case Qt::Key_F7: return pressFor(this, button_delete, true, [this] { button_deleteClick(); });
    case Qt::Key_F9: return pressFor(this, button_cancel, true, [this] { button_cancelClick(); });
    case Qt::Key_F8: return pressFor(this, button_save, true, [this] { button_saveClick(); });
    case Qt::Key_F12: return pressFor(this, button_close, true, [this] { button_closeClick(); });
    case Qt::Key_F6: return pressFor(this, button_edit, true, [this] { button_editClick(); });
    case Qt::Key_F11: return pressFor(this, Button_Print, true, [this] { Button_PrintClick(); });
    case Qt::Key_F3: return pressFor(this, button_Ok, true, [this] { button_OkClick(); });
    default: return false;
    }
}

void TQZBasePopEditShowForm::keyPressEvent(QKeyEvent *event)
{
    if (!FormKeyDown(event->key()))
        TQZBaseForm::keyPressEvent(event);
}

void TQZBasePopEditShowForm::Button_addClick()
{
    if (!EditDataSet || !EditDataSet->GetActive())
        stop();
    shell::RefreshServerDateTime();
    EditDataSet->AppendData();
    Added = true;
}

void TQZBasePopEditShowForm::button_editClick()
{
    if (!EditDataSet || !EditDataSet->GetActive())
        stop();
    if (!EditDataSet->isEmpty()) {
        shell::RefreshServerDateTime();
        EditDataSet->EditData();
    }
}

void TQZBasePopEditShowForm::button_deleteClick()
{
    if (!EditDataSet || !EditDataSet->GetActive())
        stop();
    if (!EditDataSet->isEmpty())
        EditDataSet->DeleteData();
}

void TQZBasePopEditShowForm::button_saveClick()
{
    Panel2->setFocus();
    if (!EditDataSet || !EditDataSet->GetActive())
        stop();
    if (EditDataSet->isEditing())
        EditDataSet->PostData();
}

void TQZBasePopEditShowForm::button_cancelClick()
{
    if (!EditDataSet || !EditDataSet->GetActive())
        stop();
    EditDataSet->CancelData();
}

void TQZBasePopEditShowForm::button_OkClick()
{
    if (emptySet(EditDataSet.data())) {
        qz::ShowWarningMessage(QStringLiteral("必须选择一个记录"));
        return;
    }
    done(QDialog::Accepted);
}

void TQZBasePopEditShowForm::button_closeClick() { close(); }
void TQZBasePopEditShowForm::button1_firstClick() { moveFirstLast(EditDataSet.data(), true, false); }
void TQZBasePopEditShowForm::button1_lastClick() { moveFirstLast(EditDataSet.data(), false, false); }
void TQZBasePopEditShowForm::button1_priorClick() { movePriorNext(EditDataSet.data(), true, false); }
void TQZBasePopEditShowForm::button1_nextClick() { movePriorNext(EditDataSet.data(), false, false); }

// ---- TQZAnalyzeForm -----------------------------------------------------------

TQZAnalyzeForm::TQZAnalyzeForm(QWidget *owner) : TQZBaseForm(owner)
{
    setFixedSize(760, 500);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    CoolBar1 = new QWidget(this);
    CoolBar1->setObjectName(QStringLiteral("CoolBar1"));
    auto *coolLayout = new QHBoxLayout(CoolBar1);
    coolLayout->setContentsMargins(0, 0, 0, 0);
    ToolBar1 = new QWidget(CoolBar1);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    auto *barLayout = new QHBoxLayout(ToolBar1);
    barLayout->setContentsMargins(2, 0, 2, 0);
    barLayout->setSpacing(0);
    coolLayout->addWidget(ToolBar1);
    coolLayout->addStretch();
    Panel1000 = new QWidget(ToolBar1);
    Panel1000->setObjectName(QStringLiteral("Panel1000"));
    Panel1000->setVisible(false);
    Button_New = toolButton(ToolBar1, "Button_New", QStringLiteral("新"), false);
    button_analyze = toolButton(ToolBar1, "button_analyze", QStringLiteral("统计F5"), true);
    button_find = toolButton(ToolBar1, "button_find", QStringLiteral("查找F10"), true);
    button_First = toolButton(ToolBar1, "button_First", QStringLiteral("头一条"), true);
    button_Prior = toolButton(ToolBar1, "button_Prior", QStringLiteral("前一条 "), true);
    button_next = toolButton(ToolBar1, "button_next", QStringLiteral("下一条"), true);
    button_Last = toolButton(ToolBar1, "button_Last", QStringLiteral("末一条"), true);
    button_print = toolButton(ToolBar1, "button_print", QStringLiteral("打印F11"), true);
    button_close = toolButton(ToolBar1, "button_close", QStringLiteral("关闭F12"), true);
    button_Other = toolButton(ToolBar1, "button_Other", QStringLiteral("其他"), false);
    ToolBar1->layout()->addWidget(Panel1000);
    layout->addWidget(CoolBar1);
    ClientArea = new QWidget(this);
    ClientArea->setObjectName(QStringLiteral("ClientArea"));
    new QVBoxLayout(ClientArea);
    layout->addWidget(ClientArea, 1);

    Query = new TQZQuery(this);
    Query->setObjectName(QStringLiteral("Query"));
    DS = new TQZDataSource(Query, this);
    DS->setObjectName(QStringLiteral("DS"));
    Query->SetQZDS(DS);

    onClick(button_analyze, this, [this] { button_analyzeClick(); });
    onClick(button_find, this, [this] { button_findClick(); });
    onClick(button_First, this, [this] { button_FirstClick(); });
    onClick(button_Prior, this, [this] { button_PriorClick(); });
    onClick(button_next, this, [this] { button_nextClick(); });
    onClick(button_Last, this, [this] { button_LastClick(); });
    onClick(button_print, this, [this] { button_printClick(); });
    onClick(button_close, this, [this] { button_closeClick(); });
    onClick(button_Other, this, [this] { button_OtherClick(); });
}

void TQZAnalyzeForm::FormCreate()
{
    TQZBaseForm::FormCreate();
    NavDataSet = Query;
}

void TQZAnalyzeForm::FormShow()
{
    TQZBaseForm::FormShow();
    QZChild->LoadUserRights(GroupName, ProgramName, Rights, qz::CurrentUserId);
    DS->RightPrint = Rights.Print;
    button_print->setEnabled(Rights.Print);
    button_analyze->setEnabled(Rights.Add);
    SetupWindowQuery(Query);
    SetupWindowDataSource(DS);
}

void TQZAnalyzeForm::FormClose(bool &freeOnClose)
{
    TQZBaseForm::FormClose(freeOnClose);
    freeOnClose = true;
}

bool TQZAnalyzeForm::FormKeyDown(int key)
{
    switch (key) {
    case Qt::Key_F5: return pressFor(this, button_analyze, false, [this] { button_analyzeClick(); });
    case Qt::Key_F12: return pressFor(this, button_close, false, [this] { button_closeClick(); });
    case Qt::Key_F10: return pressFor(this, button_find, false, [this] { button_findClick(); });
    case Qt::Key_F11: return pressFor(this, button_print, false, [this] { button_printClick(); });
    default: return false;
    }
}

void TQZAnalyzeForm::keyPressEvent(QKeyEvent *event)
{
    if (!FormKeyDown(event->key()))
        TQZBaseForm::keyPressEvent(event);
}

void TQZAnalyzeForm::button_closeClick() { close(); }
void TQZAnalyzeForm::button_FirstClick() { moveFirstLast(NavDataSet, true, false); }
void TQZAnalyzeForm::button_LastClick() { moveFirstLast(NavDataSet, false, false); }
void TQZAnalyzeForm::button_PriorClick() { movePriorNext(NavDataSet, true, false); }
void TQZAnalyzeForm::button_nextClick() { movePriorNext(NavDataSet, false, false); }

// ---- TQZAppPopForm ------------------------------------------------------------

TQZAppPopForm::TQZAppPopForm(QWidget *owner) : QDialog(owner)
{
    setMinimumSize(553, 360);
    setMaximumWidth(598);
    QZChild = new TQZChild(this);
    QZChild->OnFormShow = [this] { qz::guarded(this, [this] { FormShow(); }); };
    QZChild->OnCloseQuery = [this](bool &canClose) { FormCloseQuery(canClose); };

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    Panel400 = new QWidget(this);
    Panel400->setObjectName(QStringLiteral("Panel400"));
    outer->addWidget(Panel400);
    auto *l400 = new QVBoxLayout(Panel400);
    Panel1 = new QWidget(Panel400);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *l1 = new QVBoxLayout(Panel1);
    l1->setContentsMargins(0, 0, 0, 0);
    Panel3 = new QFrame(Panel1);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    new QHBoxLayout(Panel3);
    Panel1000 = new QFrame(Panel1);
    Panel1000->setObjectName(QStringLiteral("Panel1000"));
    Panel1000->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto *l1000 = new QVBoxLayout(Panel1000);
    l1000->setContentsMargins(0, 0, 0, 0);
    DBGrid = new TQZNDBGrid(Panel1000);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setFont(shell::songFont(9));
    l1000->addWidget(DBGrid);
    l1->addWidget(Panel3);
    l1->addWidget(Panel1000, 1);
    l400->addWidget(Panel1, 1);
    Panel2 = new QWidget(Panel400);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFocusPolicy(Qt::StrongFocus);
    new QHBoxLayout(Panel2);
    l400->addWidget(Panel2);
    button_add = pushButton(Panel2, "button_add", QStringLiteral("新增[F5]"), true);
    button_edit = pushButton(Panel2, "button_edit", QStringLiteral("编辑[F6]"), true);
    button_delete = pushButton(Panel2, "button_delete", QStringLiteral("删除[F7]"), true);
    button_save = pushButton(Panel2, "button_save", QStringLiteral("保存[F8]"), false);
    button_cancel = pushButton(Panel2, "button_cancel", QStringLiteral("取消[F9]"), false);
    button_find = pushButton(Panel2, "button_find", QStringLiteral("查找[F10]"), true);
    Button_Print = pushButton(Panel2, "Button_Print", QStringLiteral("打印[F11]"), true);
    button_Ok = pushButton(Panel2, "button_Ok", QStringLiteral("确定[F3]"), true);
    button_close = pushButton(Panel2, "button_close", QStringLiteral("关闭[F12]"), true);

    Query = new TQZQuery(this);
    Query->setObjectName(QStringLiteral("Query"));
    Query->setCachedUpdates(true);
    UpdateSQL1 = new platform::UpdateSql(this);
    UpdateSQL1->setObjectName(QStringLiteral("UpdateSQL1"));
    Query->setUpdateObject(UpdateSQL1);
    DS = new TQZDataSource(Query, this);
    DS->setObjectName(QStringLiteral("DS"));
    DS->SetActiveColor(true);
    DS->Button_Add = button_add;
    DS->Button_Edit = button_edit;
    DS->Button_Delete = button_delete;
    DS->Button_Save = button_save;
    DS->Button_Cancel = button_cancel;
    DS->Button_Find = button_find;
    DS->Button_Print = Button_Print;
    DS->Button_Close = button_close;
    Query->SetDBNGride(DBGrid);
    Query->SetQZDS(DS);
    DBGrid->setDataSource(DS);

    onClick(button_add, this, [this] { button_addClick(); });
    onClick(button_edit, this, [this] { button_editClick(); });
    onClick(button_delete, this, [this] { button_deleteClick(); });
    onClick(button_save, this, [this] { button_saveClick(); });
    onClick(button_cancel, this, [this] { button_cancelClick(); });
    onClick(button_find, this, [this] { button_findClick(); });
    onClick(Button_Print, this, [this] { Button_PrintClick(); });
    onClick(button_Ok, this, [this] { button_OkClick(); });
    onClick(button_close, this, [this] { button_closeClick(); });
    connect(DBGrid, &QAbstractItemView::doubleClicked, this,
            [this] { qz::guarded(this, [this] { DBGridDblClick(); }); });
}

TQZAppPopForm::~TQZAppPopForm() { QZChild->FormDestroy(); }

void TQZAppPopForm::Create()
{
    if (m_created)
        return;
    m_created = true;
    qz::guarded(this, [this] { FormCreate(); });
}

void TQZAppPopForm::setVisible(bool visible)
{
    if (visible)
        Create();
    QDialog::setVisible(visible);
}

void TQZAppPopForm::FormCreate()
{
    Rights.Add = true;
    configureChild(QZChild);
    QZChild->Initialize();
    TQZSetForm ime(this);
    ime.SetImeName(qz::CurrentImeName);
    if (qz::CurrentSqlType != qz::urSql_Server)
        qz::ServerDate = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

void TQZAppPopForm::FormShow()
{
    if (!GroupName.isEmpty() && !ProgramName.isEmpty())
        QZChild->LoadUserRights(GroupName, ProgramName, Rights, qz::CurrentUserId);
    button_add->setEnabled(Rights.Add);
    button_edit->setEnabled(Rights.Add);
    button_delete->setEnabled(Rights.Add);
    Button_Print->setEnabled(Rights.Print);
    Query->MonthText = monthOf(qz::ServerDate);
    Query->UserName = qz::CurrentUserName;
    Query->WorkDate = qz::ServerDate;
    Query->SetColorOnFocus(qz::DefaultFocusColor);
    Query->SetSqlType(qz::CurrentSqlType);
    DS->ActivateDataSource();
    DS->RightAdd = DS->RightEdit = DS->RightDelete = Rights.Add;
    DS->RightPrint = Rights.Print;
    DS->RightCheck = Rights.Verify;
    DS->ApplyRightsToButtons();
    DS->SetEditColor(qz::DefaultEditColor);
    DS->SetBrowseColor(qz::DefaultBrowseColor);
    DS->SetColorOnFocus(qz::DefaultFocusColor);
    button_add->setEnabled(button_add->isEnabled() && Rights.Add);
    DS->ApplyStateToControls();
    DBGrid->setFocus();
}

void TQZAppPopForm::FormCloseQuery(bool &canClose)
{
    if (Query->isActive() && Query->isEditing()) {
        qz::ShowWarningMessage(QStringLiteral("必须先保存或取消新增的数据或修改后的数据"));
        canClose = false;
    }
}

bool TQZAppPopForm::FormKeyDown(int key)
{
    switch (key) {
    case Qt::Key_F5: return pressFor(this, button_add, true, [this] { button_addClick(); });
    case Qt::Key_F7: return pressFor(this, button_delete, true, [this] { button_deleteClick(); });
    case Qt::Key_F9: return pressFor(this, button_cancel, true, [this] { button_cancelClick(); });
    case Qt::Key_F8: return pressFor(this, button_save, true, [this] { button_saveClick(); });
    case Qt::Key_F12: return pressFor(this, button_close, true, [this] { button_closeClick(); });
    case Qt::Key_F6: return pressFor(this, button_edit, true, [this] { button_editClick(); });
    case Qt::Key_F10: return pressFor(this, button_find, true, [this] { button_findClick(); });
    case Qt::Key_F11: return pressFor(this, Button_Print, true, [this] { Button_PrintClick(); });
    case Qt::Key_F3: return pressFor(this, button_Ok, true, [this] { button_OkClick(); });
    default: return false;
    }
}

void TQZAppPopForm::keyPressEvent(QKeyEvent *event)
{
    if (FormKeyDown(event->key()))
        return;
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TQZAppPopForm::closeEvent(QCloseEvent *event)
{
    // Close action hide: the caller frees the pop-up.
    setAttribute(Qt::WA_DeleteOnClose, false);
    QDialog::closeEvent(event);
}

void TQZAppPopForm::button_addClick()
{
    if (!Query->GetActive())
        stop();
    Query->AppendData();
}

void TQZAppPopForm::button_editClick()
{
    if (emptySet(Query))
        stop();
    Query->EditData();
}

void TQZAppPopForm::button_deleteClick()
{
    if (emptySet(Query))
        stop();
    Query->DeleteData();
}

void TQZAppPopForm::button_saveClick()
{
    Panel2->setFocus();
    if (Query->isActive() && Query->isEditing())
        Query->PostData();
}

void TQZAppPopForm::button_cancelClick() { Query->CancelData(); }

void TQZAppPopForm::button_closeClick()
{
    close();
}

void TQZAppPopForm::button_OkClick()
{
    if (emptySet(Query)) {
        qz::ShowWarningMessage(QStringLiteral("必须选择一个记录"));
        return;
    }
    done(QDialog::Accepted);
}

// ---- TQZPageControl -------------------------------------------------------------

TQZPageControl::TQZPageControl(QWidget *parent) : QTabWidget(parent)
{
    // Until the guard is hooked every change goes through.
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        if (!m_hooked)
            emit pageChanged(index);
    });
}

void TQZPageControl::HookChanging()
{
    if (m_hooked)
        return;
    m_hooked = true;
    tabBar()->setCursor(Qt::PointingHandCursor);
    m_page = currentIndex();
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_reverting)
            return;
        const int from = m_page;
        const int to = index;
        m_reverting = true;
        setCurrentIndex(from); // judge the change from the page being left
        bool allowed = false;
        qz::guarded(this, [&] { allowed = CanChangePage(); });
        if (allowed)
            setCurrentIndex(to);
        m_reverting = false;
        m_page = currentIndex();
        if (m_page != from)
            emit pageChanged(m_page);
    });
}

bool TQZPageControl::CanChangePage()
{
    for (TQZDataSource *ds : {DataSource1.data(), DataSource2.data(), DataSource3.data(), DataSource4.data(),
                              DataSource5.data(), DataSource6.data(), DataSource7.data()}) {
        if (ds && ds->dataSet() && ds->dataSet()->isActive() && ds->dataSet()->isEditing()) {
            qz::ShowWarningMessage(QStringLiteral("必须先保存或取消新增的数据或修改后的数据"));
            return false;
        }
    }
    if (QyMaster && (!QyMaster->isActive() || QyMaster->isEmpty())) {
        if (currentIndex() == 0) {
            qz::ShowWarningMessage(QStringLiteral("没有主档数据记录，不能改变页面"));
            return false;
        }
        return true;
    }
    return OnChanging ? OnChanging() : true;
}

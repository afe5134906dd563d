#include "staff/TSelectDeptForm.h"

#include "ui_TSelectDeptForm.h"

#include "core/Common.h"
#include "core/QZTreeView.h"
#include "core/Guarded.h"

#include <QKeyEvent>
#include <QPushButton>

TSelectDeptForm::TSelectDeptForm(QWidget *owner) : QDialog(owner), ui(std::make_unique<Ui::TSelectDeptForm>())
{
    ui->setupUi(this);
    QZTreeView = ui->QZTreeView;
    Button_ok = ui->Button_ok;
    Button_Close = ui->Button_Close;
    QZTreeView->setDataBaseName(qz::QZCardDatabase);
    setupTreeStatements();
    QZTreeView->OnChange = [this](QTreeWidgetItem *node) { qz::guarded(this, [&] { QZTreeViewChange(node); }); };
    QZTreeView->HookTreeEvents();
    connect(QZTreeView, &QTreeWidget::itemDoubleClicked, this, [this] { QZTreeViewDblClick(); });
    connect(Button_ok, &QPushButton::clicked, this, [this] { qz::guarded(this, [this] { Button_okClick(); }); });
    connect(Button_Close, &QPushButton::clicked, this, [this] { Button_CloseClick(); });
}

TSelectDeptForm::~TSelectDeptForm() = default;

void TSelectDeptForm::setupTreeStatements()
{
    QZTreeView->SetupTree(0, QStringLiteral("SELECT COMPANY_ID,COMPANY_NAME,ORDER_ID FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = "),
                          QStringLiteral(" ORDER BY ORDER_ID"), QStringLiteral("C"), QString(), 0);
    QZTreeView->SetupTree(1, QStringLiteral("SELECT Count(COMPANY_ID) FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = "),
                          QString(), QStringLiteral("C"), QString(), 0);
}

void TSelectDeptForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    qz::guarded(this, [this] { FormShow(); });
}

void TSelectDeptForm::FormShow()
{
    // The last pick was the root (or nothing changed): the tree stays.
    if (DeptID == RootID && QZTreeView->rootNode())
        return;
    DeptID = RootID;
    DeptName = RootName;
    QZTreeView->ClearTree();
    QZTreeView->RootId = RootID;
    QZTreeView->RootName = RootName;
    QZTreeView->BuildTree();
    if (QTreeWidgetItem *first = QZTreeView->topLevelItem(0))
        QZTreeView->setCurrentItem(first);
}

void TSelectDeptForm::QZTreeViewChange(QTreeWidgetItem *node)
{
    if (node && !qz::TQZTreeView::isPlaceholder(node)) {
        DeptID = QZTreeView->GetNodeId(node);
        DeptName = QZTreeView->GetNodeName(node);
    } else {
        DeptID = RootID;
        DeptName = RootName;
    }
}

void TSelectDeptForm::QZTreeViewDblClick()
{
    Button_ok->click();
}

void TSelectDeptForm::keyPressEvent(QKeyEvent *event)
{
    // Esc presses "确定", not "关闭".
    if (event->key() == Qt::Key_Escape) {
        Button_ok->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TSelectDeptForm::Button_okClick()
{
    QTreeWidgetItem *node = QZTreeView->currentItem();
    if (!node || qz::TQZTreeView::isPlaceholder(node)) {
        qz::ShowWarningMessage(QStringLiteral("必须选择一个部门节点"));
        return;
    }
    accept();
}

void TSelectDeptForm::Button_CloseClick()
{
    reject();
}

/*
 * Lets the user choose one node of the member region tree, whose children are read from the
 * database by parent id. The constructor hands the tree its statements and callbacks, and the
 * first showing builds it. From then on selectNode keeps RegionID and RegionName equal to the
 * current node, while expanding decides how deep the tree asks for further children.
 */
#include "shell/pickers/TSelectClientRegionForm.h"

#include "core/Common.h"
#include "core/QZTreeView.h"
#include "core/Guarded.h"
#include "ui_TSelectClientRegionForm.h"

#include <QPushButton>

namespace {
// Ends at the equals sign: the parent's id has to follow, and for this statement kTail after it.
const QString kChildren =
    QStringLiteral("SELECT CLIENT_REGION_ID,CLIENT_REGION_NAME,ORDER_ID FROM QZ_CLIENT_REGION_TABLE WHERE PRIOR_ID = ");
const QString kCount = QStringLiteral("SELECT Count(CLIENT_REGION_ID) FROM QZ_CLIENT_REGION_TABLE WHERE PRIOR_ID = ");
const QString kTail = QStringLiteral(" ORDER BY ORDER_ID");

// Counts the ancestors: a top-level node gives 0, its child 1, and null also gives 0.
int levelOf(const QTreeWidgetItem *node)
{
    int level = 0;
    for (const QTreeWidgetItem *p = node ? node->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}
} // namespace

TSelectClientRegionForm::TSelectClientRegionForm(QWidget *parent)
    : TQZOkDialog(parent), ui(std::make_unique<Ui::TSelectClientRegionForm>())
{
    ui->setupUi(this);
    QZTreeView = ui->QZTreeView;
    SetUpButtons(ui->Button_ok, ui->Button_Close);

    QZTreeView->setDataBaseName(qz::QZCardDatabase);
    QZTreeView->RootId = QStringLiteral("G001");
    QZTreeView->RootName = QStringLiteral("会员区域");
    QZTreeView->SetupTree(0, kChildren, kTail, QStringLiteral("C"), QString(), 0);
    QZTreeView->SetupTree(1, kCount, QString(), QStringLiteral("C"), QString(), 0);
    QZTreeView->OnExpanding = [this](QTreeWidgetItem *node) { expanding(node); };
    QZTreeView->OnChange = [this](QTreeWidgetItem *node) { selectNode(node); };
    QZTreeView->HookTreeEvents();

    connect(QZTreeView, &QTreeWidget::itemDoubleClicked, this, [this] { Button_okClick(); });
}

TSelectClientRegionForm::~TSelectClientRegionForm() = default;

void TSelectClientRegionForm::expanding(QTreeWidgetItem *node)
{
    // Children of level-4 nodes are read without asking whether they have
    // children of their own, so the tree ends five levels below the root.
    const bool last = levelOf(node) >= 4;
    QZTreeView->SetupTree(1, last ? QString() : kCount, QString(), QStringLiteral("C"), QString(), 0);
}

void TSelectClientRegionForm::selectNode(QTreeWidgetItem *node)
{
    // With no current node both results become empty and do not fall back to the root values they
    // start with.
    if (!node) {
        RegionID.clear();
        RegionName.clear();
        return;
    }
    RegionID = QZTreeView->GetNodeId(node);
    RegionName = QZTreeView->GetNodeName(node);
}

void TSelectClientRegionForm::LoadRegionTree()
{
    qz::guarded(this, [this] {
        if (QZTreeView->topLevelItemCount() == 0) {
            // The last expanding call may have left statement 1 empty, so the count is put back
            // before a build.
            QZTreeView->SetupTree(1, kCount, QString(), QStringLiteral("C"), QString(), 0);
            QZTreeView->BuildTree();
            if (QZTreeView->topLevelItemCount() > 0)
                QZTreeView->setCurrentItem(QZTreeView->topLevelItem(0));
        }
    });
}

void TSelectClientRegionForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    LoadRegionTree();
}

void TSelectClientRegionForm::Button_okClick()
{
    // A top-level node has no parent, so the root itself is refused with the warning; a double
    // click takes the same path.
    QTreeWidgetItem *node = QZTreeView->currentItem();
    if (node && node->parent()) {
        done(QDialog::Accepted);
        return;
    }
    qz::ShowWarningMessage(QStringLiteral("必须选择一个会员区域节点"));
}

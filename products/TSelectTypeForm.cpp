/*
 * Lets the user pick one type from a tree. Selection changes write the node into TypeID and
 * TypeName, and OK writes the current node once more before accepting, so the caller reads the
 * node that was current at OK. The root and an empty selection get a warning and the window stays
 * open.
 */
#include "products/TSelectTypeForm.h"

#include "core/Common.h"
#include "core/QZTreeView.h"
#include "products/CatalogueRules.h"
#include "core/Guarded.h"
#include "ui_TSelectTypeForm.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QScreen>

// Kind is kept as a reference, so the descriptor passed in must outlive the window.
TSelectTypeForm::TSelectTypeForm(const products::ItemKind &kind, QWidget *parent)
    : TOkOnEscapeDialog(parent), Kind(kind), ui(std::make_unique<Ui::TSelectTypeForm>())
{
    ui->setupUi(this);
    setObjectName(kind.typePickerClass.mid(1));
    setWindowTitle(kind.typePickerCaption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    QZTreeView = ui->QZTreeView;
    Button_ok = ui->Button_ok;
    Button_Close = ui->Button_Close;
    QZTreeView->setHeaderHidden(true);
    QZTreeView->setSelectColor(Qt::black);
    TypeID = products::RootTypeId;
    TypeName = kind.rootCaption;

    products::SetupTypeTree(kind, QZTreeView);
    QZTreeView->OnChange = [this](QTreeWidgetItem *node) { QZTreeViewChange(node); };
    connect(Button_ok, &QPushButton::clicked, this, [this] { Button_okClick(); });
    connect(Button_Close, &QPushButton::clicked, this, [this] { Button_CloseClick(); });
    connect(QZTreeView, &QTreeWidget::itemDoubleClicked, this, [this] { Button_okClick(); });

    // The first selection after creation reaches no change handler.
    QZTreeView->setSetColorFlag(true);
    qz::guarded(this, [this] { products::BuildTypeTree(QZTreeView); });
    // Centring subtracts the window's middle from the middle of the free screen area: with 1920 x
    // 1040 at 0,0 and a 300 x 400 window, (959,519) - (149,199) gives (810,320).
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

TSelectTypeForm::~TSelectTypeForm() = default;

void TSelectTypeForm::QZTreeViewChange(QTreeWidgetItem *node)
{
    if (!node) {
        TypeID.clear();
        TypeName.clear();
        return;
    }
    TypeID = QZTreeView->GetNodeId(node);
    TypeName = QZTreeView->GetNodeName(node);
    // The root overrides what was just read, so it reports the fixed id and caption.
    if (!node->parent()) {
        TypeID = products::RootTypeId;
        TypeName = Kind.rootCaption;
    }
}

void TSelectTypeForm::Button_okClick()
{
    QTreeWidgetItem *node = QZTreeView->currentItem();
    if (node && node->parent()) {
        // The current node is the choice, whatever the change hook saw.
        QZTreeViewChange(node);
        done(QDialog::Accepted);
        return;
    }
    qz::ShowWarningMessage(Kind.chooseTypeNode);
}

// Goes through cancel because a plain reject would press OK, as Esc does.
void TSelectTypeForm::Button_CloseClick() { cancel(); }


TSelectEndproductTypeForm::TSelectEndproductTypeForm(QWidget *parent)
    : TSelectTypeForm(products::productKind(), parent)
{
}

TSelectAdjunctTypeForm::TSelectAdjunctTypeForm(QWidget *parent) : TSelectTypeForm(products::adjunctKind(), parent) {}

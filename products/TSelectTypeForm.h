#pragma once
// The type picker of an item kind: a small modal window over the kind's type
// tree. The caller creates it once, shows it modally as often as it needs
// (tree, expanded nodes and selection persist) and, after OK, reads TypeID
// and TypeName. The root cannot be chosen; Esc presses "确定".
//
//   TSelectEndproductTypeForm picker;          // "产品类别选择窗口"
//   if (platform::DialogPresenter::current().execDialog(&picker) == QDialog::Accepted)
//       use(picker.TypeID, picker.TypeName);

#include "products/ItemKind.h"

#include "products/TOkOnEscapeDialog.h"

#include <memory>

namespace Ui {
class TSelectTypeForm;
}
class QPushButton;
class QTreeWidgetItem;
namespace qz {
class TQZTreeView;
}

class TSelectTypeForm : public TOkOnEscapeDialog {
    Q_OBJECT
public:
    TSelectTypeForm(const products::ItemKind &kind, QWidget *parent = nullptr);
    ~TSelectTypeForm() override;

    const products::ItemKind &Kind;
    qz::TQZTreeView *QZTreeView;
    QPushButton *Button_ok;
    QPushButton *Button_Close;

    // The selected node; "G001" and the root caption before any choice.
    QString TypeID;
    QString TypeName;

    void Button_okClick();
    void Button_CloseClick();

protected:
    void pressOk() override { Button_okClick(); }

private:
    void QZTreeViewChange(QTreeWidgetItem *node);
    std::unique_ptr<Ui::TSelectTypeForm> ui;
};

class TSelectEndproductTypeForm : public TSelectTypeForm {
    Q_OBJECT
public:
    explicit TSelectEndproductTypeForm(QWidget *parent = nullptr);
};

class TSelectAdjunctTypeForm : public TSelectTypeForm {
    Q_OBJECT
public:
    explicit TSelectAdjunctTypeForm(QWidget *parent = nullptr);
};

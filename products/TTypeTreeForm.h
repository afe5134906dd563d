#pragma once
// The type tree editor of an item kind: the type tree on the left, the
// record of the selected type on the right. Adds a type under the selected
// node (at most four levels), edits or deletes the selected type (not while
// it has sub-types, items or sales), and prints the tree as an indented
// list with or without outline numbers.
//
// TEndproductTypeForm ("产品类别资料录入编辑窗口") and TAdjunctTypeForm
// ("配件类别资料录入编辑窗口") are this window for one kind each.

#include "core/Descriptors.h"
#include "products/ItemKind.h"
#include "shell/forms/BaseForms.h"

#include <memory>

class QTreeWidgetItem;
class QFrame;
namespace products {
class RowsReport;
}
namespace Ui {
class TTypeTreeForm;
}
namespace platform {
class Query;
class Report;
}
namespace qz {
class TQZTreeView;
class TQZDBEdit;
}

class TTypeTreeForm : public TQZDForm {
    Q_OBJECT
public:
    TTypeTreeForm(const products::ItemKind &kind, QWidget *owner = nullptr);
    ~TTypeTreeForm() override;

    const products::ItemKind &Kind;
    qz::TQZTreeView *QZTreeView;
    QFrame *Panel4;
    qz::TQZDBEdit *QZDBEdit1, *QZDBEdit2, *QZDBEdit3;
    platform::Query *QyPrint;
    platform::UpdateSql *UpPrint;

    // The selected node and its type id ("G001" for the root).
    QTreeWidgetItem *SelectedNode = nullptr;
    QString SelectedId = products::RootTypeId;

    void FormCreate() override;
    void FormShow() override;
    void FormActivate();
    void button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_saveClick() override;
    void button_printClick() override;
    void QZTreeViewChange(QTreeWidgetItem *node);
    void DSStateChange();

    // Fills QyPrint with the subtree of `parentId` in depth-first order,
    // each level indented by two spaces and, with `numbering`, numbered
    // among its siblings. With an own name that row comes first.
    void FillTypePrintList(const QString &prefix, bool numbering, const QString &parentId,
                           const QString &ownName = {}, const QString &ownNote = {});
    // The banded list report over QyPrint (`numbered`: the "序号" column).
    std::unique_ptr<products::RowsReport> BuildTypeReport(bool numbered);

protected:
    bool event(QEvent *event) override;

private:
    void loadSelectedRecord();
    void appendPrintRow(const QString &name, const QString &note);
    void previewReport(bool numbered);

    std::unique_ptr<Ui::TTypeTreeForm> m_ui;
    qz::TFieldsDataArrayPtr m_fields;
    qz::TCheckDataArrayPtr m_checks;
    qz::TInsertDataArrayPtr m_inserts;
    qz::TEditDataArrayPtr m_edits;
};

class TEndproductTypeForm : public TTypeTreeForm {
    Q_OBJECT
public:
    explicit TEndproductTypeForm(QWidget *owner = nullptr);
};

class TAdjunctTypeForm : public TTypeTreeForm {
    Q_OBJECT
public:
    explicit TAdjunctTypeForm(QWidget *owner = nullptr);
};

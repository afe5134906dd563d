#pragma once
// The catalogue window of an item kind: the type tree on the left, the items
// of the selected type and all its sub-types in the grid (footers, stock
// values at cost and at sale price), adding and editing in the item edit
// dialog, moving an item to another type, finding within the selected
// subtree, the item list report, and the links to the item's pictures,
// documents, stock-ins and in/out ledger. TEndProductForm and TAdjunctForm
// are this window for one kind each.

#include "core/Descriptors.h"
#include "core/OwnedPicker.h"
#include "products/ItemTypeList.h"
#include "shell/forms/BaseForms.h"

#include <QStringList>

#include <memory>

class QPushButton;
class QTreeWidgetItem;
class TQZ3DLabel;
class TQZNDBGrid;
class TSelectTypeForm;
class TSelectEmployeeForm;
namespace products {
class RowsReport;
}
namespace Ui {
class TItemCatalogueForm;
}
namespace platform {
class Query;
class Report;
}
namespace qz {
class TQZTreeView;
class TFindFormDialog;
}

class TItemCatalogueForm : public TQZDForm, public products::ItemTypeList {
    Q_OBJECT
public:
    TItemCatalogueForm(const products::ItemKind &kind, QWidget *owner = nullptr);
    ~TItemCatalogueForm() override;

    QWidget *Panel3;
    TQZNDBGrid *DBGrid1;
    TQZ3DLabel *QZ3DLabel1;
    QPushButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4;
    qz::TFindFormDialog *FindFormDialog;
    platform::Query *QyType; // the type names of the lookup column

    QString FindCondition;
    qz::OwnedPicker<TSelectTypeForm> TypePicker;         // created on first need
    qz::OwnedPicker<TSelectEmployeeForm> EmployeePicker; // created on first need

    void FormCreate() override;
    void FormShow() override;
    void FormActivate();
    void FormClose(bool &freeOnClose) override;
    void button_addClick() override;
    void button_deleteClick() override;
    void button_editClick() override;
    void button_findClick() override;
    void button_printClick() override;
    void Button_OtherClick() override; // "移动"
    void DBGrid1DblClick();
    void QZTreeViewChange(QTreeWidgetItem *node);
    void DSStateChange();
    void SpeedButton1Click(); // stock-ins
    void SpeedButton2Click(); // documents
    void SpeedButton3Click(); // pictures
    void SpeedButton4Click(); // in/out ledger

    void LoadList() override;
    // The item list report over Query and the three totals it prints.
    std::unique_ptr<products::RowsReport> BuildItemReport();
    double TotalStock = 0, TotalCost = 0, TotalSell = 0;

protected:
    bool event(QEvent *event) override;

private:
    void openEditDialog(bool forAdd, bool forEdit);
    // Opens the documents or pictures of the current item.
    void openAttachments(bool picture);
    TSelectTypeForm *typePicker();
    bool hasItem() const;
    void computeTotals();
    void previewReport();

    std::unique_ptr<Ui::TItemCatalogueForm> m_ui;
    QStringList m_pendingFiles; // files of the attachment rows of the delete in progress
    qz::TFieldsDataArrayPtr m_fields;
    qz::TCheckDataArrayPtr m_checks;
    qz::TInsertDataArrayPtr m_inserts;
    qz::TEditDataArrayPtr m_edits;
    bool m_busy = false;
};

class TEndProductForm : public TItemCatalogueForm {
    Q_OBJECT
public:
    explicit TEndProductForm(QWidget *owner = nullptr);
};

class TAdjunctForm : public TItemCatalogueForm {
    Q_OBJECT
public:
    explicit TAdjunctForm(QWidget *owner = nullptr);
};

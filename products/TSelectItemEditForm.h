#pragma once
// The item picker of an item kind: the type tree on the left, the items of
// the selected type and all its sub-types in the grid, edit boxes for the
// current item above it. Users with the add right may add, edit and delete
// items here, with the catalogue's generated values and checks. After OK
// the chosen item is the current row of Query.
//
//   auto *picker = new TSelectEndproductEditForm(qApp->activeWindow());  // kept by the caller
//   if (platform::DialogPresenter::current().execDialog(picker) == QDialog::Accepted)
//       name = picker->Query->fieldByName("ENDPRODUCT_NAME")->text();

#include "core/Descriptors.h"
#include "products/ItemTypeList.h"
#include "shell/forms/BaseForms.h"

#include <QStringList>

#include <memory>

class QLabel;
class QTreeWidgetItem;
namespace Ui {
class TSelectItemEditForm;
}
namespace platform {
class Query;
}
namespace qz {
class TQZTreeView;
class TQZDBEdit;
class TQZDBComboEdit;
class TFindSimpleFormDialog;
}

class TSelectItemEditForm : public TQZAppPopForm, public products::ItemTypeList {
    Q_OBJECT
public:
    TSelectItemEditForm(const products::ItemKind &kind, QWidget *owner = nullptr);
    ~TSelectItemEditForm() override;

    QWidget *Panel4;
    qz::TQZDBEdit *QZDBEdit2, *QZDBEdit3, *QZDBEdit11;
    qz::TQZDBComboEdit *QZDBComboEdit11; // sale price; its button shows the cost price
    qz::TQZDBComboEdit *QZDBComboEdit12; // warranty (accessories)
    QLabel *StoreLabel;
    qz::TFindSimpleFormDialog *FindSimpleFormDialog;
    platform::Query *QyType; // the type names of the lookup column


    void FormCreate() override;
    void FormShow() override;
    void button_addClick() override;
    void button_deleteClick() override;
    void button_findClick() override;
    void button_OkClick() override;
    void DBGridDblClick() override;
    void QZTreeViewChange(QTreeWidgetItem *node);
    void QZDBComboEdit11ButtonClick();
    void QZDBComboEdit12ButtonClick();
    void DSStateChange();

    void LoadList() override;
    // Reads the kept list again on the same statement and returns to the
    // row it was on, so that the rows show today's values (the stock after
    // a verified sale) while the list stays what it was.
    void RefreshShownRows();

protected:
    // Every showing, not only the first, reads the rights and loads the list.
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TSelectItemEditForm> m_ui;
    QStringList m_pendingFiles; // files of the attachment rows of the delete in progress
    bool m_shownBefore = false;
    bool m_stockLocked = false;
    qz::TFieldsDataArrayPtr m_fields;
    qz::TCheckDataArrayPtr m_checks;
    qz::TInsertDataArrayPtr m_inserts;
    qz::TEditDataArrayPtr m_edits;
    QString m_findBase;
    QString m_sortTail;
};

class TSelectEndproductEditForm : public TSelectItemEditForm {
    Q_OBJECT
public:
    explicit TSelectEndproductEditForm(QWidget *owner = nullptr);
};

class TSelectAdjunctEditForm : public TSelectItemEditForm {
    Q_OBJECT
public:
    explicit TSelectAdjunctEditForm(QWidget *owner = nullptr);
};

#pragma once
// The stock-in list window: the lines of the type chosen in the type tree
// (with its descendant types) under a find condition and a sort order; lines
// are added and edited in the edit dialog, verified here (which moves the
// item's stock), printed, and the item card of a line is opened.

#include "core/OwnedPicker.h"
#include "products/StockIn.h"
#include "shell/forms/BaseForms.h"

#include <memory>

namespace Ui {
class TIntoEndproductForm;
}
class QLabel;
class QPushButton;
class QTreeWidgetItem;
class TSelectEmployeeForm;
class TSelectItemEditForm;
class TSelectTypeForm;
namespace platform {
class Query;
}
namespace qz {
class TFindFormDialog;
class TQZTreeView;
}

class TIntoItemForm : public TQZDForm {
    Q_OBJECT
public:
    TIntoItemForm(const products::StockInKind &kind, QWidget *owner = nullptr);
    ~TIntoItemForm() override;

    qz::TQZTreeView *QZTreeView;
    QLabel *QZ3DLabel1;
    TQZNDBGrid *DBGrid1;
    QPushButton *SpeedButton3;
    platform::UpdateSql *UpStatus;
    platform::Query *QyType; // QyEndProductType / QyAdjunctType
    qz::TFindFormDialog *FindFormDialog;

    const products::StockInKind &kind() const { return m_kind; }
    QString findCondition() const { return m_findCondition; }
    QString orderBy() const { return m_orderBy; }
    QString typeId() const { return m_typeId; }
    TSelectEmployeeForm *employeePicker() const { return m_employeePicker.made(); }
    TSelectTypeForm *typePicker() const { return m_typePicker.made(); }
    TSelectItemEditForm *itemPicker() const { return m_itemPicker.made(); }

    void FormCreate() override;
    void FormShow() override;
    void FormClose(bool &freeOnClose) override;
    void FormActivate();
    void button_addClick() override;
    void button_editClick() override;
    void button_findClick() override;
    void button_checkClick() override;
    void button_printClick() override;
    void DBGrid1DblClick();
    void SpeedButton3Click();
    void QZTreeViewChange(QTreeWidgetItem *node);
    // Loads the lines of the chosen type; `afterFind` loads also when the type
    // is the one loaded.
    void LoadList(bool afterFind = false);

protected:
    bool event(QEvent *event) override;

private:
    void createPickers();
    void openEditDialog(bool add);
    void applyFind();

    const products::StockInKind &m_kind;
    std::unique_ptr<Ui::TIntoEndproductForm> m_ui;
    qz::TFieldsDataArrayPtr m_fields;
    qz::OwnedPicker<TSelectEmployeeForm> m_employeePicker;
    qz::OwnedPicker<TSelectTypeForm> m_typePicker;
    qz::OwnedPicker<TSelectItemEditForm> m_itemPicker;
    QString m_typeId = QStringLiteral("G001");
    QString m_typeName;
    QString m_loadedTypeId;
    QString m_findCondition;
    QString m_findText = QStringLiteral("查找条件：");
    QString m_orderBy;
    bool m_holdLoading = true;
};

class TIntoEndproductForm : public TIntoItemForm {
    Q_OBJECT
public:
    explicit TIntoEndproductForm(QWidget *owner = nullptr);
};

class TIntoAdjunctForm : public TIntoItemForm {
    Q_OBJECT
public:
    explicit TIntoAdjunctForm(QWidget *owner = nullptr);
};

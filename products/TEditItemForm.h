#pragma once
// The item edit dialog: shows and edits one row of the catalogue window's
// own data set (it owns no query), with the type path of the row in its
// header, a button that changes the row's type through the type picker,
// and the cost-price button inside the sale-price box for users with the
// manage right. TEditEndProductForm and TEditAdjunctForm are this dialog for
// one kind each.

#include "products/ItemKind.h"
#include "shell/forms/BaseForms.h"

#include <memory>

class QLabel;
class TQZ3DLabel;
class TSelectTypeForm;
class TSelectEndproductTypeForm;
class TSelectAdjunctTypeForm;
namespace Ui {
class TEditItemForm;
}
namespace qz {
class TQZDBEdit;
class TQZDBComboEdit;
}

class TEditItemForm : public TQZBasePopEditShowForm {
    Q_OBJECT
public:
    TEditItemForm(const products::ItemKind &kind, QWidget *owner = nullptr);
    ~TEditItemForm() override;

    const products::ItemKind &Kind;
    // The opener's type picker (shared, not owned).
    TSelectTypeForm *TypePicker = nullptr;
    bool OpenedForAdd = false;
    bool OpenedForEdit = false;

    TQZ3DLabel *Label24;
    qz::TQZDBEdit *QZDBEdit3, *QZDBEdit11, *QZDBEdit6;
    qz::TQZDBComboEdit *QZDBComboEdit11, *QZDBComboEdit12;

    void FormCreate() override;
    void FormShow() override;
    void Button_addClick() override;
    void button_cancelClick() override;
    void button_deleteClick() override;
    void button1_firstClick() override;
    void button1_priorClick() override;
    void button1_nextClick() override;
    void button1_lastClick() override;
    void Button_PrintClick() override; // the type button
    void QZDBComboEdit11ButtonClick();
    void QZDBComboEdit12ButtonClick();
    void QZDBComboEdit12Select(bool &keepFocus);
    void DSStateChange();
    // The header: the type path of the current row (empty without a type).
    void ShowTypePath();

private:
    void layoutCostButton();
    std::unique_ptr<Ui::TEditItemForm> m_ui;
};

class TEditEndProductForm : public TEditItemForm {
    Q_OBJECT
public:
    explicit TEditEndProductForm(QWidget *owner = nullptr);
    TSelectEndproductTypeForm *EndproductTypePicker = nullptr;
    void FormShow() override;
};

class TEditAdjunctForm : public TEditItemForm {
    Q_OBJECT
public:
    explicit TEditAdjunctForm(QWidget *owner = nullptr);
    TSelectAdjunctTypeForm *AdjunctTypePicker = nullptr;
    void FormShow() override;
};

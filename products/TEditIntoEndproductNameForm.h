#pragma once
// The dialog in which one stock-in line of the list window is entered,
// edited, deleted, browsed and verified. It owns no data set: it works on
// the list window's query and current row, so every change shows in the
// list at once.

#include "products/StockIn.h"
#include "shell/forms/BaseForms.h"

#include <memory>

namespace Ui {
class TEditIntoEndproductNameForm;
}
class QLabel;
class TSelectEmployeeForm;
class TSelectItemEditForm;
class TSelectTypeForm;
namespace platform {
class Query;
}
namespace qz {
class TQZDBComboEdit;
class TQZDBEdit;
}

class TEditIntoItemNameForm : public TQZBasePopEditShowForm {
    Q_OBJECT
public:
    TEditIntoItemNameForm(const products::StockInKind &kind, QWidget *owner = nullptr);
    ~TEditIntoItemNameForm() override;

    // Set by the list window (EditDataSet and Rights are the base's).
    TSelectEmployeeForm *EmployeePicker = nullptr;
    TSelectTypeForm *TypePicker = nullptr;
    TSelectItemEditForm *ItemPicker = nullptr;
    platform::Query *TypeLookup = nullptr; // the list's type names
    QString TypeID;                        // the type node chosen in the list
    QString TypeName;
    platform::UpdateSql *UpStatus = nullptr;
    platform::UpdateSql *FullRowSql = nullptr;
    bool StartWithAdd = false;

    qz::TQZDBComboEdit *QZDBComboEdit8, *QZDBComboEdit9, *QZDBComboEdit4, *QZDBComboEdit11, *QZDBComboEdit12;
    qz::TQZDBEdit *QZDBEdit3, *QZDBEdit10, *QZDBEdit6, *QZDBEdit15;
    QLabel *Panel3;
    bool PriceFocused = false;
    bool MoneyFocused = false;
    const products::StockInKind &kind() const { return m_kind; }

    void FormShow() override;
    void Button_addClick() override;
    void button_deleteClick() override;
    void button_cancelClick() override;
    void button_OkClick() override;
    void button1_firstClick() override;
    void button1_priorClick() override;
    void button1_nextClick() override;
    void button1_lastClick() override;
    void DSStateChange();
    void RefreshStatusPanel();
    void QZDBComboEdit8ButtonClick();
    void QZDBComboEdit8Select(bool &keepFocus);
    void QZDBComboEdit9ButtonClick();
    void QZDBComboEdit4ButtonClick();
    void QZDBComboEdit11ButtonClick();
    void QZDBComboEdit12ButtonClick();
    void NumberChange();
    void PriceChange();
    void MoneyChange();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool editing() const;
    void setType(const QString &id);

    const products::StockInKind &m_kind;
    std::unique_ptr<Ui::TEditIntoEndproductNameForm> m_ui;
};

class TEditIntoEndproductNameForm : public TEditIntoItemNameForm {
    Q_OBJECT
public:
    explicit TEditIntoEndproductNameForm(QWidget *owner = nullptr);
};

class TEditIntoAdjunctNameForm : public TEditIntoItemNameForm {
    Q_OBJECT
public:
    explicit TEditIntoAdjunctNameForm(QWidget *owner = nullptr);
};

#pragma once
// The stock-in lines of the one item under the catalogue window's cursor:
// add, edit and delete lines, verify them (the new stock is computed from the
// stored stock and written into the catalogue window's current row through
// its own query, so its grid shows it at once), step the catalogue to
// another item, find and print.

#include "products/TStockInLinesForm.h"

#include <QPointer>

#include <memory>

namespace Ui {
class TShowIntoEndProductForm;
}
class QLabel;
class QPushButton;
class TSelectEmployeeForm;
namespace qz {
class TFindFormDialog;
class TQZDBComboEdit;
class TQZDBEdit;
}

class TShowIntoItemForm : public TStockInLinesForm {
    Q_OBJECT
public:
    TShowIntoItemForm(const products::StockInKind &kind, QWidget *owner = nullptr);
    ~TShowIntoItemForm() override;

    // Set by the opener.
    TSelectEmployeeForm *EmployeePicker = nullptr; // shared, not owned
    QPointer<TQZQuery> CatalogueQuery;             // its current row is the item

    QLabel *Label10, *Label11;
    qz::TQZDBComboEdit *QZDBComboEdit1, *QZDBComboEdit12;
    qz::TQZDBEdit *QZDBEdit1, *QZDBEdit2, *QZDBEdit3, *QZDBEdit4, *QZDBEdit18;
    // Whether the quantity box and the amount box hold the focus.
    bool NumberFocused = false;
    bool MoneyFocused = false;
    QString findCondition() const { return m_findCondition; }

    void FormCreate() override;
    void FormShow() override;
    void button_findClick() override;
    void Button_PrintClick() override;
    void button_OkClick() override;
    void QueryAfterInsert();
    void QZDBEdit2Change();
    void QZDBEdit3Change();
    void QZDBEdit4Change();
    void QZDBComboEdit1ButtonClick();
    void QZDBComboEdit1Select(bool &keepFocus);
    void QZDBComboEdit12ButtonClick();
    void LoadList();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    platform::DataSet *steppedRows() const override;
    void afterStep() override;

private:
    void showHeader();
    void loadIfItemChanged();
    bool stockStep(bool add);
    QString itemName() const;

    std::unique_ptr<Ui::TShowIntoEndProductForm> m_ui;
    QString m_findCondition;
};

class TShowIntoEndProductForm : public TShowIntoItemForm {
    Q_OBJECT
public:
    explicit TShowIntoEndProductForm(QWidget *owner = nullptr);
};

class TShowIntoAdjunctForm : public TShowIntoItemForm {
    Q_OBJECT
public:
    explicit TShowIntoAdjunctForm(QWidget *owner = nullptr);
};

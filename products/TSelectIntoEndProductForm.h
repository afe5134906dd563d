#pragma once
// The stock-in lines behind the current row of a stock-in totals window: the
// lines of exactly that type (type sums) or of that item name (name sums),
// under the totals window's find condition until this window's own find
// replaces it. Its navigation buttons move the totals window's row and the
// list follows. Read-only: the edit keys of the base list do not act here.

#include "products/TStockInLinesForm.h"

#include <memory>

namespace Ui {
class TSelectIntoEndProductForm;
}
class QLabel;
class QPushButton;
namespace qz {
class TFindFormDialog;
class TQZDBComboEdit;
class TQZDBEdit;
}

class TSelectIntoItemForm : public TStockInLinesForm {
    Q_OBJECT
public:
    TSelectIntoItemForm(const products::StockInKind &kind, QWidget *owner = nullptr);
    ~TSelectIntoItemForm() override;

    // Handed over by the totals window before showing.
    QString FindCondition;
    platform::DataSet *SumDataSet = nullptr;
    bool ByType = true;

    QLabel *Label1;
    QString currentSql() const;

    void FormShow() override;
    void button_findClick() override;
    // Reads the lines of the summary row; `always` also when they are shown already.
    void ReadLines(bool always);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    platform::DataSet *steppedRows() const override;
    void afterStep() override;

private:
    std::unique_ptr<Ui::TSelectIntoEndProductForm> m_ui;
};

class TSelectIntoEndProductForm : public TSelectIntoItemForm {
    Q_OBJECT
public:
    explicit TSelectIntoEndProductForm(QWidget *owner = nullptr);
};

class TSelectIntoAdjunctForm : public TSelectIntoItemForm {
    Q_OBJECT
public:
    explicit TSelectIntoAdjunctForm(QWidget *owner = nullptr);
};

#pragma once
// The stock-in lines behind the current row of a stock-in totals window: the
// lines of exactly that type (type sums) or of that item name (name sums),
// under the totals window's find condition until this window's own find
// replaces it. Its navigation buttons move the totals window's row and the
// list follows. Read-only: the edit keys of the base list do not act here.

#include "products/StockIn.h"
#include "shell/forms/BaseForms.h"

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

class TSelectIntoItemForm : public TQZAppPopForm {
    Q_OBJECT
public:
    TSelectIntoItemForm(const products::StockInKind &kind, QWidget *owner = nullptr);
    ~TSelectIntoItemForm() override;

    // Handed over by the totals window before showing.
    QString FindCondition;
    platform::DataSet *SumDataSet = nullptr;
    bool ByType = true;

    qz::TFindFormDialog *FindFormDialog;
    QLabel *Label1;
    QPushButton *button1_first, *button1_prior, *button1_next, *button1_last;
    const products::StockInKind &kind() const { return m_kind; }
    QString currentSql() const;

    void FormCreate() override;
    void FormShow() override;
    void button_findClick() override;
    void button1_firstClick();
    void button1_priorClick();
    void button1_nextClick();
    void button1_lastClick();
    // Reads the lines of the summary row; `always` also when they are shown already.
    void ReadLines(bool always);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void stepTotal(products::RecordStep step);

    const products::StockInKind &m_kind;
    std::unique_ptr<Ui::TSelectIntoEndProductForm> m_ui;
    qz::TFieldsDataArrayPtr m_fields;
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

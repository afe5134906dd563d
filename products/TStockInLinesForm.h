#pragma once
// What the stock-in lines of one item and the lines behind a total share:
// the fixed window over the kind's lines ("产品入库资料管理窗口"), their
// full-row statements and columns, the find dialog over them, the lines not
// yet verified in green, and the four buttons that step the rows of the
// window it follows (the lines of the new row are read after a step).

#include "products/StockIn.h"
#include "shell/forms/BaseForms.h"

class QPushButton;
namespace qz {
class TFindFormDialog;
}

class TStockInLinesForm : public TQZAppPopForm {
    Q_OBJECT
public:
    // `name` is the window's object name and its grid layout's key.
    TStockInLinesForm(const products::StockInKind &kind, const QString &name, products::StockInList list,
                      QWidget *owner = nullptr);
    ~TStockInLinesForm() override;

    qz::TFindFormDialog *FindFormDialog;
    QPushButton *button1_first = nullptr, *button1_prior = nullptr, *button1_next = nullptr,
                *button1_last = nullptr;
    const products::StockInKind &kind() const { return m_kind; }

    // The lines' status and columns, the grid and its layout, the find.
    void FormCreate() override;
    void button1_firstClick();
    void button1_priorClick();
    void button1_nextClick();
    void button1_lastClick();

protected:
    // The rows the buttons step, and what follows a step.
    virtual platform::DataSet *steppedRows() const = 0;
    virtual void afterStep() = 0;
    // Connects the four buttons, once the window has set them from its page.
    void connectStepButtons();

    const products::StockInKind &m_kind;
    const products::StockInList m_list;
    qz::TFieldsDataArrayPtr m_fields;

private:
    void step(products::RecordStep step);
};

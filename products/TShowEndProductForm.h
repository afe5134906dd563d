#pragma once
// The read-only catalogue card of the item that the current stock-in line
// names, under the full path of the line's type. Its navigation buttons
// step through the stock-in list and the card follows.

#include "products/StockIn.h"
#include "shell/forms/BaseForms.h"

#include <QPointer>

#include <memory>

namespace Ui {
class TShowEndProductForm;
}
class QLabel;
namespace qz {
class TQZDBComboEdit;
class TQZDBEdit;
}

class TShowItemCardForm : public TQZBasePopEditShowForm {
    Q_OBJECT
public:
    TShowItemCardForm(const products::StockInKind &kind, QWidget *owner = nullptr);
    ~TShowItemCardForm() override;

    // The stock-in list's query; the only field the list window sets.
    QPointer<TQZQuery> LinesQuery;

    TQZQuery *QyMaster;
    QLabel *QZ3DLabel1;
    qz::TQZDBEdit *QZDBEdit1, *QZDBEdit2, *QZDBEdit3;
    qz::TQZDBComboEdit *QZDBComboEdit1; // the sale price; its button only with the manage right
    const products::StockInKind &kind() const { return m_kind; }

    void FormCreate() override;
    void FormShow() override;
    void button1_firstClick() override;
    void button1_priorClick() override;
    void button1_nextClick() override;
    void button1_lastClick() override;
    void DSStateChange();
    // Shows the catalogue row of the list's current line.
    void LoadCard();

private:
    const products::StockInKind &m_kind;
    std::unique_ptr<Ui::TShowEndProductForm> m_ui;
};

class TShowEndProductForm : public TShowItemCardForm {
    Q_OBJECT
public:
    explicit TShowEndProductForm(QWidget *owner = nullptr);
};

class TShowAdjunctForm : public TShowItemCardForm {
    Q_OBJECT
public:
    explicit TShowAdjunctForm(QWidget *owner = nullptr);
};

#pragma once
// What came in and went out for one item: its verified stock-in lines
// ("入库记录") and its verified sales ("销售记录"), built in memory in a data
// set of the ledger shape (never written), with column totals and the
// difference of the in and out numbers in the status panel.

#include "products/StockIn.h"
#include "shell/forms/BaseForms.h"

#include <memory>

namespace Ui {
class TShowIntoOutEndproductFindForm;
}
class QLabel;
namespace qz {
class TFindFormDialog;
class TQZThread;
}

class TShowIntoOutItemFindForm : public TQZAppPopForm {
    Q_OBJECT
public:
    TShowIntoOutItemFindForm(const products::StockInKind &kind, QWidget *owner = nullptr);
    ~TShowIntoOutItemFindForm() override;

    // Handed over by the opening window: the item condition (as SetItem
    // builds it), the label text and the rights.
    QString ItemCondition;
    // Sets the item condition on the kind's name column (the name bound as a
    // quoted literal) and the label "产品名称:" + name.
    void SetItem(const QString &itemName);

    QLabel *Label1;
    QLabel *PanelShow;
    qz::TFindFormDialog *FindFormDialog;
    qz::TQZThread *QZThread1;
    QString dateCondition() const { return m_dateCondition; }
    const products::StockInKind &kind() const { return m_kind; }

    void FormCreate() override;
    void FormShow() override;
    void button_findClick() override;
    void Button_PrintClick() override;
    void BuildInOutLedger();

    // The condition with its first three "BILL_DATE" replaced by `column`.
    static QString replaceDateColumn(const QString &condition, const QString &column);

private:
    const products::StockInKind &m_kind;
    std::unique_ptr<Ui::TShowIntoOutEndproductFindForm> m_ui;
    qz::TFieldsDataArrayPtr m_fields;
    QString m_dateCondition;
    QString m_prefix; // ENDPRODUCT_ / ADJUNCT_
};

class TShowIntoOutEndproductFindForm : public TShowIntoOutItemFindForm {
    Q_OBJECT
public:
    explicit TShowIntoOutEndproductFindForm(QWidget *owner = nullptr);
};

class TShowIntoOutAdjunctFindForm : public TShowIntoOutItemFindForm {
    Q_OBJECT
public:
    explicit TShowIntoOutAdjunctFindForm(QWidget *owner = nullptr);
};

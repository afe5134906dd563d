#pragma once
// "产品成本价格输入、编辑、显示窗口": shows one cost price and lets the user
// change it only when the caller's record is being added or edited. The
// caller hands the price in as text and takes it back after OK:
//
//   TCostPriceForm form;
//   form.PriceText = query->fieldByName("COST_PRICE")->text();
//   form.Editable = query->isEditing();
//   if (platform::DialogPresenter::current().execDialog(&form) == QDialog::Accepted && query->isEditing())
//       query->fieldByName("COST_PRICE")->setText(form.PriceText);
//
// "确定" is also the cancel button: Esc presses it. Only the title bar's
// close button returns cancel.

#include "products/TOkOnEscapeDialog.h"

#include <memory>

namespace Ui {
class TCostPriceForm;
}
class QPushButton;
class TQZQuery;
namespace qz {
class TQZEdit;
}

class TCostPriceForm : public TOkOnEscapeDialog {
    Q_OBJECT
public:
    explicit TCostPriceForm(QWidget *parent = nullptr);
    ~TCostPriceForm() override;

    QString PriceText;
    bool Editable = false;

    qz::TQZEdit *QZEdit1;
    QPushButton *Button_ok;

    void FormShow();
    void Button_okClick();

    // The caller's sequence over a record query: `emptyMessage` on an
    // empty data set; else shows the price of `column` and, after OK while
    // the query is still adding or editing, writes it back. `caption`
    // replaces the design caption when not empty.
    static void ShowFor(TQZQuery *query, const QString &column, const QString &emptyMessage,
                        const QString &caption = {});

protected:
    void showEvent(QShowEvent *event) override;
    void pressOk() override { Button_okClick(); }

private:
    std::unique_ptr<Ui::TCostPriceForm> ui;
};

#pragma once
// "会员礼品资料录入编辑窗口": the gift catalogue editor. A list of the gifts
// (name, unit price, stock count, the stock value "价值金额" calculated as
// price × stock, note, audit columns) with the edits of the current gift;
// add, edit, delete, save and cancel are the base form's. The name is unique
// ("已有该名称的礼品,礼品名称重复"). F10 finds, F11 prints the catalogue
// report RepGiftName through the print preview.

#include "core/Descriptors.h"
#include "records/KindWindow.h"
#include "records/ListReport.h"
#include "shell/forms/BaseForms.h"

#include <memory>

class TQZNDBGrid;
namespace qz {
class TFindFormDialog;
class TQZDBEdit;
}
namespace Ui {
class TGiftNameForm;
}

class TGiftNameForm : public TQZDForm {
    Q_OBJECT
public:
    explicit TGiftNameForm(QWidget *owner = nullptr);
    ~TGiftNameForm() override;

    TQZNDBGrid *DBGrid1;
    qz::TQZDBEdit *QZDBEditName, *QZDBEditPrice, *QZDBEditStore, *QZDBEditNote;
    qz::TFindFormDialog *FindDialog;

    void FormCreate() override;
    void FormShow() override;
    void button_findClick() override;
    void button_printClick() override;

    // The catalogue report over the window's query; the totals of the
    // stock count and the stock value are summed while it is prepared.
    std::unique_ptr<records::ListReport> BuildReport();
    // Prepares RepGiftName once for its page count, then previews it with
    // the Excel export. Returns the page count.
    int PreviewReport();
    double StockTotal() const { return m_stockTotal; }
    double ValueTotal() const { return m_valueTotal; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    std::unique_ptr<Ui::TGiftNameForm> m_ui;
    records::KindArrays m_arrays;
    double m_stockTotal = 0;
    double m_valueTotal = 0;
};

#pragma once
// Asks for the number of rows and columns of a new table grid. Both edits
// take only digits, backspace and Enter as typed keys (pasted text is not
// filtered); OK is refused with a message while either is not a whole
// number of at least 1.

#include "reports/CellDialogs/TCellDialog.h"

class QLineEdit;
class QPushButton;
namespace Ui {
class TfrmNewTable;
}

class TfrmNewTable : public TCellDialog {
    Q_OBJECT
public:
    explicit TfrmNewTable(QWidget *parent = nullptr);
    ~TfrmNewTable() override;

    QLineEdit *Edit1 = nullptr; // rows, starts at "10"
    QLineEdit *Edit2 = nullptr; // columns, starts at "6"

    // The whole numbers of the edits; a text that is none raises
    // platform::ConversionError.
    int RowCount() const;
    int ColumnCount() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void confirm();

    Ui::TfrmNewTable *ui;
};

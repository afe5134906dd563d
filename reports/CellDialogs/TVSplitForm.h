#pragma once
// How many columns the selected cell is split into (2 to 50).

#include <QDialog>

class QPushButton;
class QSpinBox;
namespace Ui {
class TVSplitForm;
}

class TVSplitForm : public QDialog {
    Q_OBJECT
public:
    explicit TVSplitForm(QWidget *parent = nullptr);
    ~TVSplitForm() override;

    QSpinBox *VSplitCount = nullptr; // starts at 2
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;

    int SplitCount() const;

private:
    Ui::TVSplitForm *ui;
};

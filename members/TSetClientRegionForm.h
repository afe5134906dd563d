#pragma once
// "会员区域编辑窗口": the name and order number of one region, for the region
// commands of the member list. The caller fills both edits, shows the
// dialog modally and reads them back when it ends with OK.

#include <QDialog>
#include <memory>

namespace Ui {
class TSetClientRegionForm;
}
class QPushButton;
namespace qz {
class TQZEdit;
}

class TSetClientRegionForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetClientRegionForm(QWidget *owner = nullptr);
    ~TSetClientRegionForm() override;

    qz::TQZEdit *EditRegionName;
    qz::TQZEdit *EditOrderId;
    QPushButton *Button_ok;    // "保存", also Esc
    QPushButton *Button_Close; // "关闭"

    void Button_okClick();

protected:
    void showEvent(QShowEvent *event) override;
    void reject() override;

private:
    std::unique_ptr<Ui::TSetClientRegionForm> ui;
};

#pragma once
// The numbering and feature switches window ("编号方式设置窗口"): which record
// numbers the system fills in, whether the automatic backup is offered at
// start-up, and whether sales carry accessory lines and stock-in of
// products and accessories is managed. Every close ("确定", Esc or the
// window's close) writes all nine switches; there is no leaving without
// saving.

#include <QDialog>
#include <memory>

namespace Ui {
class TSetAutoIDForm;
}
class QCheckBox;
class QPushButton;

class TSetAutoIDForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetAutoIDForm(QWidget *parent = nullptr);
    ~TSetAutoIDForm() override;

    QCheckBox *clientNumberBox() const;   // "会员资料编号"
    QCheckBox *truckNumberBox() const;    // "会员投诉编号"
    QCheckBox *demandNumberBox() const;   // "会员回访编号"
    QCheckBox *employeeNumberBox() const; // "员工编号"
    QCheckBox *giftNumberBox() const;     // "会员礼品赠送管理"
    QCheckBox *autoBackupBox() const;     // "不自动数据备份", inverted
    QCheckBox *saleAdjunctBox() const;    // "产品销售带配件资料"
    QCheckBox *productStockBox() const;   // "产品入出库管理"
    QCheckBox *adjunctStockBox() const;   // "配件入出库管理"
    QPushButton *okButton() const;

    // Esc and the window's close save like "确定".
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    void CheckBox10Click();
    void Button_okClick();

    std::unique_ptr<Ui::TSetAutoIDForm> ui;
};

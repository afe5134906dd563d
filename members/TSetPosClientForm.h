#pragma once
// "会员卡号输入窗口": finds one member by member number or by exact name and
// hands its main columns back. The caller may set the caption, shows the
// dialog modally and reads the result fields when it ends with OK.

#include <QDialog>
#include <memory>

namespace Ui {
class TSetPosClientForm;
}
class QKeyEvent;
class QPushButton;
namespace qz {
class TQZEdit;
}

class TSetPosClientForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetPosClientForm(QWidget *owner = nullptr);
    ~TSetPosClientForm() override;

    qz::TQZEdit *QZEdit1;      // the number or name typed
    QPushButton *Button_ok;    // "确定F3", also Esc
    QPushButton *Button_Close; // "关闭F12"

    // Set only when a member was found.
    QString ClientRecordID;
    QString ClientName;
    QString ClientID;
    QString ClientRegionID;
    QString ClientPhone;
    QString ClientAdd;
    QString ClientRelationName;
    QString ClientRegionName;

    void FormCreate();
    void Button_okClick();
    void Button_CloseClick();
    void Button_CloseKeyDown(QKeyEvent *event);
    void QZEdit1KeyDown(QKeyEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    std::unique_ptr<Ui::TSetPosClientForm> ui;
};

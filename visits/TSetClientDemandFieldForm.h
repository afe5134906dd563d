#pragma once
// The administrator's designer of a service-record layout (caption: the
// module title + "资料字段设置窗口"). It previews the edit dialog: every slot
// is a button with the slot's caption and the control of the slot's column
// beside it, at its plain width; a click opens the slot editor
// (TSelectClientDemandFieldForm), which writes the slot's row at once. The
// designer itself writes nothing and tells its caller whether a slot was
// saved or cleared. "修改标题" renames the module and closes the designer.
// The kind gives the record's shape (visits::ServiceKind): the employee
// layout (staff/TSetEmployeeFieldForm.h) runs on the same designer.
//
//   TSetClientDemandFieldForm designer;
//   designer.LayoutQuery = QyFieldName;            // open, all rows in slot order
//   platform::DialogPresenter::current().execDialog(&designer);
//   if (designer.LayoutChanged) { reopen; rebuild; visits::ResetDemandGridLayouts(grid, false); }

#include "visits/ServiceRecord.h"

#include <QDialog>
#include <QPointer>
#include <memory>

namespace Ui {
class TSetClientDemandFieldForm;
}
class QToolButton;
class QPushButton;
class QLabel;
class TSelectClientDemandFieldForm;
namespace platform {
class DataSet;
}

class TSetClientDemandFieldForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetClientDemandFieldForm(QWidget *parent = nullptr,
                                       const visits::ServiceKind &kind = visits::demandKind());
    ~TSetClientDemandFieldForm() override;

    QPointer<platform::DataSet> LayoutQuery;
    bool LayoutChanged = false; // a slot editor ended with OK
    // Whether LayoutQuery held rows when the designer was shown.
    bool HasLayout() const { return m_hasLayout; }

    QPushButton *BitBtn1;
    QPushButton *Button_Close;
    QLabel *Label10;
    QToolButton *SpeedButton(int slot) const;
    // The preview control of a column (the fixed slot-1 and slot-2 ones
    // under the kind's number and start date-time), or null.
    QWidget *PreviewControl(const QString &column, bool pickList = false) const;

    void LoadSlotCaptions();
    void PreviewField(const QString &column, const QString &mode, double slot, const QString &caption);
    void SpeedButtonClick(int slot);
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;
    // The slot editor a slot button opens.
    virtual std::unique_ptr<TSelectClientDemandFieldForm> NewSlotEditor();

private:
    QWidget *find(const QString &name) const;
    void putInSlot(QWidget *control, double slot, const QString &caption);
    const visits::ServiceKind &m_kind;
    bool m_hasLayout = false;
    bool m_loaded = false;
    std::unique_ptr<Ui::TSetClientDemandFieldForm> ui;
};

#pragma once
// The designer of a service-record layout (caption: the module title +
// "资料字段设置窗口"): the layout designer of records/TQZLayoutDesignerForm.h
// on the return visit (or, through the complaint designer, the complaint),
// whose slot buttons open TSelectClientDemandFieldForm and whose "修改标题"
// renames the module (TSetTitleNameForm).
//
//   TSetClientDemandFieldForm designer;
//   designer.LayoutQuery = QyFieldName;            // open, all rows in slot order
//   platform::DialogPresenter::current().execDialog(&designer);
//   if (designer.LayoutChanged) { reopen; rebuild; visits::ResetDemandGridLayouts(grid, false); }

#include "records/TQZLayoutDesignerForm.h"
#include "visits/ServiceRecord.h"
#include "visits/TSelectClientDemandFieldForm.h"

class TSetClientDemandFieldForm : public TQZLayoutDesignerForm {
    Q_OBJECT
public:
    explicit TSetClientDemandFieldForm(QWidget *parent = nullptr,
                                       const visits::ServiceKind &kind = visits::demandKind());

protected:
    std::unique_ptr<TQZSlotEditorForm> NewSlotEditor() override;
    void EditTitle() override;

    const visits::ServiceKind &m_service;
};

#pragma once
// "字段选择窗口" of a service-record layout: the slot editor of
// records/TQZSlotEditorForm.h on the return visit (or the complaint).
//
//   TSelectClientDemandFieldForm editor;          // the return-visit layout
//   editor.FieldName = ...; editor.FieldCaption = ...; editor.SlotNumber = "4";
//   if (platform::DialogPresenter::current().execDialog(&editor) == QDialog::Accepted)
//       button->setText(editor.FieldCaption);      // "未定义" after a clearing

#include "records/TQZSlotEditorForm.h"
#include "visits/ServiceRecord.h"

class TSelectClientDemandFieldForm : public TQZSlotEditorForm {
    Q_OBJECT
public:
    explicit TSelectClientDemandFieldForm(QWidget *parent = nullptr,
                                          const visits::ServiceKind &kind = visits::demandKind())
        : TQZSlotEditorForm(parent, kind)
    {
    }
};

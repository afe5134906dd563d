/*
 * Adapts the shared layout designer to one service kind, which its slot editor and title dialog
 * both use.
 */
#include "visits/TSetClientDemandFieldForm.h"

#include "core/Common.h"
#include "platform/ui/DialogPresenter.h"
#include "visits/TSetTitleNameForm.h"

// Only a reference to the kind is kept, so it must outlive the designer.
TSetClientDemandFieldForm::TSetClientDemandFieldForm(QWidget *parent, const visits::ServiceKind &kind)
    : TQZLayoutDesignerForm(parent, kind), m_service(kind)
{
}

std::unique_ptr<TQZSlotEditorForm> TSetClientDemandFieldForm::NewSlotEditor()
{
    // Without m_service the editor would default to the return-visit layout, even for complaints.
    return std::make_unique<TSelectClientDemandFieldForm>(this, m_service);
}

void TSetClientDemandFieldForm::EditTitle()
{
    TSetTitleNameForm title(this);
    if (m_service.RenamesTruckTitle)
        title.TruckTitle = m_service.ProgramName();
    else
        title.DemandTitle = m_service.ProgramName();
    qz::ForceFocusWindow(&title);
    platform::DialogPresenter::current().execDialog(&title);
}

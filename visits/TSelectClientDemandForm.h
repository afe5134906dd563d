#pragma once
// "会员服务受理资料窗口": the full list of one member's service requests,
// opened from the member windows (caption: the module title +
// "录入编辑窗口"). The list of one member's records of
// visits/TQZRequestMemberShowForm.h in its full form on the request kind.

#include "visits/TQZRequestMemberShowForm.h"

class TSelectClientDemandForm : public TQZRequestMemberShowForm {
    Q_OBJECT
public:
    explicit TSelectClientDemandForm(QWidget *owner = nullptr);

protected:
    TQZRequestFileListForm *NewDocumentList() override;
};

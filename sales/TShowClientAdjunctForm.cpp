/*
 * Lists accessory sale lines and opens the records connected with the current one. The drill-down
 * base provides the query, the grid and the loading, while this class supplies the columns and
 * three links, which hand the query or the form to shared routines.
 */
#include "sales/TShowClientAdjunctForm.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Field.h"
#include "sales/AdjunctStats.h"
#include "records/MemberRecordLists.h"
#include "records/KindWindow.h"

#include <QPushButton>

TShowClientAdjunctForm::TShowClientAdjunctForm(QWidget *owner) : records::TQZDrillDownForm(owner)
{
    setObjectName(QStringLiteral("ShowClientAdjunctForm"));
    setWindowTitle(QStringLiteral("产品配件销售明细窗口"));
    SpeedButton4 = AddLink(QStringLiteral("产品资料"), QStringLiteral("SpeedButton4"), [this] { SpeedButton4Click(); });
    SpeedButton2 = AddLink(QStringLiteral("相关电子文档资料"), QStringLiteral("SpeedButton2"), [this] { SpeedButton2Click(); });
    SpeedButton3 = AddLink(QStringLiteral("相关会员资料"), QStringLiteral("SpeedButton3"), [this] { SpeedButton3Click(); });
    m_fields = sales::AdjunctLineFields();
}

void TShowClientAdjunctForm::FormCreate()
{
    TQZAppPopForm::FormCreate();
    // Columns are described before the grid is attached to the query, and the field list built in
    // the constructor must exist by then.
    records::SetListColumns(Query, DBGrid, m_fields, QStringLiteral("ShowClientAdjunctForm"),
                            QStringLiteral("SYS_SHOW_CLIENT_ENDPRODUCT_TABLE"));
    Query->SetDBNGride(DBGrid);
}

// The sale card receives the full rights and the employee picker, whereas the document list below
// is told only whether editing is allowed.
void TShowClientAdjunctForm::SpeedButton4Click() { sales::OpenLineSaleCard(this, Query, Rights, EmployeePicker.data()); }

void TShowClientAdjunctForm::SpeedButton2Click() { sales::OpenLineDocuments(this, Query, Rights.Edit); }

void TShowClientAdjunctForm::SpeedButton3Click() { records::ShowRowMemberCard(this, sales::kNoLineForMember); }

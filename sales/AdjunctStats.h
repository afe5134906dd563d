#pragma once
// What the accessory sales totals, their drill-down list and the accessory
// sales query share: the find fields over the accessory lines (A) and their
// sales (B) with the member sub-selects, the columns of a list of lines,
// and the links of a line (its sale card, the sale's documents).

#include "core/Descriptors.h"
#include "shell/forms/TQZChild.h"

class QWidget;
class TQZQuery;
class TSelectEmployeeForm;

namespace sales {

inline const QString kAdjunctLinesHead = QStringLiteral(
    "SELECT A.*,B.SELL_DATE,B.ENDPRODUCT_NAME,B.CLIENT_RECORD_ID FROM QZ_CLIENT_BUY_ADJUNCT_TABLE A,QZ_CLIENT_BUY_TABLE B "
    "WHERE A.SELL_RECORD_ID = B.SELL_RECORD_ID ");

// The 35 find slots; the member captions are read from the member layout
// (and stored in the shared captions).
qz::TFieldsDataArrayPtr AdjunctFindFields(TQZQuery *clientLayout);
// The 16 columns of a list of accessory lines with their sale's date,
// product and member.
qz::TFieldsDataArrayPtr AdjunctLineFields();

// What the links say on an empty list of lines.
inline const QString kNoLineForMember = QStringLiteral("没有会员购买产品配件记录");

// The sale card of the current line of `lines` ("没有产品配件销售记录" on an
// empty list).
void OpenLineSaleCard(QWidget *owner, TQZQuery *lines, const TUserRights &rights, TSelectEmployeeForm *picker);
// The documents of the sale of the current line; `addRight` lets documents
// be added ("没有会员购买产品配件记录,不能有相关电子文档" on an empty list).
void OpenLineDocuments(QWidget *owner, TQZQuery *lines, bool addRight);
// The member card of the current line's member, with the member layout
// `layout` (kNoLineForMember on an empty list).
void OpenLineMemberCard(QWidget *owner, TQZQuery *lines, TQZQuery *layout);

} // namespace sales

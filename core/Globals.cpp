/*
 * Defines the program's shared state and gives it its start values. The constants get theirs where
 * they are defined; the changeable values are set by resetGlobalState, which a static initialiser
 * calls before main() and which can be called again to start over. Nothing here locks or signals a
 * change, so code that has already copied a value does not notice a new one.
 */
#include "core/Globals.h"

#include "core/Color.h"

namespace qz {

// The changeable values stand above the initialiser that calls resetGlobalState: objects of one
// file are constructed in the order of their definitions, so the strings exist when it assigns to
// them.
QString CurrentUserId;
QString CurrentUserName;
bool IsSystemAdmin = false;
QString CurrentImeName;
QString CurrentCompanyName;
QString ServerDate;
QString ServerTime;

TSqlType CurrentSqlType = urStandard;

// 0xF1FAFE is blue F1, green FA, red FE, the reverse of the usual web order.
const QColor DefaultBrowseColor = colorFromBgr(0xF1FAFE);
const QColor DefaultFocusColor = colorFromBgr(0xF8F7C7);
const QColor DefaultEditColor = colorFromBgr(0xFDFDEE);
const QColor DefaultLabelColor = colorFromBgr(0xB7FDBE);
const QString DefaultLanguage = QStringLiteral("GB");
const QString ApplicationTitle = QStringLiteral("会员管理系统");

QString DatabasePath;
QString DataRootPath;
QString TempPath;

int MainClientHeight = 0;
int MainClientWidth = 0;
const int ChildShowMode = 90;
int CurrentHelpContext = 0;

bool UseProductStock = false;
bool UseAdjunctStock = false;
bool SaleWithAdjuncts = false;
bool JustEnrolled = false;

QString BirthdayFieldName;
int BirthdayWindowDays = 0;

QString ClientIdCaption;
QString ClientNameCaption;
QString ClientRelationCaption;
QString ClientPhoneCaption;
QString ClientAddressCaption;
QString EmployeeIdCaption;
QString EmployeeNameCaption;
QString DemandProgramName;
QString DemandManageCaption;
QString DemandStatsCaption;
QString TruckProgramName;
QString TruckManageCaption;
QString TruckStatsCaption;

int MenuGroupCounter1 = 0;
int MenuGroupCounter2 = 0;
int ButtonGroupCounter1 = 0;
int ButtonGroupCounter2 = 0;

QString StatusBarText;

namespace {
// Runs once during static initialisation so the texts hold their start
// values before main() begins.
const bool initialised = (resetGlobalState(), true);
} // namespace

// A new changeable value needs a line here besides its definition, or a later reset would keep its
// old content.
void resetGlobalState()
{
    CurrentUserId = QStringLiteral("k");
    CurrentUserName = QStringLiteral("操作员");
    IsSystemAdmin = false;
    CurrentImeName.clear();
    CurrentCompanyName.clear();
    ServerDate.clear();
    ServerTime.clear();
    CurrentSqlType = urStandard;
    DatabasePath.clear();
    DataRootPath.clear();
    TempPath.clear();
    MainClientHeight = 0;
    MainClientWidth = 0;
    CurrentHelpContext = 0;
    UseProductStock = false;
    UseAdjunctStock = false;
    SaleWithAdjuncts = false;
    JustEnrolled = false;
    BirthdayFieldName.clear();
    BirthdayWindowDays = 0;
    ClientIdCaption.clear();
    ClientNameCaption.clear();
    ClientRelationCaption.clear();
    ClientPhoneCaption.clear();
    ClientAddressCaption.clear();
    EmployeeIdCaption.clear();
    EmployeeNameCaption.clear();
    DemandProgramName.clear();
    DemandManageCaption.clear();
    DemandStatsCaption.clear();
    TruckProgramName.clear();
    TruckManageCaption.clear();
    TruckStatsCaption.clear();
    // Only the counts go back to zero; no menu or button is switched on again here.
    MenuGroupCounter1 = 0;
    MenuGroupCounter2 = 0;
    ButtonGroupCounter1 = 0;
    ButtonGroupCounter2 = 0;
    StatusBarText = QStringLiteral("欢迎使用会员管理系统");
}

} // namespace qz

#pragma once
// The global state of a running program: who is logged on, the date and time
// as the database sees them, folders, colours, switches and captions that
// windows read. Each is one global value, read and written directly.

#include "core/Descriptors.h"

#include <QColor>
#include <QString>

namespace qz {

// Log-on state, set by the log-on and the first-run set-up.
extern QString CurrentUserId;      // "k" until someone logs on
extern QString CurrentUserName;    // written into CREATE_NAME, EDIT_NAME and VERIFY_NAME
extern bool IsSystemAdmin;
extern QString CurrentImeName;     // input method given to edit controls
extern QString CurrentCompanyName; // COMPANY_NAME of company "G001"
extern QString ServerDate;         // "YYYY-MM-DD"
extern QString ServerTime;         // "HH:MM"

extern TSqlType CurrentSqlType; // urStandard, never changed

// Constant colours (blue-green-red numbers $F1FAFE, $F8F7C7, $FDFDEE, $B7FDBE).
extern const QColor DefaultBrowseColor; // browse colour of windows and data sources
extern const QColor DefaultFocusColor;  // the focused input control
extern const QColor DefaultEditColor;   // input controls while editing
extern const QColor DefaultLabelColor;  // labels of the window component
extern const QString DefaultLanguage;   // "GB"
// The application title "会员管理系统": the main window's caption after the
// company name, the name of the running copy, the plain boxes' title. It is
// not Qt's application display name, which the platform would append to
// every window's title.
extern const QString ApplicationTitle;

// Folders, set at start-up.
extern QString DatabasePath; // the database folder (the alias folder)
extern QString DataRootPath; // DatabasePath without its last folder; DataFile lies in it
extern QString TempPath;     // GetTempDir()

extern int MainClientHeight;
extern int MainClientWidth;
extern const int ChildShowMode; // 90: the show mode of business windows
extern int CurrentHelpContext;

// Switches read at start-up and by the switches window.
extern bool UseProductStock;  // "产品入出库管理"
extern bool UseAdjunctStock;  // "配件入出库管理"
extern bool SaleWithAdjuncts; // "产品销售带配件资料"
extern bool JustEnrolled;     // set by the first-run set-up: the first show skips the automatic backup

extern QString BirthdayFieldName; // switch "会员生日提醒字段"
extern int BirthdayWindowDays;

// Captions of the renamable layouts and programs.
extern QString ClientIdCaption;
extern QString ClientNameCaption;
// Captions of the member's relation, phone and address columns in the manager lists.
extern QString ClientRelationCaption;
extern QString ClientPhoneCaption;
extern QString ClientAddressCaption;
extern QString EmployeeIdCaption;
extern QString EmployeeNameCaption;
extern QString DemandProgramName;
extern QString DemandManageCaption;
extern QString DemandStatsCaption;
extern QString TruckProgramName;
extern QString TruckManageCaption;
extern QString TruckStatsCaption;

// How many windows currently keep each command group switched off
// (SetMenuEnabledByTag and SetButtonsEnabledByTag).
extern int MenuGroupCounter1;   // Tag 100 group
extern int MenuGroupCounter2;   // Tag 200 group
extern int ButtonGroupCounter1; // Tag 10 group
extern int ButtonGroupCounter2; // Tag 20 group

extern QString StatusBarText; // first panel of the main window's status bar

// Puts every changeable value back to its value at program start.
void resetGlobalState();

} // namespace qz

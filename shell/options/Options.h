#pragma once
#include <functional>
// The option switches, the date and time records are stamped with, and the
// renamable program names.
//
// System-wide switches are rows of SYS_ID_TABLE (NAME_ID, AUTO_ID), per-user
// switches rows of SYS_AWAKE_TABLE (NAME_ID, AUTO_ID, USE_ID). A flag is on
// only when its row holds exactly "是"; a switch never saved has no row and
// reads off (or as the empty text). These functions are the one writer of
// both tables. Every value goes into the SQL as a bound parameter.

#include <QString>

namespace shell {

// Switch names (NAME_ID).
inline const QString kOptionClientNumber = QStringLiteral("会员资料编号");      // member numbers filled in
inline const QString kOptionTruckNumber = QStringLiteral("会员投诉编号");       // complaint numbers filled in
inline const QString kOptionDemandNumber = QStringLiteral("会员回访编号");      // return-visit numbers filled in
inline const QString kOptionEmployeeNumber = QStringLiteral("员工编号");        // employee numbers filled in
inline const QString kOptionGiftNumber = QStringLiteral("会员礼品赠送管理");    // gift numbers filled in
inline const QString kOptionNoAutoBackup = QStringLiteral("不自动数据备份");    // no backup offered at start-up
inline const QString kOptionSaleWithAdjuncts = QStringLiteral("产品销售带配件资料");
inline const QString kOptionProductStock = QStringLiteral("产品入出库管理");
inline const QString kOptionAdjunctStock = QStringLiteral("配件入出库管理");
inline const QString kOptionBirthdayPrompt = QStringLiteral("会员生日提醒");
inline const QString kOptionBirthdayField = QStringLiteral("会员生日提醒字段"); // a text switch
inline const QString kUserOptionAwakePrompt = QStringLiteral("启动事务提醒");   // per user

inline const QString kYes = QStringLiteral("是");
inline const QString kNo = QStringLiteral("否");

// ---- Switches -------------------------------------------------------------

// True when the SYS_ID_TABLE row of `name` holds exactly "是".
bool GetOptionFlag(const QString &name);
// AUTO_ID of that row; empty when there is none.
QString GetOptionText(const QString &name);
void GetOptionText(const QString &name, QString &text);
// Stores the value: updates the row of `name`, or adds it when there is
// none, so a switch never has two rows. False after the warning
// "参数保存过程发生错误" when the statement fails; the table is unchanged.
bool SetOptionValue(const QString &name, const QString &value);

// The same for one user's switches in SYS_AWAKE_TABLE.
bool GetUserOptionFlag(const QString &userId, const QString &name);
bool SetUserOptionValue(const QString &userId, const QString &name, const QString &value);

// ---- Date and time -------------------------------------------------------

// Sets ServerDate ("YYYY-MM-DD") and ServerTime ("HH:MM"). The database is
// a local file, so its clock is this machine's: the local clock is read and
// the database is not touched.
void RefreshServerDateTime();
// Today's date ("YYYY-MM-DD") at the moment of the call, for stamps that
// must not take the date a window was opened on (a verification after
// midnight). Tests may replace the clock; an empty function restores it.
QString TodayText();
void SetTodayClock(std::function<QString()> clock);

// ---- Program names (SYS_PROGRAM_TABLE) ----------------------------------

// The program's PROGRAM_NAME, cut before the first occurrence of `suffix`
// when it contains it; empty when the program has no row.
QString GetProgramName(int groupId, int programId, const QString &suffix);
void GetProgramName(int groupId, int programId, const QString &suffix, QString &name);
// Renames the program to newName + suffix. False without writing when the
// program has no row or an empty name, and when the update fails.
bool RenameProgram(const QString &newName, int groupId, int programId, const QString &suffix);

} // namespace shell

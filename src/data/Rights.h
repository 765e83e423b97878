#pragma once

#include <QString>

// The operator rights: a right is a number that equals the Tag of the buttons and menu
// entries it unlocks; the caption is what the administration dialog shows and RIGHT_TAB.SM keeps.
// New rights take the next numbers; a migration grants them to the operator administrators.
namespace Rights {

constexpr int Count = 59;

constexpr int OperatorSetup = 26; // "操作员设置"
constexpr int TillReturn = 47;    // "收银--退货"
constexpr int TillReprint = 54;   // "收银--重打小票"
constexpr int ShiftRecords = 55;  // "交班信息查询"
constexpr int OperationLog = 56;  // "操作日志查询"
constexpr int CurrentShift = 57;  // "当前班次情况"
constexpr int PurgeLog = 58;      // "清除操作日志"
constexpr int TillDrawer = 59;    // "收银--开钱箱"

// Caption of right 1..Count; empty for any other number.
QString caption(int right);

} // namespace Rights

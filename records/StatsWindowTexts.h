#pragma once
// The texts of a statistics window, described once by name in its
// constructor instead of one statement a text:
//
//   records::SetStatsTexts(this, {.objectName = "ClientSellQueryForm", .title = "产品销售数据统计报表窗口",
//                                 .program = "产品销售数据统计报表", .radio3 = "按商品名称汇总", ...});
//
// An empty text leaves that one as the base window has it. Texts are UTF-8.

namespace records {

class TQZStatsForm;

struct StatsWindowTexts {
    const char *objectName = "";
    const char *title = "";               // the window title
    const char *group = "数据统计报表";   // GroupName of the rights
    const char *program = "";             // ProgramName of the rights
    const char *radio3 = "";              // the grouping choices RadioButton3, RadioButton5, RadioButton4
    const char *radio5 = "";
    const char *radio4 = "";
    const char *detailButton = "";        // SpeedButton4, the drill-down
    const char *findCaption = "";         // the find dialog's caption
    const char *cancelCondition = "";     // the condition after a cancelled first find
};

void SetStatsTexts(TQZStatsForm *form, const StatsWindowTexts &texts);

} // namespace records

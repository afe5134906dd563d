#pragma once
// A list rebuilt behind its processing panel ("正在处理数据......"): the
// grid is hidden and the panel shown while the work runs, and both are put
// back however the work ends (an error or a silent abort included).
//
//   records::RunBehindPanel(ProcessingPanel, DBGrid1, [this] { BuildColumns(); LoadList(); });

#include <functional>

class QWidget;

namespace records {

// Shows `panel` in front (painted at once), hides `grid`, runs `work`, then
// shows `grid` again and hides `panel`.
void RunBehindPanel(QWidget *panel, QWidget *grid, const std::function<void()> &work);

} // namespace records

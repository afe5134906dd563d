#pragma once
// The list report of the users window ("用户列表", RepUser): A4 portrait, 38
// rows a page, previewed in the print preview with its Excel export.

#include <memory>

class QWidget;

namespace platform {
class DataSet;
class Report;
}

namespace shell {

// The report over the users data set (USE_ID, USE_NAME, STOP_RIGHT,
// CREATE_DATE, NOTE). The data set must outlive the report.
std::unique_ptr<platform::Report> buildUserReport(platform::DataSet *users);
// Prepares the report once for its page count, then previews it; the preview
// window owns the report. Returns the page count.
int previewUserReport(QWidget *owner, platform::DataSet *users);

} // namespace shell

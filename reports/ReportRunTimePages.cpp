// Placeholder until the template model is merged.
#include "reports/ReportRunTime.h"
#include "reports/TREPmessform.h"
TReportRunTime::TReportRunTime(QObject *owner) : QObject(owner) { m_progress = new TREPmessform(); }
TReportRunTime::~TReportRunTime() { delete m_progress; }
bool TReportRunTime::LoadTemplateFromFile() { return false; }
bool TReportRunTime::LoadTemplateFromStream(const QByteArray &, qint64) { return false; }
void TReportRunTime::FillPageCell(TReportCell *, TReportCell *, platform::DataSet *) {}
int TReportRunTime::BuildPages(bool, int) { return 0; }
void TReportRunTime::PrintReport(bool) {}
bool TReportRunTime::ReadPage(const QByteArray &) { return false; }
void TReportRunTime::PrintPage(QPainter &, const QRect &) {}
void TReportRunTime::ShowPreview(int) {}
bool TReportRunTime::PageSetup() { return false; }
void TReportRunTime::RebuildPages() {}
bool TReportRunTime::AbortPrinting() { return true; }
void TReportRunTime::PreviewReport() {}

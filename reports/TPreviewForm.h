#pragma once
// "打印预览": the pages the run time built, one at a time in a template
// control, with page navigation, zoom, printing with a print dialog, the
// abort button and the run time's page setup. Made and shown modally by the
// run time, which owns the page streams.

#include <QDialog>
#include <QList>
#include <memory>

class TReportControl;
class TReportRunTime;
class QToolButton;
class QLabel;
namespace Ui {
class TPreviewForm;
}

class TPreviewForm : public QDialog {
    Q_OBJECT
public:
    explicit TPreviewForm(TReportRunTime *runTime, QWidget *parent = nullptr);
    ~TPreviewForm() override;

    void SetEditMode(bool on);       // the page grid is enabled
    void SetTemplateButton(bool on); // "修改模板" shown
    void SetDisplayMode(int mode);   // the grid's preview mode
    void SetPrintButtonsVisible(bool on);
    // Takes the page streams, shows the current page and runs modally.
    void ShowPages(const QList<QByteArray> &pages);
    // New pages from the run time (the window stays where it is).
    void SetPageStreams(const QList<QByteArray> &pages) { m_pages = pages; }
    void ShowPage();
    QByteArray PageStream(int page) const { return m_pages.value(page - 1); }

    int PageCount() const { return m_pageCount; }
    int CurrentPage() const { return m_currentPage; }
    int ZoomValue() const { return m_zoom; }
    QString StatusText() const;
    TReportControl *ReportControl1() const;
    QToolButton *button(const char *name) const;

    // The window's commands.
    void NextPage();
    void PriorPage();
    void FirstPage();
    void LastPage();
    void ZoomIn();
    void ZoomOut();
    void FitZoom();
    void Print();
    void Abort();
    void Setup();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyZoom(int zoom);
    void placeGrid();
    void applyModes();

    std::unique_ptr<Ui::TPreviewForm> ui;
    TReportRunTime *m_runTime;
    QList<QByteArray> m_pages;
    int m_pageCount = 1;
    int m_currentPage = 1;
    int m_zoom = 75;
    bool m_editMode = false;
    bool m_templateButton = false;
};

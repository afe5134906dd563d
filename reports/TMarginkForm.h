#pragma once
// "报表属性设置" of the template designer: the margins of the template in
// the editor, and a standard or user-defined paper. It changes only the
// editor's template and the printer's settings.

#include "reports/TLudrixForm.h"
#include "reports/ReportModel.h"

#include <QSize>
#include <functional>
#include <memory>

class QPushButton;
class QSpinBox;
class TReportControl;
namespace Ui {
class TMarginkForm;
}

class TMarginkForm : public TLudrixForm {
    Q_OBJECT
public:
    // `fitZoom` is the designer's zoom fitting after the page size changed.
    TMarginkForm(QWidget *designer, FromDefinition, TReportControl *editor, std::function<void()> fitZoom);
    ~TMarginkForm() override;


    // "Setup": asks for a user-defined (1) or a standard (2) paper.
    void SetupClick();
    // Carries out one of the two choices.
    void ApplyPaperChoice(int choice);

private:
    void CancelClick();

    std::unique_ptr<Ui::TMarginkForm> ui;
    TReportControl *m_editor;
    std::function<void()> m_fitZoom;
    TPrinterDevMode m_paper; // the editor's paper when the dialog opened
    QSize m_rememberedPage;
};

// The designer's page setup: 1 when confirmed (the margins are set), 2
// otherwise.
int ShowMarginkForm(QWidget *designer, TReportControl *editor, std::function<void()> fitZoom);

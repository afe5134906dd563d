#pragma once
// "报表属性设置" of the run time: margins and the printer's paper of a
// template file, written back into the file when confirmed. The preview's
// page-setup button shows it through the run time.

#include "reports/TLudrixForm.h"

#include <memory>

class QPushButton;
class QSpinBox;
class TReportControl;
namespace Ui {
class TMarginForm;
}

class TMarginForm : public TLudrixForm {
    Q_OBJECT
public:
    TMarginForm(QWidget *owner, FromDefinition);
    ~TMarginForm() override;

    // Reads the file into the hidden control and takes its margins and
    // paper; the file error goes to the caller (throws).
    bool OpenFile(const QString &fileName);
    // Confirmed, or the printer set-up was confirmed.
    bool Changed() const { return m_changed; }

    QSpinBox *leftMargin() const;
    QSpinBox *topMargin() const;
    QSpinBox *rightMargin() const;
    QSpinBox *bottomMargin() const;
    QPushButton *okButton() const;
    QPushButton *cancelButton() const;
    QPushButton *setupButton() const;
    TReportControl *ReportControl1() const;

private:
    void SetupClick();
    void OkClick();

    std::unique_ptr<Ui::TMarginForm> ui;
    QString m_fileName;
    bool m_changed = false;
};

// The run time's page setup of a template file: the dialog ready to show,
// or none when the file is not a template. A missing file throws.
TMarginForm *ShowMarginForm(QWidget *owner, const QString &fileName);

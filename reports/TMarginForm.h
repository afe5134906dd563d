#pragma once
// "报表属性设置" of the run time: margins and the printer's paper of a
// template file, written back into the file when confirmed. The preview's
// page-setup button shows it through the run time.

#include "reports/TLudrixForm.h"

#include <QByteArray>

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
    // The same for a template kept elsewhere (a template data table, the
    // designer): read from a stream; when confirmed, Stream() is the
    // template with the new paper and margins.
    bool OpenStream(const QByteArray &stream);
    const QByteArray &Stream() const { return m_stream; }
    // Confirmed, or the printer set-up was confirmed.
    bool Changed() const { return m_changed; }

    TReportControl *ReportControl1() const;

private:
    void takeTemplateSettings();
    void SetupClick();
    void OkClick();

    std::unique_ptr<Ui::TMarginForm> ui;
    QString m_fileName;
    QByteArray m_stream;
    bool m_changed = false;
};

// The run time's page setup of a template file: the dialog ready to show,
// or none when the file is not a template. A missing file throws.
TMarginForm *ShowMarginForm(QWidget *owner, const QString &fileName);
// The same for a template stream; none when the stream is not a template.
TMarginForm *ShowMarginStreamForm(QWidget *owner, const QByteArray &stream);

/*
 * Shows one member on a fixed-size card without edit buttons. The constructor builds the page, a
 * read-only query and the bindings to DS; FormShow then loads the row for ClientRecordID, lays out
 * the fields and hands the query to DS. The caller therefore has to set ClientRecordID and
 * ClientFieldQuery before the window is shown.
 */
#include "members/TShowClientForm.h"

#include "core/Globals.h"
#include "core/QZDBEdits.h"
#include "core/TQZDataSource.h"
#include "core/TQZQuery.h"
#include "members/ClientLayout.h"
#include "members/ClientTables.h"
#include "records/RecordDialogSetup.h"
#include "shell/options/TreeHelpers.h"
#include "shell/widgets/TQZ3DLabel.h"
#include "ui_TShowClientForm.h"

#include <QLayout>
#include <QPushButton>

namespace {
constexpr int kTitleWidth = 777;
}

TShowClientForm::TShowClientForm(QWidget *owner)
    : TQZBasePopEditShowForm(owner), m_ui(std::make_unique<Ui::TShowClientForm>()),
      m_layout(members::memberLayoutKind())
{
    setObjectName(QStringLiteral("ShowClientForm"));
    setWindowTitle(QStringLiteral("会员资料显示窗口"));
    QWidget *page = records::AddRecordPage(this, 222, [this](QWidget *p) { m_ui->setupUi(p); });
    Label24 = m_ui->Label24;
    records::CentreTitleLabel(Label24);

    // Only "关闭[F12]"; the function keys act on visible buttons alone.
    records::ClearButtonPanel(Panel2);
    for (QPushButton *b : {Button_add, button_edit, button_delete, button_save, button_cancel, Button_Print,
                           button_Ok, button1_first, button1_prior, button1_next, button1_last})
        b->hide();
    button_close->setGeometry(366, 26, 76, 27);
    setFixedSize(807, 294);

    QyMaster = new TQZQuery(this);
    QyMaster->setObjectName(QStringLiteral("QyMaster"));
    QyMaster->SetTableName(members::kClientTable);
    QyMaster->setCachedUpdates(true);
    QyMaster->setReadOnly(true);

    // The edits here and in the loop below are found by object name and used straight away, so the
    // .ui file must keep these names.
    for (const char *f : {"CLIENT_KICKBACK_MONEY", "CLIENT_REAL_MONEY", "CLIENT_OWE_MONEY", "CLIENT_INTEGRAL"}) {
        auto *e = page->findChild<qz::TQZDBEdit *>(QStringLiteral("QZDBEdit_") + QLatin1String(f));
        e->setEditType(qz::etFloat);
        records::BindDataControl(e, QString::fromLatin1(f), DS);
    }
    for (int i = 1; i <= 3; ++i) {
        page->findChild<qz::TQZDBEdit *>(QStringLiteral("QZDBEdit_NUMBER_FIELD%1").arg(i))->setEditType(qz::etFloat);
        page->findChild<qz::TQZDBEdit *>(QStringLiteral("QZDBComboEdit_DATE_FIELD%1").arg(i))->setEditType(qz::etDate);
    }
    m_layout.attachPool(m_ui->FieldPanel, QStringLiteral("QZDBEdit41"), QStringLiteral("QZDBEdit5"));
    // The layout calls this back with a control and a field name, and the control is bound to the
    // same DS as the edits above.
    m_layout.bind = [this](QWidget *control, const QString &field) { records::BindDataControl(control, field, DS); };
}

// DS lets go of the query while this object and its child QyMaster still exist.
TShowClientForm::~TShowClientForm() { DS->setDataSet(nullptr); }

void TShowClientForm::ApplyFieldLayout() { m_layout.Apply(ClientFieldQuery.data()); }

void TShowClientForm::CompactLayout() { m_layout.CompactLayout(); }

void TShowClientForm::FormCreate()
{
    TQZBasePopEditShowForm::FormCreate();
    QZChild->RestoreTop = 160;
}

void TShowClientForm::FormShow()
{
    TQZBasePopEditShowForm::FormShow();
    move(x(), 50);
    // The record id is bound, never pasted into the statement.
    QyMaster->setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_TABLE  WHERE CLIENT_RECORD_ID = :CLIENT_RECORD_ID"));
    QyMaster->setParam(QStringLiteral("CLIENT_RECORD_ID"), ClientRecordID);
    QyMaster->OpenData();
    // Runs before DS gets the query, so the controls are bound to their fields by the time the
    // record is shown.
    ApplyFieldLayout();
    QString path;
    // With no matching member the path stays empty and the title shows only its fixed part.
    if (QyMaster->isActive() && !QyMaster->isEmpty())
        shell::GetRegionPathName(QyMaster->fieldByName(QStringLiteral("CLIENT_REGION_ID"))->text(), path);
    // In the 807 wide window this gives (807 - 777) / 2 = 15 as the left edge.
    Label24->setGeometry((width() - kTitleWidth) / 2, Label24->y(), kTitleWidth, Label24->height());
    Label24->SetCaption(QStringLiteral("会员区域: ") + path);
    DS->setDataSet(QyMaster);
    DS->ApplyStateToControls();
}

/*
 * Runs one SELECT with named parameters handed over by the caller and shows its rows in a
 * read-only grid, with link buttons that open other windows for a member. The constructor moves
 * the title and link panel from the generated form into the base form's panels. The caller then
 * fills the public text fields and calls LoadList, and the link handlers can use the OpenMember
 * methods. These look up the member or the member layout in the card database before opening the
 * window.
 */
#include "records/TQZDrillDownForm.h"

#include "ui_TQZDrillDownForm.h"

#include "core/Common.h"
#include "core/SqlDialect.h"
#include "core/Globals.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/ui/DialogPresenter.h"
#include "records/MemberOpeners.h"
#include "records/StatsSupport.h"
#include "shell/pickers/TSelectEmployeeForm.h"
#include "core/Guarded.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace records {

TQZDrillDownForm::TQZDrillDownForm(QWidget *owner)
    : TQZAppPopForm(owner), m_ui(std::make_unique<Ui::TQZDrillDownForm>())
{
    setMaximumWidth(QWIDGETSIZE_MAX);
    setFixedSize(790, 450);
    auto *page = new QWidget(this);
    m_ui->setupUi(page);
    // Only TitleLabel and LinkPanel are used from this page; adding them to the base form's
    // layouts below takes them out of it, so hiding it doesn't hide them.
    page->hide();
    TitleLabel = m_ui->TitleLabel;
    LinkPanel = m_ui->LinkPanel;
    Panel3->layout()->addWidget(TitleLabel);
    static_cast<QVBoxLayout *>(Panel1->layout())->addWidget(LinkPanel);
    for (QPushButton *b : {button_add, button_edit, button_delete, button_save, button_cancel, button_find,
                           Button_Print, button_Ok})
        b->setVisible(false);
    Query->setConnectionName(qz::QZCardDatabase);
    Query->setCachedUpdates(false);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setFooterVisible(true);
}

TQZDrillDownForm::~TQZDrillDownForm() = default;

QPushButton *TQZDrillDownForm::AddLink(const QString &caption, const QString &objectName,
                                       std::function<void()> handler)
{
    auto *button = new QPushButton(caption, LinkPanel);
    button->setObjectName(objectName);
    button->setAutoDefault(false);
    auto *layout = static_cast<QHBoxLayout *>(LinkPanel->layout());
    // Inserting at count() - 1 puts the button before the layout's last item, which stays at the
    // end while links line up in the order they are added.
    layout->insertWidget(layout->count() - 1, button);
    connect(button, &QPushButton::clicked, this, [this, button, handler] {
        // Disabled while the handler runs, so a second click can't start it again if the handler
        // opens a window with its own event loop.
        button->setEnabled(false);
        qz::guarded(this, handler);
        button->setEnabled(true);
    });
    return button;
}

void TQZDrillDownForm::LoadList()
{
    // The caller loads the list before its first showing: the columns and
    // captions are set up first, so that the rows open under them.
    Create();
    TitleLabel->setText(TitleText);
    Query->CloseData();
    Query->setSql(ListSQL);
    // Parameters of the previous list are dropped, as the new statement may bind other names.
    Query->clearParams();
    for (auto it = ListParams.cbegin(); it != ListParams.cend(); ++it)
        Query->setParam(it.key(), it.value());
    Query->OpenData();
}

QPair<QString, QString> TQZDrillDownForm::MemberOf(const QString &clientRecordId)
{
    auto q = qz::OpenQuery(qz::QZCardDatabase,
                           QStringLiteral("SELECT CLIENT_ID,CLIENT_NAME FROM QZ_CLIENT_TABLE WHERE CLIENT_RECORD_ID = ?"),
                           {clientRecordId});
    if (q->next())
        return {q->value(0).toString(), q->value(1).toString()};
    // An unknown record id gives two empty strings, not an error.
    return {};
}

void TQZDrillDownForm::OpenMemberCard(const QString &clientRecordId)
{
    // A layout query supplied by the caller wins. Otherwise one owned query is created on first
    // need and reused by later calls.
    if (!ClientFieldQuery) {
        if (!m_ownFieldQuery) {
            m_ownFieldQuery = new TQZQuery(this);
            m_ownFieldQuery->setConnectionName(qz::QZCardDatabase);
            m_ownFieldQuery->setSql(QStringLiteral("SELECT  *  FROM  SYS_CLIENT_FIELD_TABLE ORDER BY FIELD_ORDER"));
        }
        ClientFieldQuery = m_ownFieldQuery;
    }
    if (!ClientFieldQuery->isActive())
        ClientFieldQuery->OpenData();
    ShowMemberCard(this, clientRecordId, ClientFieldQuery.data());
}

void TQZDrillDownForm::OpenMemberReminders(const QString &clientRecordId)
{
    const auto member = MemberOf(clientRecordId);
    if (const auto &open = memberOpeners().remindersOf)
        open(this, clientRecordId, member.first, member.second, EmployeePicker.data(), std::nullopt);
}

} // namespace records

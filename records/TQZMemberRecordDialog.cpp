/*
 * Ties the header labels and the member button of a record dialog to the current row of
 * EditDataSet. useHeader has to run first, since addClientButton, refreshRow and showState read
 * what it stores. Row text goes through rowText, which turns a closed data set or an absent column
 * into blank text. A click on the member button shows the member's card or, while the row is
 * edited, writes a picked member into it through setMemberValues.
 */
#include "records/TQZMemberRecordDialog.h"

#include "core/Common.h"
#include "core/Guarded.h"
#include "core/TQZQuery.h"
#include "platform/data/Field.h"
#include "records/MemberOpeners.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScopeGuard>

TQZMemberRecordDialog::TQZMemberRecordDialog(QWidget *owner) : TQZBasePopEditShowForm(owner) {}

TQZMemberRecordDialog::~TQZMemberRecordDialog() = default;

const QStringList &TQZMemberRecordDialog::MemberColumns()
{
    // The order is a contract: memberValues reads and setMemberValues writes by position, so index
    // 1 has to stay CLIENT_ID on both sides and in the picker's result.
    static const QStringList columns = {
        QStringLiteral("CLIENT_RECORD_ID"), QStringLiteral("CLIENT_ID"),    QStringLiteral("CLIENT_NAME"),
        QStringLiteral("CLIENT_RELATION_NAME"), QStringLiteral("CLIENT_PHONE"), QStringLiteral("CLIENT_ADD"),
        QStringLiteral("CLIENT_REGION_ID"), QStringLiteral("CLIENT_REGION_NAME")};
    return columns;
}

// The struct is copied, but its captions are bare char pointers, so those texts must outlive the
// dialog, as string literals do.
void TQZMemberRecordDialog::useHeader(const MemberHeader &header) { m_header = header; }

void TQZMemberRecordDialog::hostPage(QWidget *page)
{
    Panel1->layout()->setContentsMargins(0, 0, 0, 0);
    Panel1->layout()->addWidget(page);
}

QPushButton *TQZMemberRecordDialog::addClientButton(QWidget *parent)
{
    // The caption is taken once here; showState changes it later. The caller stores the result in
    // Button_Client, and while that is null a click does nothing.
    auto *button = new QPushButton(QString::fromUtf8(m_header.browseCaption), parent);
    button->setObjectName(QStringLiteral("Button_Client"));
    parent->layout()->addWidget(button);
    connect(button, &QPushButton::clicked, this, [this] { qz::guarded(this, [this] { Button_ClientClick(); }); });
    return button;
}

QString TQZMemberRecordDialog::rowText(const char *column) const
{
    // With blankOnEmptyList set, an empty list gives blank text even during an edit; with it
    // cleared, a row being added to an empty list shows its own text.
    if (!EditDataSet || !EditDataSet->isActive() ||
        (EditDataSet->isEmpty() && (m_header.blankOnEmptyList || !EditDataSet->isEditing())))
        return {};
    platform::Field *f = EditDataSet->findField(QLatin1String(column));
    return f ? f->text() : QString();
}

bool TQZMemberRecordDialog::editing() const
{
    return EditDataSet && EditDataSet->isActive() && EditDataSet->isEditing();
}

void TQZMemberRecordDialog::ShowStatusPanel()
{
    if (!m_header.status)
        return;
    const QString status = rowText("STATUS");
    m_header.status->setText(status);
    QPalette p = m_header.status->palette();
    // Both cases set a colour, so leaving a red row brings back the dialog's normal button colour.
    p.setColor(QPalette::Window, status == m_header.redStatus ? QColor(Qt::red) : palette().color(QPalette::Button));
    m_header.status->setPalette(p);
}

void TQZMemberRecordDialog::refreshRow()
{
    if (m_header.id)
        m_header.id->setText(rowText("CLIENT_ID"));
    if (m_header.name)
        m_header.name->setText(rowText("CLIENT_NAME"));
    ShowStatusPanel();
}

void TQZMemberRecordDialog::showState()
{
    ShowStatusPanel();
    if (Button_Client)
        Button_Client->setText(QString::fromUtf8(editing() ? m_header.editCaption : m_header.browseCaption));
    button_Ok->setEnabled(!editing() && Rights.Verify);
}

QStringList TQZMemberRecordDialog::memberValues() const
{
    QStringList values;
    for (const QString &c : MemberColumns())
        values << rowText(c.toLatin1().constData());
    return values;
}

void TQZMemberRecordDialog::setMemberValues(const QStringList &values)
{
    const QStringList &columns = MemberColumns();
    // A short list leaves the remaining columns as they were, and surplus values are ignored.
    for (int i = 0; i < columns.size() && i < values.size(); ++i) {
        platform::Field *to = EditDataSet->findField(columns[i]);
        if (to && to->kind() == platform::FieldKind::Data)
            to->setText(values[i]);
    }
}

void TQZMemberRecordDialog::button_cancelClick()
{
    // The base goes first, so that the labels are read from the row left after the cancel; the
    // moves below keep the same order.
    TQZBasePopEditShowForm::button_cancelClick();
    refreshRow();
}

void TQZMemberRecordDialog::button1_firstClick()
{
    TQZBasePopEditShowForm::button1_firstClick();
    refreshRow();
}

void TQZMemberRecordDialog::button1_priorClick()
{
    TQZBasePopEditShowForm::button1_priorClick();
    refreshRow();
}

void TQZMemberRecordDialog::button1_nextClick()
{
    TQZBasePopEditShowForm::button1_nextClick();
    refreshRow();
}

void TQZMemberRecordDialog::button1_lastClick()
{
    TQZBasePopEditShowForm::button1_lastClick();
    refreshRow();
}

void TQZMemberRecordDialog::Button_ClientClick()
{
    if (!EditDataSet || !EditDataSet->isActive() || !Button_Client)
        return;
    Button_Client->setEnabled(false);
    // Enables the button again on every return path below and when an exception leaves the
    // function.
    const auto enable = qScopeGuard([this] { Button_Client->setEnabled(true); });
    if (ClientFieldQuery && !ClientFieldQuery->isActive())
        ClientFieldQuery->open();
    if (!editing()) {
        if (EditDataSet->isEmpty()) {
            qz::ShowWarningMessage(QString::fromUtf8(m_header.emptyMessage));
            return;
        }
        records::ShowMemberCard(this, rowText("CLIENT_RECORD_ID"), ClientFieldQuery);
        return;
    }
    records::MemberValues member;
    const auto &pick = records::memberOpeners().pick;
    if (!pick || !pick(this, ClientFieldQuery, RegionLookupQuery, RegionPicker, member))
        return;
    setMemberValues(member);
    // The row is being edited: its fields show the picked member also in an empty list.
    if (m_header.id)
        m_header.id->setText(EditDataSet->fieldByName(QStringLiteral("CLIENT_ID"))->text());
    if (m_header.name)
        m_header.name->setText(EditDataSet->fieldByName(QStringLiteral("CLIENT_NAME"))->text());
    ShowStatusPanel();
}

#include "visits/TSetClientDemandFieldForm.h"

#include "core/Common.h"
#include "core/Money.h"
#include "core/QZComboEdit.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/ui/DialogPresenter.h"
#include "core/Guarded.h"
#include "ui_TSetClientDemandFieldForm.h"
#include "visits/TSelectClientDemandFieldForm.h"
#include "visits/TSetTitleNameForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>

#include <array>
#include <cmath>

namespace {
constexpr int kOutOfSight = 1000;
constexpr int kSlotWidth = 135;
constexpr std::array<int, 4> kLefts{63, 264, 466, 668};
constexpr int kNoteLeft = 63;
constexpr int kNoteTop = 109;

QString text(platform::DataSet *rows, const char *name)
{
    platform::Field *f = rows->findField(QString::fromLatin1(name));
    return f ? f->text() : QString();
}
} // namespace

TSetClientDemandFieldForm::TSetClientDemandFieldForm(QWidget *parent, const visits::ServiceKind &kind)
    : QDialog(parent), m_kind(kind), ui(std::make_unique<Ui::TSetClientDemandFieldForm>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint);
    setWindowTitle(m_kind.ProgramName() + QStringLiteral("资料字段设置窗口"));
    BitBtn1 = ui->BitBtn1;
    Button_Close = ui->Button_Close;
    Label10 = ui->Label10;
    Label10->setText(m_kind.WidthHint);
    // Both buttons close the designer once their click has run.
    connect(Button_Close, &QPushButton::clicked, this, [this] { reject(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        qz::guarded(this, [this] { BitBtn1Click(); });
        reject();
    });
    for (int n = 1; n <= visits::kNoteSlot; ++n)
        connect(SpeedButton(n), &QToolButton::clicked, this,
                [this, n] { qz::guarded(this, [this, n] { SpeedButtonClick(n); }); });
    for (qz::TQZComboEdit *e : findChildren<qz::TQZComboEdit *>())
        e->setButtonEnabled(false);
}

TSetClientDemandFieldForm::~TSetClientDemandFieldForm() = default;

QToolButton *TSetClientDemandFieldForm::SpeedButton(int slot) const
{
    return findChild<QToolButton *>(QStringLiteral("SpeedButton%1").arg(slot));
}

QWidget *TSetClientDemandFieldForm::find(const QString &name) const { return findChild<QWidget *>(name); }

QWidget *TSetClientDemandFieldForm::PreviewControl(const QString &column, bool pickList) const
{
    const visits::ServiceKind &k = m_kind;
    if (column == k.IdField)
        return find(QStringLiteral("QZDBEdit_DEMAND_ID"));
    if (column == k.DateTimeField)
        return find(QStringLiteral("QZDBComboEdit_DEMAND_DATE"));
    if (column == k.FinishDateTimeField)
        return find(QStringLiteral("QZDBComboEdit_TRANSACT_DATE"));
    if (column == k.NoteField)
        return find(QStringLiteral("QZDBEdit_TEXT_NOTE"));
    for (int n = 1; n <= visits::kDateFieldCount; ++n)
        if (column == k.SpareDateField(n))
            return find(QStringLiteral("QZDBComboEdit_DATE_FIELD%1").arg(n));
    for (int n = 1; n <= visits::kTextFieldCount; ++n)
        if (column == k.TextField(n))
            return find((pickList ? QStringLiteral("QZDBComboEdit_TEXT_FIELD%1") : QStringLiteral("QZDBEdit_TEXT_FIELD%1"))
                            .arg(n));
    for (int n = 1; n <= 6; ++n)
        if (column == k.NumberField(n))
            return find(QStringLiteral("QZDBEdit_NUMBER_FIELD%1").arg(n));
    return nullptr;
}

void TSetClientDemandFieldForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_loaded) {
        m_loaded = true;
        LoadSlotCaptions();
    }
}

void TSetClientDemandFieldForm::LoadSlotCaptions()
{
    platform::DataSet *rows = LayoutQuery.data();
    if (!rows || !rows->isActive() || rows->isEmpty())
        return;
    m_hasLayout = true;
    rows->first();
    while (!rows->eof()) {
        const QString column = text(rows, "FIELD_NAME");
        const QString caption = text(rows, "FIELD_DISPLAY_NAME");
        const int fixed = m_kind.DesignerCaptionButtons.value(column, 0);
        if (fixed)
            SpeedButton(fixed)->setText(caption);
        PreviewField(column, text(rows, "FIELD_FIND_TYPE"), qz::MoneyToFloat(text(rows, "FIELD_ORDER")), caption);
        rows->next();
    }
}

void TSetClientDemandFieldForm::putInSlot(QWidget *control, double slot, const QString &caption)
{
    if (slot != std::floor(slot) || slot < 2 || slot > 20)
        return;
    const int n = int(slot);
    control->setGeometry(kLefts[(n - 1) % 4], 10 + 20 * ((n - 1) / 4), kSlotWidth, control->height());
    control->raise();
    SpeedButton(n)->setText(caption);
}

void TSetClientDemandFieldForm::PreviewField(const QString &column, const QString &mode, double slot,
                                             const QString &caption)
{
    const visits::ServiceKind &k = m_kind;
    const auto isText = [&] {
        for (int n = 1; n <= visits::kTextFieldCount; ++n)
            if (column == k.TextField(n))
                return true;
        return false;
    };
    const auto isNumber = [&] {
        for (int n = 1; n <= 6; ++n)
            if (column == k.NumberField(n))
                return true;
        return false;
    };
    const auto moveAway = [](QWidget *w) {
        if (w)
            w->move(w->x(), kOutOfSight);
    };
    if (mode == QLatin1String("D")) {
        if (column == k.SpareDateField(1) || column == k.SpareDateField(2) || column == k.FinishDateTimeField)
            if (QWidget *c = PreviewControl(column))
                putInSlot(c, slot, caption);
        return;
    }
    if (mode == QLatin1String("DT") && isText()) {
        moveAway(PreviewControl(column, false));
        putInSlot(PreviewControl(column, true), slot, caption);
        return;
    }
    if (mode != QLatin1String("T"))
        return;
    if (isText()) {
        moveAway(PreviewControl(column, true));
        putInSlot(PreviewControl(column, false), slot, caption);
    } else if (column == k.NoteField) {
        // The note line stands in its own row whatever the row's slot says.
        QWidget *note = PreviewControl(column);
        note->move(kNoteLeft, kNoteTop);
        note->raise();
        SpeedButton(visits::kNoteSlot)->setText(caption);
    } else if (isNumber()) {
        putInSlot(PreviewControl(column), slot, caption);
    }
}

std::unique_ptr<TSelectClientDemandFieldForm> TSetClientDemandFieldForm::NewSlotEditor()
{
    return std::make_unique<TSelectClientDemandFieldForm>(this, m_kind);
}

void TSetClientDemandFieldForm::SpeedButtonClick(int slot)
{
    // Whatever the editor ends with, the caller rebuilds its layouts.
    struct Touch {
        bool &flag;
        ~Touch() { flag = true; }
    } touch{LayoutChanged};

    const std::unique_ptr<TSelectClientDemandFieldForm> created = NewSlotEditor();
    TSelectClientDemandFieldForm &editor = *created;
    bool found = false;
    if (m_hasLayout) {
        const QString head = QStringLiteral("SELECT * FROM ") + m_kind.LayoutTable;
        std::unique_ptr<QSqlQuery> read =
            slot == visits::kIdSlot    ? qz::OpenQuery(qz::QZCardDatabase, head + QStringLiteral(" WHERE FIELD_NAME = ?"), {m_kind.IdField})
            : slot == visits::kNoteSlot ? qz::OpenQuery(qz::QZCardDatabase, head + QStringLiteral(" WHERE FIELD_NAME = ?"), {m_kind.NoteField})
                                        : qz::OpenQuery(qz::QZCardDatabase, head + QStringLiteral(" WHERE FIELD_ORDER = ?"), {slot});
        QSqlQuery &q = *read;
        if (q.next()) {
            found = true;
            editor.FieldName = q.value(QStringLiteral("FIELD_NAME")).toString();
            editor.FieldCaption = q.value(QStringLiteral("FIELD_DISPLAY_NAME")).toString();
            editor.FieldType = q.value(QStringLiteral("FIELD_TYPE")).toString();
            editor.FindType = q.value(QStringLiteral("FIELD_FIND_TYPE")).toString();
            editor.FieldWidth = q.value(QStringLiteral("FIELD_WIDTH")).toString();
            editor.DisplayWidth = q.value(QStringLiteral("FIELD_DISPLAY_WIDTH")).toString();
            editor.CheckBox1->setChecked(q.value(QStringLiteral("FIELD_ORDER_TYPE")).toString() == QStringLiteral("是"));
        }
    }
    if (!found) {
        for (const visits::ServiceSlotDefault &d : m_kind.SlotDefaults) {
            if (d.Slot != slot)
                continue;
            const bool applies = d.Applies == visits::ServiceSlotDefault::NoRowRead ||
                                 (d.Applies == visits::ServiceSlotDefault::WithLayout && m_hasLayout) ||
                                 (d.Applies == visits::ServiceSlotDefault::WithoutLayout && !m_hasLayout);
            if (!applies)
                continue;
            editor.FieldName = d.FieldName;
            editor.FieldCaption = d.Caption;
            editor.FieldType = d.FieldType;
            editor.FindType = d.FindType;
            editor.FieldWidth = d.FieldWidth;
            editor.DisplayWidth = d.DisplayWidth;
        }
    }
    editor.SlotNumber = QString::number(slot);
    qz::ForceFocusWindow(&editor);
    if (platform::DialogPresenter::current().execDialog(&editor) == QDialog::Accepted) {
        SpeedButton(slot)->setText(editor.FieldCaption);
        if (slot > visits::kIdSlot && slot < visits::kNoteSlot)
            PreviewField(editor.FieldName, editor.FindType, slot, editor.FieldCaption);
    }
}

void TSetClientDemandFieldForm::BitBtn1Click()
{
    BitBtn1->setEnabled(false);
    struct Enable {
        QPushButton *b;
        ~Enable() { b->setEnabled(true); }
    } enable{BitBtn1};
    TSetTitleNameForm title(this);
    if (m_kind.RenamesTruckTitle)
        title.TruckTitle = m_kind.ProgramName();
    else
        title.DemandTitle = m_kind.ProgramName();
    qz::ForceFocusWindow(&title);
    platform::DialogPresenter::current().execDialog(&title);
}

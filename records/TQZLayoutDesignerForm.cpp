/*
 * Lays out preview controls and captions in a four-column grid from the rows of a layout table,
 * and opens an editor for the slot whose button is clicked. The constructor builds or receives the
 * form and finds its widgets by object name; the rows are read at the first show, so LayoutQuery
 * must be set before then. Each row passes through PreviewField, which picks the control by column
 * and mode and hands it to putInSlot. A click reads the slot's row afresh from the database, falls
 * back to the shape's defaults, and updates caption and preview once the editor is accepted.
 * LayoutChanged then tells the caller to rebuild.
 */
#include "records/TQZLayoutDesignerForm.h"

#include "core/Common.h"
#include "core/Money.h"
#include "core/QZComboEdit.h"
#include "core/QZEdits.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/ui/DialogPresenter.h"
#include "core/Guarded.h"
#include "ui_TQZLayoutDesignerForm.h"
#include "records/TQZSlotEditorForm.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>

#include <array>
#include <cmath>

namespace {
// The y coordinate given to preview controls that are to be out of view; they keep their x and
// stay existing children that can be found by name.
constexpr int kOutOfSight = 1000;
constexpr int kSlotWidth = 135;
// Left edges of the four grid columns; slot n uses entry (n - 1) % 4.
constexpr std::array<int, 4> kLefts{63, 264, 466, 668};
constexpr int kNoteLeft = 63;
constexpr int kNoteTop = 109;

QString text(platform::DataSet *rows, const char *name)
{
    platform::Field *f = rows->findField(QString::fromLatin1(name));
    // A column absent from the data set reads as an empty text, so callers need no check of their
    // own.
    return f ? f->text() : QString();
}
} // namespace

TQZLayoutDesignerForm::TQZLayoutDesignerForm(QWidget *parent, const records::LayoutShape &kind)
    : TQZLayoutDesignerForm(parent, kind, {})
{
}

// Only a reference to `kind` is kept, so the shape must outlive the designer. An empty
// `previewForm` selects the designer's own generated form.
TQZLayoutDesignerForm::TQZLayoutDesignerForm(QWidget *parent, const records::LayoutShape &kind,
                                             const std::function<void(QDialog *)> &previewForm)
    : QDialog(parent), m_kind(kind)
{
    // The widgets must exist before the lookups by name below, so the form is set up first.
    if (previewForm) {
        previewForm(this);
    } else {
        ui = std::make_unique<Ui::TQZLayoutDesignerForm>();
        ui->setupUi(this);
    }
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint);
    setWindowTitle(m_kind.ProgramName() + QStringLiteral("资料字段设置窗口"));
    BitBtn1 = findChild<QPushButton *>(QStringLiteral("BitBtn1"));
    Button_Close = findChild<QPushButton *>(QStringLiteral("Button_Close"));
    Label10 = findChild<QLabel *>(QStringLiteral("Label10"));
    if (Label10)
        Label10->setText(m_kind.WidthHint);
    // Both buttons close the designer once their click has run.
    connect(Button_Close, &QPushButton::clicked, this, [this] { reject(); });
    if (BitBtn1)
        connect(BitBtn1, &QPushButton::clicked, this, [this] {
            qz::guarded(this, [this] { BitBtn1Click(); });
            reject();
        });
    // Buttons are numbered from 1 and n is captured by value, so each click passes its own number
    // to the virtual SpeedButtonClick, which a derived designer may override.
    for (int n = 1; n <= m_kind.SlotButtonCount; ++n)
        connect(SpeedButton(n), &QToolButton::clicked, this,
                [this, n] { qz::guarded(this, [this, n] { SpeedButtonClick(n); }); });
    // Runs before the loop over the combo edits at the end, so that the copies it makes get their
    // drop-down buttons disabled too.
    if (!previewForm)
        shapeOwnForm();
    if (BitBtn1)
        BitBtn1->setVisible(m_kind.HasTitleButton);
    setFixedSize(m_kind.DesignerWidth, m_kind.DesignerHeight);
    for (qz::TQZComboEdit *e : findChildren<qz::TQZComboEdit *>())
        e->setButtonEnabled(false);
}

// The shape of the record on the designer's own form: a name box beside the
// number, more spare dates, no date-time boxes.
void TQZLayoutDesignerForm::shapeOwnForm()
{
    // Copies go on the slot buttons' parent, so their positions share one coordinate system with
    // the controls of the form.
    QWidget *panel = SpeedButton(1)->parentWidget();
    const auto copyOf = [panel](QWidget *model, const QString &name, const QPoint &pos) -> QWidget * {
        QWidget *w = nullptr;
        if (qobject_cast<qz::TQZComboEdit *>(model)) {
            auto *c = new qz::TQZComboEdit(panel);
            c->setReadOnly(true);
            w = c;
        } else {
            auto *e = new qz::TQZEdit(panel);
            e->setReadOnly(true);
            w = e;
        }
        // The object name is what ties a copy to PreviewControl, which finds controls by name
        // alone.
        w->setObjectName(name);
        w->setEnabled(model->isEnabled());
        w->setGeometry(QRect(pos, model->size()));
        w->show();
        return w;
    };
    if (!m_kind.NameField.isEmpty())
        copyOf(find(QStringLiteral("QZDBEdit_DEMAND_ID")), QStringLiteral("QZDBEdit_NAME"), QPoint(264, 10));
    // The form already has the first kDateFieldCount spare dates; only the ones above that are
    // copied. They start out of view and appear when PreviewField places them.
    for (int n = records::kDateFieldCount + 1; n <= m_kind.ChoiceDateCount; ++n)
        copyOf(find(QStringLiteral("QZDBComboEdit_DATE_FIELD1")), QStringLiteral("QZDBComboEdit_DATE_FIELD%1").arg(n),
               QPoint(5, kOutOfSight));
    if (!m_kind.HasTimeColumns) {
        find(QStringLiteral("QZDBComboEdit_DEMAND_DATE"))->hide();
        find(QStringLiteral("QZDBComboEdit_TRANSACT_DATE"))->hide();
    }
}

TQZLayoutDesignerForm::~TQZLayoutDesignerForm() = default;

QToolButton *TQZLayoutDesignerForm::SpeedButton(int button) const
{
    return findChild<QToolButton *>(QStringLiteral("SpeedButton%1").arg(button));
}

QWidget *TQZLayoutDesignerForm::find(const QString &name) const { return findChild<QWidget *>(name); }

QWidget *TQZLayoutDesignerForm::PreviewControl(const QString &column, bool pickList) const
{
    const records::LayoutShape &k = m_kind;
    // Must come first: the shape's NameField may be empty, and an empty column would otherwise
    // match it.
    if (column.isEmpty())
        return nullptr;
    if (column == k.IdField)
        return find(QStringLiteral("QZDBEdit_DEMAND_ID"));
    if (column == k.NameField)
        return find(QStringLiteral("QZDBEdit_NAME"));
    if (k.HasTimeColumns && column == k.DateTimeField)
        return find(QStringLiteral("QZDBComboEdit_DEMAND_DATE"));
    if (k.HasTimeColumns && column == k.FinishDateTimeField)
        return find(QStringLiteral("QZDBComboEdit_TRANSACT_DATE"));
    if (column == k.NoteField)
        return find(QStringLiteral("QZDBEdit_TEXT_NOTE"));
    for (int n = 1; n <= k.ChoiceDateCount; ++n)
        if (column == k.SpareDateField(n))
            return find(QStringLiteral("QZDBComboEdit_DATE_FIELD%1").arg(n));
    // A text column has two controls, a plain edit and a combo edit; pickList chooses between
    // them, and PreviewField shows one while moving the other away.
    for (int n = 1; n <= records::kTextFieldCount; ++n)
        if (column == k.TextField(n))
            return find((pickList ? QStringLiteral("QZDBComboEdit_TEXT_FIELD%1") : QStringLiteral("QZDBEdit_TEXT_FIELD%1"))
                            .arg(n));
    for (int n = 1; n <= 6; ++n)
        if (column == k.NumberField(n))
            return find(QStringLiteral("QZDBEdit_NUMBER_FIELD%1").arg(n));
    return nullptr;
}

void TQZLayoutDesignerForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events can come again, for example after the window is restored, so the flag keeps the
    // captions from being read twice and overwriting later edits.
    if (!m_loaded) {
        m_loaded = true;
        LoadSlotCaptions();
    }
}

bool TQZLayoutDesignerForm::Design(platform::DataSet *layout)
{
    // Has to be set before execDialog, because showing the dialog triggers LoadSlotCaptions.
    LayoutQuery = layout;
    qz::ForceFocusWindow(this);
    platform::DialogPresenter::current().execDialog(this);
    return LayoutChanged;
}

void TQZLayoutDesignerForm::LoadSlotCaptions()
{
    platform::DataSet *rows = LayoutQuery.data();
    if (!rows || !rows->isActive() || rows->isEmpty()) {
        // Some kinds show the captions their slot buttons would offer.
        if (m_kind.DefaultCaptionsWhenEmpty)
            for (const records::SlotDefault &d : m_kind.SlotDefaults)
                if (d.Applies != records::SlotDefault::WithLayout)
                    SpeedButton(m_kind.ButtonOfSlot(d.Slot))->setText(d.Caption);
        return;
    }
    // From here on, SpeedButtonClick looks up rows in the database; without this flag it goes
    // straight to the defaults.
    m_hasLayout = true;
    // The loop moves the caller's own data set and leaves it at the end, so a caller that needs a
    // current row must reposition it.
    rows->first();
    while (!rows->eof()) {
        const QString column = text(rows, "FIELD_NAME");
        const QString caption = text(rows, "FIELD_DISPLAY_NAME");
        // Buttons count from 1, so 0 stands for a column without a fixed caption button.
        const int fixed = m_kind.DesignerCaptionButtons.value(column, 0);
        if (fixed)
            SpeedButton(fixed)->setText(caption);
        PreviewField(column, text(rows, "FIELD_FIND_TYPE"), qz::MoneyToFloat(text(rows, "FIELD_ORDER")), caption);
        rows->next();
    }
}

void TQZLayoutDesignerForm::putInSlot(QWidget *control, double slot, const QString &caption)
{
    // Fractional slots, slots below the first free one and slots above 20 are ignored, leaving the
    // control and its caption where they were.
    if (slot != std::floor(slot) || slot < m_kind.FirstFreeSlot() || slot > 20)
        return;
    const int n = int(slot);
    // Slots fill row by row, four to a row, 20 pixels apart. Slot 7 gives column 6 % 4 = 2 and row
    // 6 / 4 = 1, so left 466 and top 30; slot 20 gives left 668 and top 90.
    control->setGeometry(kLefts[(n - 1) % 4], 10 + 20 * ((n - 1) / 4), kSlotWidth, control->height());
    control->raise();
    // The slot number serves directly as the button number here.
    SpeedButton(n)->setText(caption);
}

// The mode decides which control stands for the column: "D" a date, "DT" a text column with a pick
// list, "T" plain text, number or note. Another mode, or a column that doesn't fit its mode,
// changes nothing.
void TQZLayoutDesignerForm::PreviewField(const QString &column, const QString &mode, double slot,
                                             const QString &caption)
{
    const records::LayoutShape &k = m_kind;
    if (column.isEmpty())
        return;
    const auto isText = [&] {
        for (int n = 1; n <= records::kTextFieldCount; ++n)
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
        // The finish date-time counts as a date only when the shape has time columns; the start
        // date-time isn't accepted here and so keeps its place.
        bool date = k.HasTimeColumns && column == k.FinishDateTimeField;
        for (int n = 1; n <= k.ChoiceDateCount; ++n)
            date = date || column == k.SpareDateField(n);
        if (date)
            if (QWidget *c = PreviewControl(column))
                putInSlot(c, slot, caption);
        return;
    }
    if (mode == QLatin1String("DT") && isText()) {
        // The plain edit goes out of view before the combo edit takes the slot, as a column edited
        // from "T" to "DT" would otherwise show both. The "T" branch does the reverse.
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
        SpeedButton(records::kNoteSlot)->setText(caption);
    } else if (isNumber()) {
        putInSlot(PreviewControl(column), slot, caption);
    }
}

std::unique_ptr<TQZSlotEditorForm> TQZLayoutDesignerForm::NewSlotEditor()
{
    return std::make_unique<TQZSlotEditorForm>(this, m_kind);
}

void TQZLayoutDesignerForm::SpeedButtonClick(int button)
{
    // Button and slot numbers can differ, so the shape translates; the lookup and defaults below
    // work with the slot, the caption with the button.
    const int slot = m_kind.SlotOfButton(button);
    const std::unique_ptr<TQZSlotEditorForm> created = NewSlotEditor();
    TQZSlotEditorForm &editor = *created;
    bool found = false;
    if (m_hasLayout) {
        const QString head = QStringLiteral("SELECT * FROM ") + m_kind.LayoutTable;
        // The fixed columns are found by name, the spare slots by number.
        const QString fixed = slot == records::kIdSlot     ? m_kind.IdField
                              : slot == m_kind.NoteSlot    ? m_kind.NoteField
                              : slot == records::kNameSlot ? m_kind.NameField
                                                          : m_kind.FixedButtonColumns.value(button);
        std::unique_ptr<QSqlQuery> read =
            !fixed.isEmpty() ? qz::OpenQuery(qz::QZCardDatabase, head + QStringLiteral(" WHERE FIELD_NAME = ?"), {fixed})
                             : qz::OpenQuery(qz::QZCardDatabase, head + QStringLiteral(" WHERE FIELD_ORDER = ?"), {slot});
        QSqlQuery &q = *read;
        if (q.next()) {
            found = true;
            // RowRead is set just here, so the editor can tell values read from the table from the
            // defaults filled in below.
            editor.RowRead = true;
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
        // The loop doesn't stop at the first match: if several defaults apply to one slot, the
        // last one in SlotDefaults wins.
        for (const records::SlotDefault &d : m_kind.SlotDefaults) {
            if (d.Slot != slot)
                continue;
            // NoRowRead applies whether or not the layout has rows; the other two depend on
            // m_hasLayout as it was when the designer was shown.
            const bool applies = d.Applies == records::SlotDefault::NoRowRead ||
                                 (d.Applies == records::SlotDefault::WithLayout && m_hasLayout) ||
                                 (d.Applies == records::SlotDefault::WithoutLayout && !m_hasLayout);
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
    // Only a slot the editor saved or cleared changes the layout: a
    // cancelled editor leaves every user's grid layouts alone.
    if (platform::DialogPresenter::current().execDialog(&editor) == QDialog::Accepted) {
        LayoutChanged = true;
        SpeedButton(button)->setText(editor.FieldCaption);
        // Slots outside this range only get their new caption; their controls aren't moved.
        if (slot >= m_kind.FirstFreeSlot() && slot < records::kNoteSlot)
            PreviewField(editor.FieldName, editor.FindType, slot, editor.FieldCaption);
    }
}

void TQZLayoutDesignerForm::BitBtn1Click()
{
    BitBtn1->setEnabled(false);
    // The destructor re-enables the button on every way out, also when EditTitle throws.
    struct Enable {
        QPushButton *b;
        ~Enable() { b->setEnabled(true); }
    } enable{BitBtn1};
    EditTitle();
}

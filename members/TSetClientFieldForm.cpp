#include "members/TSetClientFieldForm.h"

#include "core/Common.h"
#include "core/Money.h"
#include "core/QZComboEdit.h"
#include "members/ClientLayout.h"
#include "records/RecordLayout.h"
#include "members/TSelectClientFieldForm.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "platform/ui/DialogPresenter.h"
#include "core/Guarded.h"
#include "ui_TSetClientFieldForm.h"

#include <QCheckBox>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>

#include <cmath>

namespace {
const QString kUndefined = QStringLiteral("未定义");
constexpr int kOutOfSight = 1000;

// Built-in rows the named slot buttons offer when their column has no row.
struct NamedSlot {
    int button;
    const char *field, *caption, *width, *displayWidth;
};
constexpr NamedSlot kNamedSlots[] = {{1, "CLIENT_ID", "会员编号", "20", "13"},
                                     {2, "CLIENT_NAME", "户主名称", "50", "20"},
                                     {21, "CLIENT_ADD", "会员地址", "120", "80"},
                                     {22, "TEXT_NOTE", "备注", "160", "80"}};

const NamedSlot *namedSlot(int button)
{
    for (const NamedSlot &s : kNamedSlots)
        if (s.button == button)
            return &s;
    return nullptr;
}

QString text(platform::DataSet *rows, const char *name)
{
    platform::Field *f = rows->findField(QString::fromLatin1(name));
    return f ? f->text() : QString();
}
} // namespace

TSetClientFieldForm::TSetClientFieldForm(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TSetClientFieldForm>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint);
    Button_Close = ui->Button_Close;
    connect(Button_Close, &QPushButton::clicked, this, [this] { reject(); });
    for (int b = 1; b <= 22; ++b)
        connect(SlotButton(b), &QToolButton::clicked, this,
                [this, b] { qz::guarded(this, [this, b] { SlotButtonClick(b); }); });
    for (qz::TQZComboEdit *e : findChildren<qz::TQZComboEdit *>())
        e->setButtonEnabled(false);
}

TSetClientFieldForm::~TSetClientFieldForm() = default;

QToolButton *TSetClientFieldForm::SlotButton(int button) const
{
    return findChild<QToolButton *>(QStringLiteral("SpeedButton%1").arg(button));
}

QWidget *TSetClientFieldForm::control(const QString &name) const { return findChild<QWidget *>(name); }

void TSetClientFieldForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    platform::DataSet *rows = ClientFieldQuery.data();
    if (!rows || !rows->isActive())
        return;
    rows->first();
    while (!rows->eof()) {
        const QString column = text(rows, "FIELD_NAME");
        const QString caption = text(rows, "FIELD_DISPLAY_NAME");
        for (const NamedSlot &s : kNamedSlots)
            if (column == QLatin1String(s.field))
                SlotButton(s.button)->setText(caption);
        PlaceSlotControl(column, text(rows, "FIELD_FIND_TYPE"), qz::MoneyToFloat(text(rows, "FIELD_ORDER")),
                         caption);
        rows->next();
    }
}

void TSetClientFieldForm::PlaceSlotControl(const QString &column, const QString &mode, double slot,
                                           const QString &caption)
{
    // The kinds of the run-time layout, in its order.
    const records::RecordLayoutKind &kind = members::memberLayoutKind();
    QWidget *placed = nullptr;
    QWidget *hidden = nullptr;
    if (mode == QLatin1String("D") && kind.dateFields.contains(column)) {
        placed = control(QStringLiteral("QZComboEdit_") + column);
    } else if (mode == QLatin1String("DT") && kind.pickTextFields.contains(column)) {
        placed = control(QStringLiteral("QZComboEdit_") + column);
        hidden = control(QStringLiteral("QZEdit_") + column);
    } else if (mode == QLatin1String("DT") && kind.pickOnlyFields.contains(column)) {
        placed = control(QStringLiteral("QZComboEdit_") + column);
    } else if (mode == QLatin1String("T") && kind.pickTextFields.contains(column)) {
        placed = control(QStringLiteral("QZEdit_") + column);
        hidden = control(QStringLiteral("QZComboEdit_") + column);
    } else if (mode == QLatin1String("T") &&
               (kind.typedFields.contains(column) || kind.numberFields.contains(column))) {
        placed = control(QStringLiteral("QZEdit_") + column);
    }
    if (!placed)
        return;
    if (hidden)
        hidden->move(hidden->x(), kOutOfSight);
    if (slot != std::floor(slot) || slot < members::kFirstFreeSlot || slot > members::kLastFreeSlot)
        return;
    const int n = int(slot);
    placed->setGeometry(members::SlotRect(n, true));
    placed->raise();
    SlotButton(n)->setText(caption);
}

void TSetClientFieldForm::SlotButtonClick(int button)
{
    TSelectClientFieldForm editor;
    const NamedSlot *named = namedSlot(button);
    // A failing read goes to the error handler before the editor opens.
    std::unique_ptr<QSqlQuery> read =
        named ? qz::OpenQuery(qz::QZCardDatabase, QStringLiteral("SELECT * FROM SYS_CLIENT_FIELD_TABLE WHERE FIELD_NAME = ?"),
                              {QString::fromLatin1(named->field)})
              : qz::OpenQuery(qz::QZCardDatabase,
                              QStringLiteral("SELECT * FROM SYS_CLIENT_FIELD_TABLE WHERE FIELD_ORDER = ?"), {button});
    QSqlQuery &q = *read;
    if (q.next()) {
        editor.FieldName = q.value(QStringLiteral("FIELD_NAME")).toString();
        editor.FieldCaption = q.value(QStringLiteral("FIELD_DISPLAY_NAME")).toString();
        editor.FieldType = q.value(QStringLiteral("FIELD_TYPE")).toString();
        editor.FindType = q.value(QStringLiteral("FIELD_FIND_TYPE")).toString();
        editor.FieldWidth = q.value(QStringLiteral("FIELD_WIDTH")).toString();
        editor.FieldDisplayWidth = q.value(QStringLiteral("FIELD_DISPLAY_WIDTH")).toString();
        editor.CheckBox1->setChecked(q.value(QStringLiteral("FIELD_ORDER_TYPE")).toString() == QStringLiteral("是"));
    } else if (named) {
        editor.FieldName = QString::fromLatin1(named->field);
        editor.FieldCaption = QString::fromUtf8(named->caption);
        editor.FieldType = members::kTypeString;
        editor.FindType = QStringLiteral("T");
        editor.FieldWidth = QString::fromLatin1(named->width);
        editor.FieldDisplayWidth = QString::fromLatin1(named->displayWidth);
    }
    read.reset();
    const int slot = SlotOfButton(button);
    editor.SlotOrder = QString::number(slot);
    qz::ForceFocusWindow(&editor);
    if (platform::DialogPresenter::current().execDialog(&editor) == QDialog::Accepted) {
        SlotButton(button)->setText(editor.FieldCaption);
        if (slot >= members::kFirstFreeSlot && slot <= members::kLastFreeSlot)
            PlaceSlotControl(editor.FieldName, editor.FindType, slot, editor.FieldCaption);
    }
    LayoutChanged = true;
}

#include "members/TSetClientFieldForm.h"

#include "members/ClientLayout.h"
#include "members/TSelectClientFieldForm.h"
#include "records/RecordLayout.h"
#include "ui_TSetClientFieldForm.h"

#include <QToolButton>

#include <cmath>

namespace {
constexpr int kOutOfSight = 1000;

QString memberTitle() { return QStringLiteral("会员"); }

// The member layout as the designer sees it: the number, the name, the
// address and the note on named buttons (the note's, 22, stands for slot 27),
// with the built-in rows those buttons offer when their column has no row.
const records::LayoutShape &memberDesignShape()
{
    static const records::LayoutShape shape = [] {
        records::LayoutShape s;
        s.LayoutTable = QStringLiteral("SYS_CLIENT_FIELD_TABLE");
        s.IdField = QStringLiteral("CLIENT_ID");
        s.NameField = QStringLiteral("CLIENT_NAME");
        s.NoteField = QStringLiteral("TEXT_NOTE");
        s.ProgramName = &memberTitle; // the caption reads "会员资料字段设置窗口"
        s.NoteSlot = members::kNoteSlot;
        s.SlotButtonCount = 22;
        s.FixedButtonColumns = {{21, QStringLiteral("CLIENT_ADD")}};
        s.HasTimeColumns = false;
        s.HasTitleButton = false;
        s.DesignerHeight = 288;
        const QString t = QStringLiteral("T");
        const auto named = [&](int slot, const QString &field, const char *caption, const char *width,
                               const char *displayWidth) {
            return records::SlotDefault{slot, field, QString::fromUtf8(caption), members::kTypeString, t,
                                        QString::fromLatin1(width), QString::fromLatin1(displayWidth),
                                        records::SlotDefault::NoRowRead};
        };
        s.SlotDefaults = {named(1, s.IdField, "会员编号", "20", "13"), named(2, s.NameField, "户主名称", "50", "20"),
                          named(21, QStringLiteral("CLIENT_ADD"), "会员地址", "120", "80"),
                          named(s.NoteSlot, s.NoteField, "备注", "160", "80")};
        s.DesignerCaptionButtons = {
            {s.IdField, 1}, {s.NameField, 2}, {QStringLiteral("CLIENT_ADD"), 21}, {s.NoteField, 22}};
        return s;
    }();
    return shape;
}
} // namespace

TSetClientFieldForm::TSetClientFieldForm(QWidget *parent)
    : TQZLayoutDesignerForm(parent, memberDesignShape(), [](QDialog *d) { Ui::TSetClientFieldForm().setupUi(d); })
{
}

int TSetClientFieldForm::SlotOfButton(int button) { return memberDesignShape().SlotOfButton(button); }

std::unique_ptr<TQZSlotEditorForm> TSetClientFieldForm::NewSlotEditor()
{
    return std::make_unique<TSelectClientFieldForm>();
}

void TSetClientFieldForm::SpeedButtonClick(int button)
{
    TQZLayoutDesignerForm::SpeedButtonClick(button);
    LayoutChanged = true;
}

void TSetClientFieldForm::PlaceSlotControl(const QString &column, const QString &mode, double slot,
                                           const QString &caption)
{
    // The kinds of the run-time layout, in its order.
    const records::RecordLayoutKind &kind = members::memberLayoutKind();
    const auto control = [this](const QString &name) { return findChild<QWidget *>(name); };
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

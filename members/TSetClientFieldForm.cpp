/*
 * Gives the shared layout designer its member parts: the layout shape, the window set up from the
 * ui class, the slot editor to open and the preview controls. PlaceSlotControl finds a control by
 * its name, a prefix plus the column, and moves it into the slot's rectangle beside the slot's
 * button. Input mode and column group together decide which of the two prefixes is used.
 */
#include "members/TSetClientFieldForm.h"

#include "members/ClientLayout.h"
#include "members/TSelectClientFieldForm.h"
#include "records/RecordLayout.h"
#include "ui_TSetClientFieldForm.h"

#include <QToolButton>

#include <cmath>

namespace {
// A vertical position meant to lie below the visible part of the window.
constexpr int kOutOfSight = 1000;
} // namespace

TSetClientFieldForm::TSetClientFieldForm(QWidget *parent)
    : TQZLayoutDesignerForm(parent, members::MemberLayoutShape(),
                            [](QDialog *d) { Ui::TSetClientFieldForm().setupUi(d); })
{
}

int TSetClientFieldForm::SlotOfButton(int button) { return members::MemberLayoutShape().SlotOfButton(button); }

std::unique_ptr<TQZSlotEditorForm> TSetClientFieldForm::NewSlotEditor()
{
    return std::make_unique<TSelectClientFieldForm>();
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
        // Such a column has two controls, of which one may show: TEXT_FIELD1, if it is in this
        // group, shows QZComboEdit_TEXT_FIELD1 in mode DT and QZEdit_TEXT_FIELD1 in mode T.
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
    // Reached when no group matches the mode or the window has no control of that name.
    if (!placed)
        return;
    // Done before the slot is checked, so the unused twin goes away even when the other is not
    // placed.
    if (hidden)
        hidden->move(hidden->x(), kOutOfSight);
    // The slot arrives as a double; 3.5 is refused rather than cut to 3, which would cover another
    // slot's place.
    if (slot != std::floor(slot) || slot < members::kFirstFreeSlot || slot > members::kLastFreeSlot)
        return;
    const int n = int(slot);
    placed->setGeometry(members::SlotRect(n, true));
    placed->raise();
    SlotButton(n)->setText(caption);
}

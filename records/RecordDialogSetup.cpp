/*
 * Arranges record dialogs at fixed pixel sizes and supplies the actions of their date and text
 * entries. The page and the button panel share the width 807, so the two must change together. The
 * Enter helpers return true when the focus is to stay, the same meaning ConnectComboActions hands
 * to the combo through `stay`, so a dialog can return their result directly from its `onSelect`.
 */
#include "records/RecordDialogSetup.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/Guarded.h"
#include "core/TQZQuery.h"
#include "platform/data/DataSet.h"
#include "platform/data/Errors.h"
#include "platform/ui/DialogPresenter.h"
#include "shell/pickers/TSelectEditForm.h"
#include "core/QZComboEdit.h"
#include "core/QZDBEdits.h"
#include "shell/forms/BaseForms.h"
#include "shell/widgets/TQZ3DLabel.h"

#include <QFrame>
#include <QLayout>
#include <QPushButton>

namespace records {

QWidget *AddRecordPage(TQZBasePopEditShowForm *dialog, int height, const std::function<void(QWidget *page)> &setupUi)
{
    dialog->layout()->setContentsMargins(0, 0, 0, 0);
    dialog->layout()->setSpacing(0);
    dialog->Panel1->layout()->setContentsMargins(0, 0, 0, 0);
    auto *page = new QWidget(dialog->Panel1);
    setupUi(page);
    // Fixed after setupUi has run, so that a size set there does not last.
    page->setFixedSize(807, height);
    dialog->Panel1->layout()->addWidget(page);
    return page;
}

void CentreTitleLabel(TQZ3DLabel *label)
{
    label->SetAutoSize(false);
    label->SetAlignment(Qt::AlignCenter);
}

void ClearButtonPanel(QWidget *panel2)
{
    // Deleting a layout leaves the buttons as children of the panel and stops it from moving them,
    // so the places given by PlaceButtonRow hold.
    delete panel2->layout();
    panel2->setFixedSize(807, 72);
}

void PlaceButtonRow(std::initializer_list<QPushButton *> buttons, int left, int top, int width)
{
    // With left 175 and width 76 the buttons start at 175, 251 and 327, with no gap between them.
    for (QPushButton *b : buttons) {
        b->setGeometry(left, top, width, 27);
        left += width;
    }
}

void NarrowComboButtons(QWidget *page)
{
    const QList<qz::TQZDBComboEdit *> combos = page->findChildren<qz::TQZDBComboEdit *>();
    for (qz::TQZDBComboEdit *c : combos)
        c->setButtonWidth(19);
}

// Meant to be called once for a combo: a second call replaces OnSelect but adds another button
// connection, so both button actions would run.
void ConnectComboActions(QWidget *owner, qz::TQZDBComboEdit *combo, const std::function<void()> &onButton,
                         const std::function<bool()> &onSelect)
{
    QObject::connect(combo, &qz::TQZCustomComboEdit::buttonClicked, owner,
                     [owner, onButton] { qz::guarded(owner, onButton); });
    // If `onSelect` throws, the assignment does not happen and `stay` keeps the value the combo
    // passed in.
    combo->OnSelect = [owner, onSelect](bool &stay) { qz::guarded(owner, [&] { stay = onSelect(); }); };
}

void RequireValue(bool empty, const QString &caption, QWidget *edit)
{
    if (!empty)
        return;
    qz::ShowWarningMessage(QStringLiteral("必须输入") + caption);
    edit->setFocus();
    throw platform::Abort();
}

void PickDateInto(platform::DataSet *record, const QString &field, const QString &text)
{
    const QString date = qz::PickDate(text, qz::ServerDate);
    if (!date.isEmpty())
        record->setFieldValue(field, date);
}

bool PickDateOnEnter(platform::DataSet *record, const QString &field, const QString &text)
{
    // Text made of blanks counts as empty and opens the calendar.
    if (!text.trimmed().isEmpty())
        return false;
    const QString date = qz::PickDate(QString(), qz::ServerDate);
    if (date.isEmpty())
        return true;
    record->setFieldValue(field, date);
    return false;
}

bool PickTextInto(platform::DataSet *record, const QString &field, const QString &caption, const QString &table)
{
    TSelectEditForm list;
    if (!list.SetLookupTable(field, caption, table))
        return true;
    list.Query->OpenData();
    qz::ForceFocusWindow(&list);
    if (platform::DialogPresenter::current().execDialog(&list) != QDialog::Accepted)
        return true;
    // `field` names the column in both the list and the record. The value is read here while the
    // list, a local object, still exists.
    record->setFieldValue(field, list.Query->fieldValue(field));
    return false;
}

} // namespace records

#pragma once
// The common set-up of a record dialog on TQZBasePopEditShowForm (the
// member, employee and return-visit dialogs): the page of the form's own
// controls in Panel1, the centred title line, the button panel of fixed
// places, and the button and Enter actions of its combo edits.
//
//   QWidget *page = records::AddRecordPage(this, 218, [this](QWidget *p) { m_ui->setupUi(p); });
//   records::ClearButtonPanel(Panel2);
//   records::PlaceButtonRow({Button_add, button_edit, button_delete}, 175, 9, 76);

#include <functional>
#include <initializer_list>

class QPushButton;
class QString;
class QWidget;
class TQZ3DLabel;
class TQZBasePopEditShowForm;
namespace qz {
class TQZDBComboEdit;
}
namespace platform {
class DataSet;
}

namespace records {

// The dialog and Panel1 lose their margins; `setupUi` builds the form's
// controls into a page of 807 x `height` added to Panel1. Returns the page.
QWidget *AddRecordPage(TQZBasePopEditShowForm *dialog, int height, const std::function<void(QWidget *page)> &setupUi);
// The title line: centred, not sized to its text.
void CentreTitleLabel(TQZ3DLabel *label);
// Panel2 keeps no layout and is 807 x 72: its buttons stand on fixed places.
void ClearButtonPanel(QWidget *panel2);
// `buttons` side by side from `left` on `top`, each `width` x 27.
void PlaceButtonRow(std::initializer_list<QPushButton *> buttons, int left, int top, int width);
// Every combo edit below `page` gets its narrow (19 pixel) button.
void NarrowComboButtons(QWidget *page);
// The combo's button runs `onButton`, Enter in it `onSelect` (true: the
// focus stays); both guarded, so an error ends only the handler.
void ConnectComboActions(QWidget *owner, qz::TQZDBComboEdit *combo, const std::function<void()> &onButton,
                         const std::function<bool()> &onSelect);


// ---- Entry helpers of the edit dialogs -------------------------------------------

// A value the save needs: when `empty`, the warning "必须输入" + `caption`,
// the focus on `edit`, then platform::Abort.
void RequireValue(bool empty, const QString &caption, QWidget *edit);
// The calendar of a date column, from the date `text` shows (else the
// server date); a chosen date is written into `field` of `record`.
void PickDateInto(platform::DataSet *record, const QString &field, const QString &text);
// Enter in a date column: a filled one moves on (false); an empty one opens
// the calendar at the server date, and the focus stays (true) when no date
// is chosen.
bool PickDateOnEnter(platform::DataSet *record, const QString &field, const QString &text);
// The pick list of a text column (`table`, captioned `caption`); the chosen
// value is written into `field` of `record`. True when the focus stays: no
// list, or the list cancelled.
bool PickTextInto(platform::DataSet *record, const QString &field, const QString &caption, const QString &table);

} // namespace records

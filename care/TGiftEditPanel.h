#pragma once
// The gift edit panel: the controls of one gift given to a member (number,
// date, gift name, price, number of pieces, value, points, note) bound to a
// gift data set, with the money rule of a gift row and the entry helpers.
// The member's own gift window and the gift manager's dialog both carry it,
// so that the two behave alike:
//   - the date edit takes dates only; its button opens the calendar (the
//     focus returns to it), and so does Enter (the focus moves on when a
//     date was chosen, stays otherwise);
//   - the gift name's button opens the catalogue, and so does Enter while
//     the name is empty; a pick writes the name and price and moves the
//     focus to the price;
//   - price × number gives the value; a value typed over a number gives the
//     price (care::GiftValueText, care::GiftPriceText);
//   - with automatic numbering the number is shown in blue, read-only and
//     skipped by Tab, and the focus starts on the date; without it the
//     operator types the number and the focus starts there.
// Every helper acts only while the gift is being added or edited.
//
//   auto *panel = new TGiftEditPanel(this);
//   panel->Attach(DS, [this] { return Query; });
//   panel->SetAutoGiftId(shell::GetOptionFlag(care::kGiftIdOption));

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class TQZDataSource;
class TQZQuery;
namespace qz {
class TQZDBComboEdit;
class TQZDBEdit;
}
namespace Ui {
class TGiftEditPanel;
}

class TGiftEditPanel : public QWidget {
    Q_OBJECT
public:
    explicit TGiftEditPanel(QWidget *parent = nullptr);
    ~TGiftEditPanel() override;

    QLabel *Label1; // "赠送编号"
    qz::TQZDBEdit *QZDBEditId, *QZDBEditPrice, *QZDBEditNumber, *QZDBEditMoney, *QZDBEditIntegral, *QZDBEditNote;
    qz::TQZDBComboEdit *QZDBComboEditDate, *QZDBComboEditName;

    // Binds the controls to `ds`; the rules write into the data set that
    // `gift` gives at the time (the manager's dialog gets its data set only
    // when shown).
    void Attach(TQZDataSource *ds, std::function<TQZQuery *()> gift);
    void SetAutoGiftId(bool on);
    bool AutoGiftId() const { return m_autoId; }
    // The date with automatic numbering, the number without.
    void FocusFirstEdit();
    QString FirstEditName() const;
    bool editing() const;

    void PriceChanged();
    void NumberChanged();
    void ValueChanged();
    void DateButtonClick();
    void DateSelect(bool &keepFocus);
    void NameButtonClick();
    void NameSelect(bool &keepFocus);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TQZQuery *gift() const;
    // Price × number into the value, unless `skip` or a rule is writing.
    void writeValue(bool skip);

    std::unique_ptr<Ui::TGiftEditPanel> m_ui;
    std::function<TQZQuery *()> m_gift;
    bool m_autoId = false;
    bool m_numberFocused = false;
    bool m_valueFocused = false;
    bool m_ruleWriting = false;
};

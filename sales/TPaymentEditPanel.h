#pragma once
// The payment edit panel: the controls of one payment (date, amount,
// payment method, account name, voucher number, collector, note) bound to a
// payment data set, with their entry helpers. The payments of one sale, the
// payments of one member and the payments manager's dialog all carry it, so
// that the three behave alike:
//   - the date's button opens the calendar; Enter checks the typed date and
//     opens the calendar when it is not a whole date (a cancel keeps the
//     focus in the field);
//   - the method's and account name's buttons open their pick lists, and so
//     does Enter while the field is empty; a pick moves the focus on;
//   - the collector's button shows the employee picker (a department node
//     must be chosen) and moves the focus to the note.
// Every helper acts only while the payment is being added or edited.
//
//   auto *panel = new TPaymentEditPanel(this);
//   panel->Attach(DS, [this] { return Query; });
//   panel->EmployeePicker = employees; // shared, not owned

#include <QWidget>

#include <functional>
#include <memory>

class QFrame;
class TQZDataSource;
class TSelectEmployeeForm;
namespace platform {
class DataSet;
}
namespace qz {
class TQZDBComboEdit;
class TQZDBEdit;
}
namespace Ui {
class TPaymentEditPanel;
}

class TPaymentEditPanel : public QWidget {
    Q_OBJECT
public:
    explicit TPaymentEditPanel(QWidget *parent = nullptr);
    ~TPaymentEditPanel() override;

    QFrame *EditPanel;
    // Date, method, account name, collector.
    qz::TQZDBComboEdit *QZDBComboEdit1, *QZDBComboEdit2, *QZDBComboEdit3, *QZDBComboEdit4;
    // Amount, voucher number, note.
    qz::TQZDBEdit *QZDBEdit1, *QZDBEdit2, *QZDBEdit3;

    TSelectEmployeeForm *EmployeePicker = nullptr; // shared, not owned

    // Binds the controls to `ds`; the helpers write into the data set that
    // `payment` gives at the time (the manager's dialog gets its data set
    // only when shown).
    void Attach(TQZDataSource *ds, std::function<platform::DataSet *()> payment);
    bool editing() const;

    void DateButtonClick();
    void DateSelect(bool &keepFocus);
    void MethodButtonClick();
    void MethodSelect(bool &keepFocus);
    void AccountButtonClick();
    void AccountSelect(bool &keepFocus);
    void CollectorButtonClick();

private:
    platform::DataSet *payment() const;
    bool pickListValue(const QString &column, const QString &caption, const QString &table);

    std::unique_ptr<Ui::TPaymentEditPanel> m_ui;
    std::function<platform::DataSet *()> m_payment;
};

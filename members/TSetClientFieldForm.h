#pragma once
// "会员资料字段设置窗口": the administrator's designer of the member layout.
// It previews the member form: every slot is a button with the slot's
// caption and the control of the slot's column beside it; a click opens the
// slot editor (TSelectClientFieldForm), which writes the row. The designer
// itself writes nothing and tells its caller whether any slot was edited.
//
//   TSetClientFieldForm designer;
//   designer.ClientFieldQuery = QyFieldName;   // open, all rows in slot order
//   platform::DialogPresenter::current().execDialog(&designer);
//   if (designer.LayoutChanged) rebuild();

#include <QDialog>
#include <QPointer>
#include <memory>

namespace Ui {
class TSetClientFieldForm;
}
class QToolButton;
class QPushButton;
namespace platform {
class DataSet;
}

class TSetClientFieldForm : public QDialog {
    Q_OBJECT
public:
    explicit TSetClientFieldForm(QWidget *parent = nullptr);
    ~TSetClientFieldForm() override;

    QPointer<platform::DataSet> ClientFieldQuery;
    bool LayoutChanged = false;

    QPushButton *Button_Close;
    // Slot button 1 .. 22 (21: the address slot, 22: the note slot 27).
    QToolButton *SlotButton(int button) const;
    static int SlotOfButton(int button) { return button == 22 ? 27 : button; }

    // Puts the column's preview control into slot 3 .. 20 with the caption
    // on the slot's button; nothing when no preview control matches.
    void PlaceSlotControl(const QString &column, const QString &mode, double slot, const QString &caption);
    void SlotButtonClick(int button);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *control(const QString &name) const;
    std::unique_ptr<Ui::TSetClientFieldForm> ui;
};

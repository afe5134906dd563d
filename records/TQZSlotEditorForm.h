#pragma once
// "字段选择窗口": changes one slot of a record layout (records/LayoutShape.h)
// for the layout designer. It shows the slot's caption, column, input mode and sort flag,
// checks the choice against the slot rules and writes or deletes the slot's
// layout row itself; on success it closes with OK and hands the written
// values back through its public fields. Esc presses "确定".
//
//   TQZSlotEditorForm editor(this, shape);
//   editor.FieldName = ...; editor.FieldCaption = ...; editor.SlotNumber = "4";
//   if (platform::DialogPresenter::current().execDialog(&editor) == QDialog::Accepted)
//       button->setText(editor.FieldCaption);      // "未定义" after a clearing

#include "records/LayoutShape.h"

#include <QDialog>
#include <memory>

namespace Ui {
class TQZSlotEditorForm;
}
class QCheckBox;
class QPushButton;
namespace qz {
class TQZEdit;
class TQZComboBox;
}

class TQZSlotEditorForm : public QDialog {
    Q_OBJECT
public:
    TQZSlotEditorForm(QWidget *parent, const records::LayoutShape &kind);
    ~TQZSlotEditorForm() override;

    // In: the slot's row (or the designer's defaults); out after OK: what was
    // written ("未定义" and empty values after a clearing).
    QString FieldName, FieldCaption, FieldType, FindType, FieldWidth, DisplayWidth;
    QString SlotNumber; // "1" .. "21"

    qz::TQZEdit *QZEdit1;          // caption
    qz::TQZComboBox *QZComboBox1;  // column choice
    qz::TQZComboBox *QZComboBox2;  // input mode
    QCheckBox *CheckBox1;          // "是排序字段"
    QPushButton *Button_ok;
    QPushButton *Button_Close;

    void Button_okClick();
    void QZComboBox1Change();
    const records::LayoutShape &kind() const { return m_kind; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void okSteps();
    void focusChoice();
    const records::LayoutShape &m_kind;
    std::unique_ptr<Ui::TQZSlotEditorForm> ui;
};

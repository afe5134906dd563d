#pragma once
// "字段选择窗口": changes one slot of the member layout for the layout
// designer. It shows the slot's caption, column, input mode and sort flag,
// checks the choice against the slot rules and writes or deletes the slot's
// row of SYS_CLIENT_FIELD_TABLE itself; on success it closes with OK and
// hands the new values back through its public fields. Esc presses "确定".

#include <QDialog>
#include <memory>

namespace Ui {
class TSelectClientFieldForm;
}
class QCheckBox;
class QPushButton;
namespace qz {
class TQZEdit;
class TQZComboBox;
}

class TSelectClientFieldForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectClientFieldForm(QWidget *parent = nullptr);
    ~TSelectClientFieldForm() override;

    // In: the slot's row; out after OK: what was written ("未定义" and empty
    // values after a clearing). SlotOrder: "1", "2", "3" .. "20", "21", "27".
    QString FieldName, FieldCaption, FieldType, FindType, FieldWidth, FieldDisplayWidth, SlotOrder;

    qz::TQZEdit *QZEdit1;          // caption
    qz::TQZComboBox *QZComboBox1;  // field choice
    qz::TQZComboBox *QZComboBox2;  // input mode
    QCheckBox *CheckBox1;          // "是排序字段"
    QPushButton *Button_Ok;
    QPushButton *Button_Close;

    void Button_OkClick();
    void QZComboBox1Change();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void okSteps();
    void focusChoice();
    std::unique_ptr<Ui::TSelectClientFieldForm> ui;
};

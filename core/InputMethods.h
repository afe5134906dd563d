#pragma once
// Input methods. On Linux the desktop's input method framework owns them:
// the program cannot pick one of several per application, so the chooser
// offers the system input method and the empty entries (no input method),
// and the choice switches input methods on or off for the text inputs.

#include <QDialog>
#include <QObject>
#include <QStringList>
#include <memory>

namespace Ui {
class TSelectImesForm;
}
class QPushButton;

namespace qz {

class TQZComboBox;

// The entry that stands for the desktop's own input method.
inline const QString SystemInputMethodName = QStringLiteral("系统输入法");

// The input methods the machine offers, in the order the platform lists them.
QStringList installedInputMethods();

// Gives `ime` to every input of the form except the controls whose Tag is
// 100: memo grids, lookup lists and combos and the find dialogs get it; the
// edits, combos and button edits (not the masked and the captioned edits)
// get it when their EditType is plain text and no input method otherwise.
// An empty name switches input methods off.
void ApplyImeName(QObject *form, const QString &ime);

// The input-method chooser.
class TSelectImesForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectImesForm(QWidget *parent = nullptr);
    ~TSelectImesForm() override;

    // The chosen name (empty for one of the empty entries or no choice).
    QString imeName() const;

    TQZComboBox *comboBox() const;
    QPushButton *okButton() const;
    QPushButton *closeButton() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<Ui::TSelectImesForm> ui;
};

} // namespace qz

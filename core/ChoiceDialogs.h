#pragma once
// Modal choice dialogs that ask the user to pick one of two to six options
// and return its number (1 for the first, 0 when closed without a choice),
// the two-option dialog whose texts the caller sets, and the sort chooser.
// Every dialog runs through platform::DialogPresenter, so tests answer it.

#include <QDialog>
#include <QStringList>
#include <memory>

namespace Ui {
class TSelectItemForm;
class TSelectItemQueryForm;
class TSelectReportForm;
}
class QPushButton;
class QRadioButton;

namespace qz {

class TRadioGroup;

// What both radio-group choosers share: the group, "确定" (which refuses
// to close without a choice), the chosen number and what showing does.
class ChoiceFormBase : public QDialog {
    Q_OBJECT
public:
    TRadioGroup *radioGroup() const { return m_group; }
    QPushButton *okButton() const { return m_ok; }
    // The chosen number, 1-based; 0 until "确定" accepted a choice.
    int chosen() const { return m_chosen; }
    // What showing does: the group's height by the number of options, the
    // first option when none is selected, the focus on the group.
    void prepare();

protected:
    ChoiceFormBase(QWidget *parent, Qt::WindowFlags flags);
    // The form's group and its "确定".
    void bindChoice(TRadioGroup *group, QPushButton *ok);
    void showEvent(QShowEvent *event) override;

private:
    void confirm();
    TRadioGroup *m_group = nullptr;
    QPushButton *m_ok = nullptr;
    int m_chosen = 0;
};

// One radio group and "确定", which is also the cancel button (Esc confirms);
// only closing the window leaves it without a choice.
class TSelectItemForm : public ChoiceFormBase {
    Q_OBJECT
public:
    explicit TSelectItemForm(QWidget *parent = nullptr);
    ~TSelectItemForm() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<Ui::TSelectItemForm> ui;
};

// As TSelectItemForm, staying on top, with a "关闭" button that leaves
// without a choice.
class TSelectItemQueryForm : public ChoiceFormBase {
    Q_OBJECT
public:
    explicit TSelectItemQueryForm(QWidget *parent = nullptr);
    ~TSelectItemQueryForm() override;

    QPushButton *closeButton() const;

private:
    std::unique_ptr<Ui::TSelectItemQueryForm> ui;
};

// Two radio buttons (the first selected) whose texts the caller sets.
class TSelectReportForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectReportForm(QWidget *parent = nullptr);
    ~TSelectReportForm() override;

    QRadioButton *radioButton1() const;
    QRadioButton *radioButton2() const;
    QPushButton *okButton() const;
    // 1 or 2 for the checked button, 0 when none is.
    int chosen() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void confirm();
    std::unique_ptr<Ui::TSelectReportForm> ui;
};

int SelectOption2(int preselect, const QString &option1, const QString &option2,
                  const QString &caption);
int SelectOption3(int preselect, const QString &option1, const QString &option2,
                  const QString &option3, const QString &caption);
// The first number is not used; the first option is preselected.
int SelectOption4(int unused, const QString &option1, const QString &option2,
                  const QString &option3, const QString &option4, const QString &caption);
int SelectOption5(int preselect, const QString &option1, const QString &option2,
                  const QString &option3, const QString &option4, const QString &option5,
                  const QString &caption);
int SelectOption6(const QString &option1, const QString &option2, const QString &option3,
                  const QString &option4, const QString &option5, const QString &option6,
                  const QString &caption);
int SelectQueryOption2(const QString &option1, const QString &option2, const QString &caption);
int SelectQueryOption4(const QString &option1, const QString &option2, const QString &option3,
                       const QString &option4, const QString &caption);

// TSelectReportForm with the caller's caption and radio texts: 1 or 2, or 0
// when the window was closed.
int SelectReportOption(const QString &caption, const QString &first, const QString &second);

// Offers "按" + caption + "排序" for the first 12 captions and returns
// " ORDER BY " + alias + "." + field of the chosen one (no alias: " ORDER BY "
// + field); empty when nothing was chosen.
QString SelectSortOrder(const QStringList &captions, const QStringList &fields,
                        const QString &alias, const QString &caption);
void SelectSortOrder(const QStringList &captions, const QStringList &fields, const QString &alias,
                     QString &clause, const QString &caption);

} // namespace qz

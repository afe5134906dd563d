#pragma once
// The read-only list of the rows behind one statistics row: a title line,
// a grid with its footer and link buttons to the windows of the current row.
// The statistics window creates it on first use, keeps it, sets TitleText
// and ListSQL with the values it binds (ListParams) before each showing
// and calls LoadList. Add, edit, delete,
// save, cancel, find, print and OK are hidden.

#include "shell/forms/BaseForms.h"
#include "shell/pickers/TSelectEmployeeForm.h"

#include <QPointer>
#include <QVariantMap>

class QLabel;
namespace Ui {
class TQZDrillDownForm;
}

namespace records {

class TQZDrillDownForm : public TQZAppPopForm {
    Q_OBJECT
public:
    explicit TQZDrillDownForm(QWidget *owner = nullptr);
    ~TQZDrillDownForm() override;

    QString TitleText;
    QString ListSQL;
    QVariantMap ListParams;                        // values ListSQL binds, by parameter name
    QString ConditionText;                         // the statistics window's condition line
    QPointer<TSelectEmployeeForm> EmployeePicker;  // not owned
    QPointer<TQZQuery> ClientFieldQuery;           // the member layout of the member card

    QLabel *TitleLabel;
    QWidget *LinkPanel;

    // Title, statement, and the rows opened.
    void LoadList();
    // A link button in the link panel.
    QPushButton *AddLink(const QString &caption, const QString &objectName, std::function<void()> handler);

    // The member number and name of a member record.
    static QPair<QString, QString> MemberOf(const QString &clientRecordId);
    // The member card of a member record (the layout query opened on first use).
    void OpenMemberCard(const QString &clientRecordId);
    // The member's reminders, with the user's rights of "事务提醒资料管理".
    void OpenMemberReminders(const QString &clientRecordId);

private:
    std::unique_ptr<Ui::TQZDrillDownForm> m_ui;
    TQZQuery *m_ownFieldQuery = nullptr;
};

} // namespace records

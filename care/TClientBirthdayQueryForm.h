#pragma once
// "会员生日查询窗口": the member list window in its birthday mode. The region
// tree, grid layout, member commands (add, edit, move on F9, delete with
// its guards), template print and link buttons are the member list's; only
// the loader differs: the list holds the members whose birthday falls in
// the day window (care::ScanBirthdays), found by the day-window dialog
// (first opening, "查找F10") or anew for the region chosen in the tree.
// The start-up question opens it on today's birthdays (StartCondition).
//
// Beyond the member list it checks the browse right of the gift and
// reminder programs before showing a member's gifts and reminders, and it
// removes the member's own document and picture files once a delete is
// committed.

#include "members/TClientForm.h"

#include <QStringList>

class TFindBirthdayForm;

class TClientBirthdayQueryForm : public TClientForm {
    Q_OBJECT
public:
    explicit TClientBirthdayQueryForm(QWidget *owner = nullptr);
    ~TClientBirthdayQueryForm() override;

    // Set only by the start-up question: the members whose birthday is today.
    QString StartCondition;
    QString StartCaption;
    TFindBirthdayForm *FindBirthday;
    // Region choices search only once the window has been activated.
    bool Activated = false;

    void FormShow() override;
    void button_findClick() override;
    void button_deleteClick() override;
    void QZTreeViewChange(QTreeWidgetItem *node) override;
    void OpenMemberQuery() override;
    void SpeedButton6Click() override;
    void SpeedButton8Click() override;

    // The region search with the current day window; the number found.
    int RegionSearch();
    // The list of no member.
    void EmptyList();

protected:
    bool event(QEvent *event) override;

private:
    bool runDialog(const QString &suffix);
    // A member is current and the user may browse `program` (a warning otherwise).
    bool browseRight(const QString &program);

    bool m_loaded = false;
};

namespace care {
// The birthday window as the start-up question opens it on `condition`,
// titled `caption`, owned by `owner`; the main window shows and registers it.
QWidget *CreateBirthdayWindowAtStartup(QWidget *owner, const QString &condition, const QString &caption);
} // namespace care

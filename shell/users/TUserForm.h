// The user window: the list of users (add, edit, delete with uniqueness
// checks; administrators can be neither stopped nor deleted) and the rights
// page, where each tick of a box writes that right at once.
#pragma once

#include "core/Descriptors.h"
#include "platform/ui/DataGrid.h"
#include "shell/forms/BaseForms.h"

#include <QString>

#include <array>
#include <memory>

class QCheckBox;
class QWidget;
class TQZNDBGrid;
namespace qz {
class TFindSimpleFormDialog;
}
namespace Ui {
class TUserForm;
}

class TUserForm : public TQZDForm {
    Q_OBJECT
public:
    explicit TUserForm(QWidget *owner = nullptr);
    ~TUserForm() override;

    // Setting holding the initial password of new users, and its default.
    static const QString InitialPasswordSetting;
    static const QString DefaultInitialPassword;
    static QString InitialPassword();
    // Removes the rows of users that no longer exist from the rights table,
    // the per-user switches and every grid-layout table, in one transaction.
    static void DeleteOrphanUserRows();

    TQZNDBGrid *DBGrid1 = nullptr;
    qz::TFindSimpleFormDialog *FindDialog = nullptr;
    Ui::TUserForm *ui() const { return m_ui.get(); }
    QCheckBox *box(int i) const { return m_boxes[i]; } // 0..5 for CB1..CB6

    void FormCreate() override;
    void FormShow() override;
    void FormClose(bool &freeOnClose) override;
    // The help context of the window, 27.
    void FormActivate();
    void button_addClick() override;
    void button_editClick() override;
    void button_saveClick() override;
    void button_deleteClick() override;
    void button_cancelClick() override;
    void button_printClick() override;
    void button_findClick() override;

    void PageControl1Change(int index);
    void QZDBGrid1ApplyCellAttr(platform::Field *field, platform::DataGrid::Cell &cell);
    void QZDBComboBoxComposeClick();
    void QZDBListBoxUserClick();
    void QZDBListBoxProgramClick();
    void CBClick(int i);
    void SpeedButton3Click();
    void SpeedButton4Click();
    void checked_cancel();
    void checked_enabled();
    void CheckSelect();

protected:
    bool event(QEvent *event) override;

private:
    void showCurrentRecord();
    // The user's entries open for typing or not; the user number apart.
    void openEntries(bool open, bool idOpen);
    void fillUserList();
    QString currentComposeId() const;
    QString currentProgramId() const;
    QString currentUserId() const;
    void writeRight(int box);

    std::unique_ptr<Ui::TUserForm> m_ui;
    std::array<QCheckBox *, 6> m_boxes{};
    qz::TFieldsDataArrayPtr m_fields;
    qz::TCheckDataArrayPtr m_checks;
    qz::TInsertDataArrayPtr m_inserts;
    qz::TEditDataArrayPtr m_edits;
    QString m_userId, m_groupId, m_programId; // remembered choice of the rights page
    bool m_rightsLoaded = false;
    bool m_loading = false;
    bool m_userChosen = false;
    bool m_programChosen = false;
    bool m_newUser = false;
};

#pragma once
// "会员资料录入编辑窗口": enters or changes one member on the member data set
// of the window that opens it (the member list, the member picker, the
// birthday window), so that the opener's generated values, checks, delete
// rules and events apply. The fields are placed at run time from the member
// layout rows (records::RecordLayout).
//
//   TEditClientForm dialog(this);
//   dialog.EditDataSet = Query;            // the opener's TQZQuery
//   dialog.Rights = Rights;
//   dialog.ClientFieldQuery = QyClientFieldName;
//   dialog.CheckData = checks;             // the same array Query uses
//   dialog.RegionPicker = regionPicker;    // reused, not freed
//   dialog.EmployeePicker = employeePicker;
//   dialog.RegionID = selectedRegionId;
//   dialog.OpenedForAdd = true;
//   platform::DialogPresenter::current().execDialog(&dialog);

#include "core/Descriptors.h"
#include "core/OwnedPicker.h"
#include "records/RecordLayout.h"
#include "shell/forms/BaseForms.h"

#include <QPointer>
#include <memory>

namespace Ui {
class TEditClientForm;
}
class TSelectClientRegionForm;
class TSelectEmployeeForm;
class TQZ3DLabel;
namespace platform {
class DataSet;
}
namespace qz {
class TQZDBEdit;
class TQZDBComboEdit;
}

class TEditClientForm : public TQZBasePopEditShowForm {
    Q_OBJECT
public:
    explicit TEditClientForm(QWidget *owner = nullptr);
    ~TEditClientForm() override;

    // ---- Set by the opener -----------------------------------------------------
    QPointer<platform::DataSet> ClientFieldQuery; // layout rows in slot order
    QString RegionID;                             // region for new members
    bool OpenedForAdd = false;
    bool OpenedForEdit = false;
    qz::TCheckDataArrayPtr CheckData; // the opener's own check list
    QPointer<TSelectClientRegionForm> RegionPicker;
    QPointer<TSelectEmployeeForm> EmployeePicker;

    TQZ3DLabel *Label24;
    qz::TQZDBEdit *QZDBEdit41; // member number
    qz::TQZDBEdit *QZDBEdit5;  // member name

    // ---- Layout ----------------------------------------------------------------------
    void ApplyFieldLayout();
    void PlaceField(const QString &column, const QString &kind, double slot, const QString &caption);
    QWidget *PlaceDateField(const QString &column, const QString &kind, double slot, const QString &caption);
    QWidget *PlacePickField(const QString &column, const QString &kind, double slot, const QString &caption);
    QWidget *PlaceTextField(const QString &column, const QString &kind, double slot, const QString &caption);
    QWidget *PlaceNumberField(const QString &column, const QString &kind, double slot, const QString &caption);
    void CompactLayout();
    const records::RecordLayout &fieldLayout() const { return m_layout; }

    // ---- Handlers -----------------------------------------------------------------------
    void FormCreate() override;
    void FormShow() override;
    void FormClose(bool &freeOnClose) override;
    void Button_addClick() override;
    void button_editClick() override;
    void button_saveClick() override;
    // The member list's delete: rules, rows and reminders in one
    // transaction, the stored files after the commit.
    void button_deleteClick() override;
    void Button_PrintClick() override;
    void button1_firstClick() override;
    void button1_priorClick() override;
    void button1_nextClick() override;
    void button1_lastClick() override;
    void DSStateChange();

    // Pick list of TEXT_FIELDn (1 .. 9); true keeps the focus in the edit.
    bool ChooseTextField(int n);
    bool ChooseTextField1() { return ChooseTextField(1); }
    bool ChooseTextField2() { return ChooseTextField(2); }
    bool ChooseTextField3() { return ChooseTextField(3); }
    bool ChooseTextField4() { return ChooseTextField(4); }
    bool ChooseTextField5() { return ChooseTextField(5); }
    bool ChooseTextField6() { return ChooseTextField(6); }
    bool ChooseTextField7() { return ChooseTextField(7); }
    bool ChooseTextField8() { return ChooseTextField(8); }
    bool ChooseTextField9() { return ChooseTextField(9); }
    void ChooseEmployee();
    void ChooseRegion();
    // The date button of DATE_FIELDn, and Enter in its edit.
    void DateFieldButtonClick(int n);
    bool DateFieldSelect(int n);

private:
    void showRegionPath(const QString &regionId);
    QString currentRegionId() const;
    bool editing() const;
    qz::TQZDBComboEdit *combo(const QString &column) const;

    std::unique_ptr<Ui::TEditClientForm> m_ui;
    records::RecordLayout m_layout;
    qz::OwnedPicker<TSelectEmployeeForm> m_ownEmployeePicker;
    qz::OwnedPicker<TSelectClientRegionForm> m_ownRegionPicker;
};

#pragma once
// "员工资料录入编辑窗口": enters or changes one employee on the employee query
// of the employee window, so that its generated values, checks and delete
// rules apply and its grid follows. The fields are placed at run time from
// the employee layout rows (records::RecordLayout with the employee kind).
//
//   TEditEmployeeForm dialog(this);
//   dialog.EditDataSet = Query;
//   dialog.Rights = Rights;
//   dialog.FieldQuery = QyFieldName;
//   dialog.CheckData = checks;          // the same array Query uses
//   dialog.CompanyID = selectedId;
//   dialog.CompanyPathName = path;
//   dialog.OpenedForAdd = true;
//   platform::DialogPresenter::current().execDialog(&dialog);

#include "core/Descriptors.h"
#include "platform/data/DataSet.h"
#include "records/RecordLayout.h"
#include "shell/forms/BaseForms.h"

#include <QPointer>
#include <memory>

namespace Ui {
class TEditEmployeeForm;
}
class TQZ3DLabel;
namespace platform {
class DataSet;
}
namespace qz {
class TQZDBEdit;
class TQZDBComboEdit;
}

namespace staff {
// The employee record (QZ_EMPLOYEE_TABLE / SYS_EMPLOYEE_FIELD_TABLE): number
// and name fixed in slots 1 and 2, the remark on the note line, four date
// columns, twelve text columns typed or picked, six number columns.
const records::RecordLayoutKind &employeeLayoutKind();
} // namespace staff

class TEditEmployeeForm : public TQZBasePopEditShowForm {
    Q_OBJECT
public:
    explicit TEditEmployeeForm(QWidget *owner = nullptr);
    ~TEditEmployeeForm() override;

    // ---- Set by the opener -----------------------------------------------------
    QPointer<platform::DataSet> FieldQuery; // layout rows ordered by FIELD_ORDER
    bool OpenedForAdd = false;
    bool OpenedForEdit = false;
    QString CompanyID;
    QString CompanyPathName;
    qz::TCheckDataArrayPtr CheckData; // the opener's own check list

    TQZ3DLabel *Label24;
    qz::TQZDBEdit *QZDBEdit41; // employee number
    qz::TQZDBEdit *QZDBEdit5;  // name
    qz::TQZDBEdit *QZDBEdit1;  // list order number

    void FormCreate() override;
    void FormShow() override;
    void FormClose(bool &freeOnClose) override;
    void Button_addClick() override;
    void button_editClick() override;
    void button_saveClick() override;
    // The employee window's delete: documents and pictures with the row in
    // one transaction, the stored copies after the commit.
    void button_deleteClick() override;
    void button1_firstClick() override;
    void button1_priorClick() override;
    void button1_nextClick() override;
    void button1_lastClick() override;

    // Pick list of EMPLOYEE_TEXT_FIELDn (1 .. 12); true keeps the focus in the edit.
    bool ChooseTextField(int n);
    // The date button of EMPLOYEE_DATE_FIELDn, and Enter in its edit.
    void DateFieldButtonClick(int n);
    bool DateFieldSelect(int n);
    // The department line of the heading for the current record; with
    // `fallBack` CompanyPathName stands in when the record's department
    // gives no path.
    void ShowDeptLine(bool fallBack = false);
    const records::RecordLayout &fieldLayout() const { return m_layout; }

private:
    bool editing() const;
    qz::TQZDBComboEdit *combo(const QString &column) const;
    void releaseCheckControl();
    // While a row is being added, its looked-up department column shows
    // CompanyPathName.
    void showPathOfNewRows();

    // The employee query's own calculation, given back when the dialog goes.
    QPointer<platform::DataSet> m_pathShownOn;
    QVariant m_newRecordId; // the record id of the row being added
    platform::DataSet::Events::Handler m_ownCalc;

    std::unique_ptr<Ui::TEditEmployeeForm> m_ui;
    records::RecordLayout m_layout;
};

#pragma once
// "会员选择和录入编辑窗口": the member picker the dialogs of sales, gifts,
// reminders, return visits and complaints open to choose a member. A small
// member list on TQZAppPopForm: it asks for a find condition first, lists
// the matching members with the columns of the member layout, adds, edits
// and deletes members through the member edit dialog and the member rules,
// opens a member's documents and pictures, and closes with the OK result
// when a member is chosen; the opener then reads the chosen row from Query.
//
//   TSelectClientForm picker(this);
//   picker.ClientFieldQuery = layoutQuery;    // open, SYS_CLIENT_FIELD_TABLE in slot order
//   picker.RegionLookupQuery = regionQuery;   // open, QZ_CLIENT_REGION_TABLE
//   picker.RegionPicker = regionPicker;
//   if (platform::DialogPresenter::current().execDialog(&picker) == QDialog::Accepted)
//       id = picker.Query->fieldByName("CLIENT_RECORD_ID")->text();

#include "core/OwnedPicker.h"
#include "shell/forms/BaseForms.h"
#include "shell/pickers/TSelectEmployeeForm.h"

#include <QPointer>
#include <QStringList>

#include <memory>

namespace Ui {
class TSelectClientForm;
}
namespace platform {
class DataSet;
}
namespace qz {
class TFindFormDialog;
}
class QPushButton;
class TQZ3DLabel;
class TSelectClientRegionForm;
class TSelectEmployeeForm;

class TSelectClientForm : public TQZAppPopForm {
    Q_OBJECT
public:
    explicit TSelectClientForm(QWidget *owner = nullptr);
    ~TSelectClientForm() override;

    // ---- Set by the opener ------------------------------------------------------
    QPointer<platform::DataSet> ClientFieldQuery;
    QPointer<platform::DataSet> RegionLookupQuery;
    QPointer<TSelectClientRegionForm> RegionPicker;

    qz::TFindFormDialog *FindDialog;
    TQZ3DLabel *QZ3DLabel1;
    QPushButton *button_file;    // "电子文档"
    QPushButton *button_picture; // "图片资料"

    // The current find condition (empty: every member) and the header text.
    const QString &FindCondition() const { return m_condition; }
    const QString &HeaderText() const { return m_header; }
    const QString &SortText() const { return m_sort; }
    const qz::TFieldsDataArrayPtr &Columns() const { return m_fields; }
    TSelectEmployeeForm *EmployeePicker() const { return m_employeePicker.made(); }

    void FormCreate() override;
    void FormShow() override;
    void button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_findClick() override;
    void DBGridDblClick() override;
    void button_fileClick();
    void button_pictureClick();

    // Builds the columns from the layout rows (or the built-in set).
    void BuildColumns();
    // Reads the members of the condition in the sort order.
    void LoadClients();

private:
    bool runFind(bool first);
    void prepareFields();
    void openEditDialog(bool add);
    void popupValue(QString &value, QString &id, QString &fieldName);

    std::unique_ptr<Ui::TSelectClientForm> ui;
    qz::TFieldsDataArrayPtr m_fields;
    qz::TCheckDataArrayPtr m_checks;
    QStringList m_sortCaptions;
    QStringList m_sortFields;
    QStringList m_layoutOrder; // column of each layout row, in slot order
    QString m_condition;
    QString m_header;
    QString m_sort;
    bool m_autoNumbering = false;
    bool m_lookupAdded = false;
    qz::OwnedPicker<TSelectEmployeeForm> m_employeePicker;
};

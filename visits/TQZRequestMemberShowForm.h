#pragma once
// The list of one member's records of a kind (service requests or
// complaints). Its columns follow the kind's layout. Two forms of one class:
// - the read-only list, opened from the kind's statistics window for the
//   member of the current row: the user looks at the list, opens a record in
//   the edit dialog without rights and looks at a record's documents;
// - the full list (`fullList`), opened from the member windows: add (the
//   member's columns filled in), edit, delete with the documents, verify,
//   print with the member's fields, documents and, for an administrator,
//   the layout designer with the reset of every user's grid layouts.
//
//   TSelectClientDemandForm list(this);           // the full list
//   list.ClientRecordID = ...; list.ClientQuery = Query; list.Rights = rights;
//   list.ClientPrintFields = &ClientPrintFields; list.CallerButton = button;
//   platform::DialogPresenter::current().execDialog(&list);

#include "core/Descriptors.h"
#include "shell/forms/BaseForms.h"
#include "visits/RequestKind.h"

#include <QPointer>
#include <QStringList>
#include <memory>

class QAbstractButton;
class QLabel;
class TQZ3DLabel;
class TQZRequestFileListForm;
class TEditClientDemandForm;
class TSetClientDemandFieldForm;
namespace Ui {
class TQZRequestMemberShowForm;
}
namespace platform {
class DataSet;
}

class TQZRequestMemberShowForm : public TQZAppPopForm {
    Q_OBJECT
public:
    TQZRequestMemberShowForm(const visits::RequestKind &kind, QWidget *owner = nullptr, bool fullList = false);
    ~TQZRequestMemberShowForm() override;

    const visits::RequestKind &Kind() const { return m_kind; }

    // Set by the opener.
    QString ClientRecordID;
    QString ClientRegionID;
    QString ClientID;
    QString ClientName;
    QPointer<platform::DataSet> RegionLookupQuery;
    // Set by the member windows (full list only).
    QPointer<platform::DataSet> ClientQuery;            // positioned on the member
    qz::TPrintFieldsArray *ClientPrintFields = nullptr; // the caller's, entries 28 to 65 written by a print
    // The member data set the master-detail print binds: the opening window's own.
    QString MasterDataSetLink = QStringLiteral("M,ClientForm.Query");
    QPointer<QAbstractButton> CallerButton;             // captioned title + "资料" after a redesign

    bool FullList() const { return m_fullList; }

    TQZQuery *QyFieldName;
    TQZ3DLabel *Label24;
    QLabel *PanelShow; // "正在处理数据......", in the grid's place while a redesign rebuilds it
    QPushButton *button_File;
    QPushButton *Button_Check = nullptr; // "审核", full list only

    qz::TFieldsDataArrayPtr FieldsData; // 38 entries
    QStringList SortCaptions, SortColumns;
    QString SortClause;
    // Full list: the save checks (shared with the edit dialog), the detail
    // print fields and the Excel columns (38 each), the numbering switch.
    qz::TCheckDataArrayPtr CheckData;
    qz::TPrintFieldsArray DetailPrintFields, ExcelColumns;
    QString DuplicateIdMessage;
    bool AutoNumber = false;

    void FormCreate() override;
    void FormShow() override;
    void DBGridDblClick() override;
    void button_FileClick();
    void button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void Button_PrintClick() override;
    void button_OkClick() override; // "设置": the layout designer
    void Button_CheckClick();
    // What follows a redesign: every user's grid layouts reset, the columns
    // rebuilt and the list reloaded.
    void ApplyLayoutChange();

    void BuildColumns();
    void LoadList();
    QString HeaderText() const;

protected:
    // The kind's document list.
    virtual TQZRequestFileListForm *NewDocumentList() = 0;
    // The read-only list's double click: the kind's edit dialog on the
    // current record, without rights.
    virtual void ShowRecord();
    // The kind's edit dialog and layout designer.
    virtual std::unique_ptr<TEditClientDemandForm> NewEditDialog();
    virtual std::unique_ptr<TSetClientDemandFieldForm> NewDesigner();

private:
    QString dateTimeText(const QVariant &date, const QVariant &time) const;
    void openEditDialog(bool forAdd, bool forEdit);
    void copyMember(platform::DataSet &record);

    const visits::RequestKind &m_kind;
    const bool m_fullList;
    std::unique_ptr<Ui::TQZRequestMemberShowForm> ui;
};

#pragma once
// The read-only list of one member's records of a kind (service requests or
// complaints), opened from the kind's statistics window for the member of
// the current row. Its columns follow the kind's layout; the user looks at
// the list, opens a record in the edit dialog without rights and looks at a
// record's documents. Nothing here adds, edits, deletes, verifies or prints.

#include "core/Descriptors.h"
#include "shell/forms/BaseForms.h"
#include "visits/RequestKind.h"

#include <QPointer>
#include <QStringList>
#include <memory>

class TQZ3DLabel;
class TQZRequestFileListForm;
namespace Ui {
class TQZRequestMemberShowForm;
}
namespace platform {
class DataSet;
}

class TQZRequestMemberShowForm : public TQZAppPopForm {
    Q_OBJECT
public:
    TQZRequestMemberShowForm(const visits::RequestKind &kind, QWidget *owner = nullptr);
    ~TQZRequestMemberShowForm() override;

    const visits::RequestKind &Kind() const { return m_kind; }

    // Set by the opener.
    QString ClientRecordID;
    QString ClientRegionID;
    QString ClientID;
    QString ClientName;
    QPointer<platform::DataSet> RegionLookupQuery;

    TQZQuery *QyFieldName;
    TQZ3DLabel *Label24;
    QPushButton *button_File;

    qz::TFieldsDataArrayPtr FieldsData; // 38 entries
    QStringList SortCaptions, SortColumns;
    QString SortClause;

    void FormCreate() override;
    void FormShow() override;
    void DBGridDblClick() override;
    void button_FileClick();

    void BuildColumns();
    void LoadList();
    QString HeaderText() const;

protected:
    // The kind's document list and the edit dialog shown without rights.
    virtual TQZRequestFileListForm *NewDocumentList() = 0;
    virtual void ShowRecord() {}

private:
    QString dateTimeText(const QVariant &date, const QVariant &time) const;

    const visits::RequestKind &m_kind;
    std::unique_ptr<Ui::TQZRequestMemberShowForm> ui;
};

#pragma once
// The manager window of a record kind (service requests or complaints): all
// records of the members of the selected region and its descendants, found
// by the first find, in the order of a sortable layout column, with their
// columns built from the kind's layout at run time. The user adds, edits,
// deletes (with the documents) and verifies records, prints them through
// the template print window with Excel, and opens the member card, the
// record's documents and the member's reminders; an administrator redesigns
// the layout ("设 置"), after which every user's grid layouts of the kind
// are reset and the window rebuilds its columns in place.
//
// Built on the manager base (records/TQZManagerForm.h); the kind's own
// names come from its visits::RequestKind.

#include "core/Descriptors.h"
#include "core/OwnedPicker.h"
#include "records/TQZManagerForm.h"
#include "visits/RequestKind.h"

#include <QPointer>
#include <QStringList>
#include <memory>

class QLabel;
class TEditClientDemandForm;
class TQZRequestFileListForm;
class TSelectClientRegionForm;
class TSelectEmployeeForm;
class TSetClientDemandFieldForm;
namespace platform {
class UpdateSql;
}

class TQZRequestManagerForm : public TQZManagerForm {
    Q_OBJECT
public:
    TQZRequestManagerForm(const visits::RequestKind &kind, QWidget *owner = nullptr);
    ~TQZRequestManagerForm() override;

    const visits::RequestKind &Kind() const { return m_kind; }

    // ---- Components ------------------------------------------------------------------
    TQZQuery *QyFieldName;            // the layout rows in slot order
    platform::UpdateSql *UPFieldName;
    TQZQuery *QyClientFieldName;      // the member layout (captions, the member card)
    TQZQuery *QyClientRegion;         // region names of the rows and the edit dialog
    QPushButton *SpeedButton1, *SpeedButton4, *SpeedButton6;
    QLabel *PanelShow; // "正在处理数据......"

    // ---- Window state -------------------------------------------------------------------
    qz::TFieldsDataArrayPtr ColumnSettings; // 38 entries
    qz::TPrintFieldsArray PrintFields;
    qz::TCheckDataArrayPtr CheckData;
    QStringList SortCaptions, SortColumns;
    bool AutoNumber = false;
    qz::OwnedPicker<TSelectClientRegionForm> RegionPicker;
    QPointer<TSelectEmployeeForm> EmployeePicker;

    // ---- Handlers -----------------------------------------------------------------------------
    void FormCreate() override;
    void FormShow() override;
    void FormClose(bool &freeOnClose) override;
    void button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_checkClick() override;
    void button_printClick() override;
    void Button_OtherClick() override; // "设 置"
    void FindFormDialogPopupWindow(QString &value, QString &id, QString &fieldName);

    // ---- Steps -----------------------------------------------------------------------------------
    void BuildColumns();
    // The sort question: with two or more sortable layout columns the user
    // chooses one; otherwise (or cancelled) by number, then start date.
    QString ChooseSortClause();
    // What follows a redesign.
    void ApplyLayoutChange();

protected:
    virtual std::unique_ptr<TEditClientDemandForm> NewEditDialog();
    virtual std::unique_ptr<TSetClientDemandFieldForm> NewDesigner();
    virtual TQZRequestFileListForm *NewDocumentList() = 0;

private:
    void openEditDialog(bool forAdd);

    const visits::RequestKind &m_kind;
};

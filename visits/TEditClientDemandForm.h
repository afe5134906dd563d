#pragma once
// The edit dialog of one service record (caption: the module title +
// "资料录入编辑窗口"): adds, edits, saves, verifies, deletes and browses the
// current row of the opener's joined query, so that the opener's generated
// values, checks and update object apply. It owns no data set. Its fields
// are placed when it is shown from the layout rows (records::RecordLayout
// with the kind's EditLayout): the number in slot 1, the start date and
// time in slot 2, the spare columns in slots 2 to 20, the note line below.
//
//   TEditClientDemandForm dialog(this);
//   dialog.DemandDataSet = Query;             // the opener's TQZQuery
//   dialog.Rights = Rights;
//   dialog.DemandFieldQuery = QyFieldName;    // open, rows in slot order
//   dialog.CheckData = checks;                // the array Query uses
//   dialog.OpenedForAdd = true;
//   platform::DialogPresenter::current().execDialog(&dialog);

#include "core/Descriptors.h"
#include "records/RecordLayout.h"
#include "shell/forms/BaseForms.h"
#include "visits/RequestDocuments.h"
#include "visits/ServiceRecord.h"

#include <QHash>
#include <QPointer>
#include <memory>

namespace Ui {
class TEditClientDemandForm;
}
class QLabel;
class TSelectClientRegionForm;
class TQZ3DLabel;
namespace platform {
class DataSet;
}
namespace qz {
class TQZDBEdit;
class TQZDBComboEdit;
}

class TEditClientDemandForm : public TQZBasePopEditShowForm {
    Q_OBJECT
public:
    // `documents`: the kind's document rows, deleted with a record.
    explicit TEditClientDemandForm(QWidget *owner = nullptr, const visits::ServiceKind &kind = visits::demandKind(),
                                   const visits::RequestDocumentKind &documents = visits::demandDocumentKind());
    ~TEditClientDemandForm() override;

    // ---- Set by the opener -----------------------------------------------------
    QPointer<TQZQuery> &DemandDataSet = EditDataSet;
    QPointer<platform::DataSet> DemandFieldQuery; // layout rows in slot order
    qz::TCheckDataArrayPtr CheckData;              // the opener's own check list
    QPointer<platform::DataSet> ClientQuery;       // the member (lists of one member)
    bool OpenedForAdd = false;
    bool OpenedForEdit = false;
    QPointer<TSelectClientRegionForm> RegionPicker;
    QPointer<platform::DataSet> ClientFieldQuery;  // member layout rows, for the card and picker
    QPointer<platform::DataSet> RegionLookupQuery;

    TQZ3DLabel *Label24;  // the member line
    QLabel *Panel3;       // the status strip
    QPushButton *Button_Client;
    QPushButton *Button_Check;
    qz::TQZDBEdit *QZDBEdit41;                 // the number, slot 1
    qz::TQZDBComboEdit *StartDateEdit;         // slot 2, with StartTimeEdit
    qz::TQZDBEdit *StartTimeEdit;
    qz::TQZDBComboEdit *FinishDateEdit;        // with FinishTimeEdit
    qz::TQZDBEdit *FinishTimeEdit;

    static const QStringList &MemberColumns();
    const visits::ServiceKind &kind() const { return m_kind; }
    QLabel *SlotLabel(int slot) const; // Label1 .. Label21
    QWidget *FieldControl(const QString &column, bool pickList = false) const;
    const records::RecordLayout &fieldLayout() const { return m_layout; }
    // The pick-list or plain text control the layout put in slot 2 .. 20.
    QWidget *TextSlotControl(int slot) const { return m_layout.SlotControl(slot); }

    // ---- Layout ----------------------------------------------------------------------
    void LayoutFields();
    void ShowMemberLine(platform::DataSet *row);
    void ShowStatusPanel();
    // The status panel and the member line of the record moved to.
    void ShowMovedRecord();

    // ---- Handlers -----------------------------------------------------------------------
    void FormCreate() override;
    void FormShow() override;
    void FormClose(bool &freeOnClose) override;
    void Button_addClick() override;
    void button_editClick() override;
    void button_saveClick() override;
    void button_cancelClick() override;
    void button_deleteClick() override;
    void button1_firstClick() override;
    void button1_priorClick() override;
    void button1_nextClick() override;
    void button1_lastClick() override;
    void Button_ClientClick();
    void Button_CheckClick();
    void DSStateChange();
    // The date button of a date column's control, and Enter in it (true
    // keeps the focus there).
    void DateButtonClick(const QString &field);
    bool DateSelect(const QString &field);
    // The pick list of spare text column n (1 .. 12); true keeps the focus.
    bool OpenTextFieldList(int n);

protected:
    // The height of the field panel (173 by default); the window follows.
    void SetFieldPanelHeight(int height);

private:
    bool editing() const;
    bool hasRow() const;
    void releaseCheckControl();
    void showMemberCard();
    void pickMember();
    platform::DataSet *memberLayoutRows(std::unique_ptr<TQZQuery> &own);
    qz::TQZDBComboEdit *dateControl(const QString &field) const;

    const visits::ServiceKind &m_kind;
    const visits::RequestDocumentKind &m_documents;
    std::unique_ptr<Ui::TEditClientDemandForm> m_ui;
    QWidget *m_page = nullptr;
    records::RecordLayout m_layout;
};

#pragma once
// The dialog of a manager over member records (the sales manager's sale, the
// payments manager's payment, the gift manager's gift). It has no query of
// its own: it edits and moves the manager's joined list (EditDataSet, set in
// the window's FormShow). Above the window's own form page it shows the
// row's member number and name and its status (on red while the status is
// the one given); after every move, cancel and pick they are shown again.
// The optional member button shows the member card while browsing and picks
// the member while adding or editing; the picked member's values go into the
// row's member columns.
//
//   class TSelectClientGiftShowEditForm : public TQZMemberRecordDialog { ... };
//   hostPage(page);
//   useHeader({.id = LabelClientId, .name = LabelClientName, .status = Panel3, .redStatus = care::kGiftNotGiven,
//              .browseCaption = "会员资料", .editCaption = "会员选择", .emptyMessage = "没有会员礼品赠送记录"});
//   Button_Client = addClientButton(Panel2);

#include "shell/forms/BaseForms.h"
#include "shell/pickers/TSelectClientRegionForm.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;
namespace platform {
class DataSet;
}

class TQZMemberRecordDialog : public TQZBasePopEditShowForm {
    Q_OBJECT
public:
    explicit TQZMemberRecordDialog(QWidget *owner = nullptr);
    ~TQZMemberRecordDialog() override;

    // The eight member columns a row carries in a manager's list, in the
    // order of the member picker's values.
    static const QStringList &MemberColumns();

    // ---- Set by the manager (the member button) ---------------------------------------
    QPointer<platform::DataSet> ClientFieldQuery;
    QPointer<platform::DataSet> RegionLookupQuery;
    QPointer<TSelectClientRegionForm> RegionPicker;

    QPushButton *Button_Client = nullptr; // the member button, when the window has one

    void button_cancelClick() override;
    void button1_firstClick() override;
    void button1_priorClick() override;
    void button1_nextClick() override;
    void button1_lastClick() override;
    void Button_ClientClick();
    void ShowStatusPanel();

protected:
    struct MemberHeader {
        QLabel *id = nullptr;
        QLabel *name = nullptr;
        QLabel *status = nullptr;
        QString redStatus;           // the status shown on red
        const char *browseCaption = ""; // the member button while browsing
        const char *editCaption = "";   // and while adding or editing
        const char *emptyMessage = "";  // the member button on an empty list
        // An empty list shows nothing, also of a record being added.
        bool blankOnEmptyList = true;
    };
    void useHeader(const MemberHeader &header);
    // Puts the window's own form page into Panel1, without margins.
    void hostPage(QWidget *page);
    // The member button, added to the layout of `parent`.
    QPushButton *addClientButton(QWidget *parent);

    QString rowText(const char *column) const;
    bool editing() const;
    // The member number and name and the status of the current row.
    void refreshRow();
    // The status, the member button's caption and "审核" by the state.
    void showState();
    // The current row's member values, in the order of MemberColumns().
    QStringList memberValues() const;
    // Writes member values (in that order) into the row's stored member columns.
    void setMemberValues(const QStringList &values);

private:
    MemberHeader m_header;
};

#pragma once
// The statistics window of a record kind (service requests or complaints):
// one row per member with the number of the member's records and the sum of
// every number column of the kind's layout. The records that count are
// narrowed by the member-region tree (a region and all regions below it)
// and by the find dialog over the layout's columns, the member number and
// name, the status and the audit columns. The result is read-only; buttons
// open the member card, the member's records and the member's reminders,
// and the result prints through the template print window.

#include "core/Descriptors.h"
#include "shell/forms/BaseForms.h"
#include "visits/RequestKind.h"

#include <QPointer>
#include <QStringList>
#include <memory>

class QLabel;
class QPushButton;
class QTreeWidgetItem;
class TQZ3DLabel;
class TQZNDBGrid;
class TQZRequestMemberShowForm;
class TSelectEmployeeForm;
namespace Ui {
class TQZRequestStatsForm;
}
namespace qz {
class TFindFormDialog;
class TQZTreeView;
}

class TQZRequestStatsForm : public TQZDForm {
    Q_OBJECT
public:
    TQZRequestStatsForm(const visits::RequestKind &kind, QWidget *owner = nullptr);
    ~TQZRequestStatsForm() override;

    const visits::RequestKind &Kind() const { return m_kind; }

    // ---- Components ----------------------------------------------------------------
    TQZNDBGrid *DBGrid1;
    TQZQuery *QyFieldName;
    TQZQuery *QyClientFieldName;
    TQZQuery *QyClientRegion;
    qz::TQZTreeView *QZTreeView;
    qz::TFindFormDialog *FindFormDialog;
    TQZ3DLabel *QZ3DLabel1;
    QLabel *PanelShow;
    QWidget *Panel6;
    QPushButton *SpeedButton1, *SpeedButton4, *SpeedButton6;

    // ---- Window state ------------------------------------------------------------------
    QString SelectedRegionID = QStringLiteral("G001");
    QString SelectedRegionName;
    QTreeWidgetItem *SelectedNode = nullptr;
    QTreeWidgetItem *FilterNode = nullptr; // the node RegionFilter was computed for
    QString RegionFilter;
    QString FindCondition;
    QString SortOrder;
    QString SumList;
    QStringList SummedColumns; // the number columns SumList adds up, in its order
    bool SettingUp = false;
    bool MemberNumbersUnique = false; // found at the start of each run
    qz::TFieldsDataArrayPtr ColumnSettings; // 38 entries
    qz::TPrintFieldsArray PrintFields;
    QPointer<TSelectEmployeeForm> EmployeePicker; // made on first use

    // ---- Handlers -------------------------------------------------------------------------
    void FormCreate() override;
    void FormShow() override;
    void FormClose(bool &freeOnClose) override;
    void button_findClick() override;
    void button_printClick() override;
    void QZTreeViewChange(QTreeWidgetItem *node);
    void QZTreeViewExpanding(QTreeWidgetItem *node);
    void FindFormDialogPopupWindow(QString &value, QString &id, QString &fieldName);
    void SpeedButton1Click();
    void SpeedButton4Click();
    void SpeedButton6Click(); // the member's reminders

    // ---- Steps --------------------------------------------------------------------------
    void PrepareColumns();
    void BuildStatsColumns();
    void RunStatistics();
    // The statement the last run opened.
    QString StatementText() const;
    // The statement of a run: the grouping of the records joined to their
    // members, with the find condition, the region filter and the order.
    QString GroupedStatement() const;
    // The groups of every member's records, in no particular order.
    QString AllMemberGroupsStatement() const;
    // A region's groups, its members walked in the member table's key order.
    QString RegionGroupsStatement() const;
    // The columns of a member's group: number, name, record id, the count
    // and the sums.
    QString MemberGroupColumns() const;
    // The statement of a run without an order of its own, or in
    // member-number order when no two members share a number: the groups
    // streamed in the member index's order.
    QString MemberOrderStatement() const;

protected:
    bool event(QEvent *event) override;
    // Opens the read-only list of one member's records (the kind's window).
    virtual void OpenMemberRecords(const QString &recordId, const QString &regionId, const QString &clientId,
                                   const QString &clientName) = 0;
    // Shows `list` for the member, the regions looked up in this window's query.
    void ShowMemberRecords(TQZRequestMemberShowForm &list, const QString &recordId, const QString &regionId,
                           const QString &clientId, const QString &clientName);

private:
    void readFindDialog();
    int levelOf(const QTreeWidgetItem *node) const;
    QString memberNumberOrder() const;
    bool isRecordColumn(const QString &column) const;

    const visits::RequestKind &m_kind;
    std::unique_ptr<Ui::TQZRequestStatsForm> ui;
};

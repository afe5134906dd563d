#pragma once
// "会员区域资料录入编辑窗口": the region editor. The region tree on the left
// (four levels below the root "会员区域"), the selected region's fields on
// the right; add, edit, delete, save, cancel, and an indented outline print
// of the tree with or without a running sequence number.

#include "shell/forms/BaseForms.h"

#include <QString>
#include <memory>

class QTreeWidgetItem;
namespace Ui {
class TClientRegionForm;
}
namespace platform {
class DataSet;
class Report;
}
namespace qz {
class TQZDBEdit;
class TQZTreeView;
}

class TClientRegionForm : public TQZDForm {
    Q_OBJECT
public:
    explicit TClientRegionForm(QWidget *owner = nullptr);
    ~TClientRegionForm() override;

    qz::TQZTreeView *QZTreeView;
    qz::TQZDBEdit *EditRegionName, *EditNote, *EditOrderId, *EditEditName, *EditEditDate, *EditCreateName,
        *EditCreateDate;
    QWidget *TreePanel;
    // The print lines, kept in memory only (never written to a table).
    platform::DataSet *QyPrint;

    QString SelectedRegionID = QStringLiteral("G001");
    QTreeWidgetItem *SelectedRegionNode = nullptr;
    QString SortOrder = QStringLiteral(" ORDER BY ORDER_ID");

    void FormCreate() override;
    void FormShow() override;
    void FormActivate();
    void QZTreeViewChange(QTreeWidgetItem *node);
    void QZTreeViewExpanding(QTreeWidgetItem *node);
    void QueryAfterInsert();
    void DSStateChange();
    void button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_saveClick() override;
    void button_printClick() override;

    // The outline lines of a region's subtree into QyPrint: `firstLine`
    // (when given) unchanged, then every child, numbered "n." with padding
    // when `numbering` is on, each followed by its own children indented by
    // two more blanks.
    void AppendOutline(const QString &indent, bool numbering, const QString &regionId,
                       const QString &firstLine = QString(), const QString &firstNote = QString());
    // Builds the print lines of the selected node for option 1 ("不打印序号",
    // numbered outline) or 2 ("打印序号", running sequence numbers).
    void BuildPrintLines(int option);
    // RepRegion (false) or RepRegionOrder (true) over QyPrint.
    std::unique_ptr<platform::Report> BuildRegionReport(bool withOrder);

protected:
    bool event(QEvent *event) override;

private:
    void showSelectedRegion();
    int levelOf(const QTreeWidgetItem *node) const;
    void appendLine(const QString &text, const QString &note);
    std::unique_ptr<Ui::TClientRegionForm> ui;
    qz::TInsertDataArrayPtr m_inserts;
};

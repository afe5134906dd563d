#pragma once
// The stock-in totals over the type tree: for the chosen node either one row
// per type of its subtree that has lines (the node's own type first, then
// each child's subtree in tree order) or one row per item name over the
// whole subtree, under a find condition. The rows are built in memory and
// never written. From a row the lines behind it open; either grouping
// prints or exports through the print selection window.

#include "core/OwnedPicker.h"
#include "products/StockIn.h"
#include "shell/forms/BaseForms.h"

#include <memory>

namespace Ui {
class TIntoEndproductSumForm;
}
class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidgetItem;
class TSelectEmployeeForm;
namespace platform {
class Query;
}
namespace qz {
class TFindFormDialog;
class TQZThread;
class TQZTreeView;
}

class TIntoItemSumForm : public TQZAnalyzeForm {
    Q_OBJECT
public:
    TIntoItemSumForm(const products::StockInKind &kind, QWidget *owner = nullptr);
    ~TIntoItemSumForm() override;

    qz::TQZTreeView *QZTreeView;
    QLabel *QZ3DLabel1;
    TQZNDBGrid *DBGrid1, *DBGrid2;
    QRadioButton *RadioButton1, *RadioButton2;
    QPushButton *SpeedButton1;
    TQZQuery *QyTypeSum;
    platform::Query *QyType;
    qz::TFindFormDialog *FindFormDialog;
    qz::TQZThread *QZThread1;

    const products::StockInKind &kind() const { return m_kind; }
    QString findCondition() const { return m_findCondition; }
    QString currentId() const { return m_currentId; }
    // Set at creation, cleared on the first activation: tree selections build nothing meanwhile.
    bool selectionHeld() const { return m_holdSelection; }

    void FormCreate() override;
    void FormShow() override;
    void FormActivate();
    void button_findClick() override;
    void button_printClick() override;
    void QZTreeViewChange(QTreeWidgetItem *node);
    void RadioButton1Click();
    void RadioButton2Click();
    void SpeedButton1Click();
    void BuildTypeSums();
    void BuildNameSums();
    // The subtree condition of a child type, or of the current node without one.
    QString BuildTypeCondition(const QString &childId = QString()) const;

protected:
    bool event(QEvent *event) override;

private:
    void applyFind(bool cancelled);
    void showTypeGrid(bool typeGrid);
    void appendSums(const QString &where, int bar);
    // The print of the type sums or the name sums, whichever is shown.
    void printSums(bool byType);
    void fillPrint(TSelectPrintTableForm &form, bool byType);
    QString rebuildMarker() const;

    const products::StockInKind &m_kind;
    std::unique_ptr<Ui::TIntoEndproductSumForm> m_ui;
    qz::TFieldsDataArrayPtr m_fields;
    qz::OwnedPicker<TSelectEmployeeForm> m_employeePicker;
    QTreeWidgetItem *m_node = nullptr;
    QString m_currentId = QStringLiteral("G001");
    QString m_currentName;
    QString m_typeBuiltId;
    QString m_nameBuiltId;
    QString m_findCondition;
    bool m_holdSelection = true;
};

class TIntoEndproductSumForm : public TIntoItemSumForm {
    Q_OBJECT
public:
    explicit TIntoEndproductSumForm(QWidget *owner = nullptr);
};

class TIntoAdjunctSumForm : public TIntoItemSumForm {
    Q_OBJECT
public:
    explicit TIntoAdjunctSumForm(QWidget *owner = nullptr);
};

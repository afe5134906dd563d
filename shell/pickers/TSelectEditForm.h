#pragma once
// "数据选择编辑窗口": edits and picks from one pick-list table (one value
// column plus the four audit columns). The caller binds it to a table, opens
// its query, shows it modally and on OK reads the value column of the
// current row.
//
//   TSelectEditForm form(this);
//   form.SetLookupTable("PAY_MODEL", "付款方式", " QZ_PAY_MODEL_TABLE ");
//   form.Query->OpenData();
//   if (platform::DialogPresenter::current().execDialog(&form) == QDialog::Accepted)
//       value = form.Query->fieldValue("PAY_MODEL").toString();
//
// The table name goes into SQL text, so it must name one of the pick-list
// tables of the schema; the search text is always bound.

#include "core/Descriptors.h"
#include "reports/TQZListPickDialog.h"

#include <memory>

namespace Ui {
class TSelectEditForm;
}
class QLabel;
class QStackedWidget;
namespace qz {
class TQZEdit;
}

class TSelectEditForm : public TQZListPickDialog {
    Q_OBJECT
public:
    explicit TSelectEditForm(QWidget *parent = nullptr);
    ~TSelectEditForm() override;

    // Binds the window to table `table` (blanks around the name allowed) and
    // its value column `field`. False, with a warning, when the table is not
    // a pick-list table of the database or has no such column; the window
    // then stays unbound.
    bool SetLookupTable(const QString &field, const QString &caption, const QString &table);

    // The search of the search box (Enter) and of "全部数据".
    void Search(const QString &text);
    void ShowAll();

    QLabel *Label1;
    qz::TQZEdit *QZEdit1;

    const QString &valueField() const { return m_field; }
    const QString &tableName() const { return m_table; }

    void button_addClick();
    void button_editClick();
    void button_deleteClick();

private:
    std::unique_ptr<Ui::TSelectEditForm> ui;
    void FormShow() override;
    void DSStateChange() override;
    void showCurrentValue();

    QStackedWidget *m_stack;
    qz::TFieldsDataArrayPtr m_fields;
    qz::TCheckDataArrayPtr m_checks;
    qz::TInsertDataArrayPtr m_inserts;
    qz::TEditDataArrayPtr m_edits;
    QString m_caption, m_field, m_table, m_baseSelect;
};

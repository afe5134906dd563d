#pragma once
// "报表模板资料录入编辑窗口": the templates of one report slot and kind, for
// the template designer. The user picks one to open (OK leaves the query on
// the chosen row), renames one or deletes one; deleting removes the
// catalogue row together with its template file or template data row.

#include "core/Descriptors.h"
#include "reports/TQZListPickDialog.h"
#include "reports/TemplateCatalogue.h"

#include <memory>

namespace Ui {
class TSavePrintTableEditForm;
}

class TSavePrintTableEditForm : public TQZListPickDialog, public reports::TemplateSession {
    Q_OBJECT
public:
    explicit TSavePrintTableEditForm(QWidget *parent = nullptr);
    ~TSavePrintTableEditForm() override;

    // The session fields (TemplateSession) are set by the designer before
    // showing.

    void button_editClick();
    void button_deleteClick();

private:
    void FormShow() override;
    // Before the catalogue row goes, in its transaction: deletes the template
    // data row, or notes the template file to remove after the commit.
    // Raises a silent abort when the data row could not be deleted, and
    // refuses (with a message) an id that is not a template file name.
    void deleteTemplateOfRow();
    QString m_fileToRemove;

    std::unique_ptr<Ui::TSavePrintTableEditForm> ui;
    qz::TFieldsDataArrayPtr m_fields;
    qz::TCheckDataArrayPtr m_checks;
    qz::TInsertDataArrayPtr m_inserts;
};

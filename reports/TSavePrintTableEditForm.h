#pragma once
// "报表模板资料录入编辑窗口": the templates of one report slot and kind, for
// the template designer. The user picks one to open (OK leaves the query on
// the chosen row), renames one or deletes one; deleting removes the
// catalogue row together with its template file or template data row.

#include "core/Descriptors.h"

#include <QColor>
#include <QDialog>
#include <QString>

#include <memory>

class QPushButton;
class TQZDataSource;
class TQZNDBGrid;
class TQZQuery;
namespace platform {
class UpdateSql;
}
namespace qz {
class TQZDBEdit;
}
namespace Ui {
class TSavePrintTableEditForm;
}

class TSavePrintTableEditForm : public QDialog {
    Q_OBJECT
public:
    explicit TSavePrintTableEditForm(QWidget *parent = nullptr);
    ~TSavePrintTableEditForm() override;

    // Set by the designer before showing.
    QString TemplateTable;
    QString TemplateFolder;
    QString PrintIndex;
    QString TemplateKind; // "M" or "MD"
    QString DatabaseName;
    QString WorkDate;
    QString ImeName;
    QString UserName;
    QColor BrowseColor;
    QColor FocusColor;
    QColor EditColor;
    qz::TSqlType SqlType = qz::urStandard;

    TQZQuery *Query = nullptr;
    TQZDataSource *DS = nullptr;
    platform::UpdateSql *UpdateSQL1 = nullptr;
    qz::TQZDBEdit *QZDBEdit1 = nullptr;
    TQZNDBGrid *DBGrid = nullptr;
    QPushButton *button_Ok = nullptr;
    QPushButton *button_close = nullptr;
    QPushButton *button_add = nullptr;
    QPushButton *button_edit = nullptr;
    QPushButton *button_delete = nullptr;
    QPushButton *button_save = nullptr;
    QPushButton *button_cancel = nullptr;
    QPushButton *button_All = nullptr;

    void button_OkClick();
    void button_editClick();
    void button_saveClick();
    void button_cancelClick();
    void button_deleteClick();

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormShow();
    bool editing() const;
    void DSStateChange();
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
    bool m_shown = false;
};

/*
 * Runs a dialog in which the user picks one record of a list and can also add, change or delete
 * records. wireList joins query, data source, grid, edit and buttons, and the data source's state
 * changes then decide whether OK is enabled. While a record is being edited, the dialog refuses to
 * close until it is saved or cancelled. Keys and double clicks act through the buttons, so a
 * disabled button blocks them too.
 */
#include "reports/TQZListPickDialog.h"

#include "core/Common.h"
#include "core/Guarded.h"
#include "core/QZDBEdits.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/UpdateSql.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>

namespace {

const QString kSaveOrCancel = QStringLiteral("必须保存或取消新增、修改的数据");

} // namespace

TQZListPickDialog::TQZListPickDialog(QWidget *parent) : QDialog(parent) {}

TQZListPickDialog::~TQZListPickDialog()
{
    // An exception leaving a destructor would end the program, so a failure while closing the data
    // is dropped. Query is tested because wireList is what creates it.
    try {
        if (Query)
            Query->CloseData();
    } catch (...) {
    }
}

// The grid, the edit and the buttons must exist before this call, since it uses them at once. It
// must also run before the dialog is used, because editing() relies on Query. The objects created
// here are children of the dialog and are deleted with it.
void TQZListPickDialog::wireList()
{
    Query = new TQZQuery(this);
    Query->setObjectName(QStringLiteral("Query"));
    Query->setCachedUpdates(true);
    UpdateSQL1 = new platform::UpdateSql(this);
    UpdateSQL1->setObjectName(QStringLiteral("UpdateSQL1"));
    Query->setUpdateObject(UpdateSQL1);
    DS = new TQZDataSource(Query, this);
    DS->setObjectName(QStringLiteral("DS"));
    Query->SetQZDS(DS);
    Query->SetDBNGride(DBGrid);
    Query->SetActiveControl(QStringLiteral("QZDBEdit1"));
    DBGrid->setDataSource(DS);
    DBGrid->SetKeepHundredRows(true);
    QZDBEdit1->setDataSource(DS);

    // The data source follows the buttons; 全部 stands for its find button.
    const std::pair<QPointer<QObject> TQZDataSource::*, QPushButton *> links[] = {
        {&TQZDataSource::Button_Add, button_add},       {&TQZDataSource::Button_Edit, button_edit},
        {&TQZDataSource::Button_Delete, button_delete}, {&TQZDataSource::Button_Save, button_save},
        {&TQZDataSource::Button_Cancel, button_cancel}, {&TQZDataSource::Button_Close, button_close},
        {&TQZDataSource::Button_Find, button_All},
    };
    // Each pair names a button member of the data source and the button to store in it.
    for (const auto &[slot, button] : links)
        DS->*slot = button;
    DS->OnStateChange = [this](TQZDataSource &) { DSStateChange(); };

    onClick(button_save, [this] { button_saveClick(); });
    onClick(button_cancel, [this] { button_cancelClick(); });
    onClick(button_Ok, [this] { button_OkClick(); });
    connect(button_close, &QPushButton::clicked, this, [this] { button_closeClick(); });
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this] {
        if (Query->isActive() && !Query->isEmpty() && button_Ok->isEnabled())
            button_Ok->click();
    });
}

void TQZListPickDialog::onClick(QPushButton *button, std::function<void()> handler)
{
    // The handler is captured by value, so it lives as long as the connection.
    connect(button, &QPushButton::clicked, this, [this, handler] { qz::guarded(this, handler); });
}

void TQZListPickDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    // FormShow runs for the first show only. The flag is set before the call, so a further show
    // event during it does not start it again.
    m_shown = true;
    qz::guarded(this, [this] { FormShow(); });
}

bool TQZListPickDialog::editing() const { return Query->isActive() && Query->isEditing(); }

// OK follows the add button: when adding is disabled, picking is too.
void TQZListPickDialog::DSStateChange() { button_Ok->setEnabled(button_add->isEnabled()); }

void TQZListPickDialog::button_saveClick()
{
    if (editing()) {
        // F8 saves without moving the focus out of the edit, so its text is copied into the field
        // here before posting. When nothing is being edited, saving only returns the focus to the
        // grid.
        Query->fieldByName(QZDBEdit1->dataField())->setValue(QZDBEdit1->text());
        Query->PostData();
    }
    DBGrid->setFocus();
}

void TQZListPickDialog::button_cancelClick()
{
    Query->CancelData();
    DBGrid->setFocus();
}

void TQZListPickDialog::button_OkClick()
{
    // OK can be enabled while the list is empty, so the record is checked here before the dialog
    // is accepted.
    if (!Query->isActive() || Query->isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("必须选择一个记录"));
        return;
    }
    done(QDialog::Accepted);
}

void TQZListPickDialog::button_closeClick() { reject(); }

// The close button, F12 and Escape all end here, so one test covers them.
void TQZListPickDialog::reject()
{
    if (editing()) {
        qz::ShowWarningMessage(kSaveOrCancel);
        return;
    }
    QDialog::reject();
}

void TQZListPickDialog::closeEvent(QCloseEvent *event)
{
    // Testing here as well stops the close before QDialog::closeEvent calls reject(), so the
    // warning appears once and the window stays open.
    if (editing()) {
        qz::ShowWarningMessage(kSaveOrCancel);
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TQZListPickDialog::keyPressEvent(QKeyEvent *event)
{
    const auto press = [](QPushButton *b) {
        if (b->isEnabled())
            b->click();
    };
    const std::pair<int, QPushButton *> keys[] = {{Qt::Key_F5, button_add},     {Qt::Key_F6, button_edit},
                                                   {Qt::Key_F7, button_delete},  {Qt::Key_F8, button_save},
                                                   {Qt::Key_F9, button_cancel},  {Qt::Key_F12, button_close}};
    for (const auto &[key, button] : keys) {
        if (event->key() == key) {
            press(button);
            // The key counts as handled even when its button is disabled, and goes no further.
            return;
        }
    }
    switch (event->key()) {
    case Qt::Key_F3:
        if (!editing())
            press(button_Ok);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (EnterPicks && !editing())
            press(button_Ok);
        // Enter is consumed even when it picks nothing, which keeps QDialog from pressing its
        // default button.
        return;
    default:
        // Other keys keep their usual meaning; Escape reaches reject() this way.
        QDialog::keyPressEvent(event);
    }
}

/*
 * Lets the user choose a gift from the catalogue, which can also be edited in the same window.
 * care::PickGiftFromCatalogue runs the whole exchange: it passes the typed name as a filter, opens
 * the matching rows, shows the window modally and, once a choice is confirmed, copies name and
 * price into the gift being edited. The choice is simply the row the picker's query stands on, so
 * the query must stay open until the copy is done.
 */
#include "care/TSelectGiftNameForm.h"

#include "ui_TSelectGiftNameForm.h"

#include "care/GiftNameQuery.h"
#include "records/KindWindow.h"
#include "records/RecordKind.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/SqlDialect.h"
#include "core/QZDBEdits.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/DataSet.h"
#include "platform/data/UpdateSql.h"
#include "platform/ui/DialogPresenter.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

TSelectGiftNameForm::TSelectGiftNameForm(QWidget *owner)
    : TQZAppPopForm(owner), m_ui(std::make_unique<Ui::TSelectGiftNameForm>())
{
    setObjectName(QStringLiteral("SelectGiftNameForm"));
    setWindowTitle(QStringLiteral("礼品资料录入编辑窗口"));
    auto *page = new QWidget(Panel3);
    m_ui->setupUi(page);
    Panel3->layout()->setContentsMargins(0, 0, 0, 0);
    Panel3->layout()->addWidget(page);
    QZDBEditName = m_ui->QZDBEditName;
    QZDBEditPrice = m_ui->QZDBEditPrice;
    QZDBEditStore = m_ui->QZDBEditStore;
    QZDBEditNote = m_ui->QZDBEditNote;
    button_Ok->setText(QStringLiteral("确认[F3]"));
    // The find handler is there, but its button is hidden and off.
    button_find->setVisible(false);
    button_find->setEnabled(false);
    DS->Button_Find = nullptr;

    m_arrays = records::AttachKind(care::GiftNameKind(), {.query = Query, .update = UpdateSQL1, .grid = DBGrid,
                                                          .layoutForm = care::kGiftLayoutForm,
                                                          .layoutTable = care::kGiftLayoutTable,
                                                          .fields = care::GiftFields(false),
                                                          .checks = care::GiftChecks()});
    Query->SetActiveControl(QStringLiteral("QZDBEditName"));
    DBGrid->SetKeepHundredRows(true);
    DBGrid->LayoutUserId = qz::CurrentUserId;
    care::BindGiftNameEdits({QZDBEditName, QZDBEditPrice, QZDBEditStore, QZDBEditNote}, DS);
}

TSelectGiftNameForm::~TSelectGiftNameForm()
{
    // Closing may fail, and an exception must not leave a destructor.
    try {
        Query->CloseData();
    } catch (...) {
    }
}

void TSelectGiftNameForm::FormCreate()
{
    TQZAppPopForm::FormCreate();
    GroupName = QStringLiteral("基本数据录入编辑");
    ProgramName = QStringLiteral("礼品资料录入编辑");
}

void TSelectGiftNameForm::FormShow()
{
    TQZAppPopForm::FormShow();
    // Switched off again here, after the base class has run its own FormShow.
    button_find->setEnabled(false);
    m_arrays.stamp(records::CreateStamps());
}

void TSelectGiftNameForm::OpenByName()
{
    // Old parameters are cleared because only the filtered statement has one; the full list must
    // not inherit :NAME from an earlier call.
    Query->CloseData();
    Query->clearParams();
    if (NameFilter.isEmpty()) {
        Query->setSql(QStringLiteral("SELECT * FROM QZ_GIFT_NAME_TABLE  ORDER BY GIFT_NAME"));
    } else {
        // The typed text is bound; its wildcard characters match themselves.
        Query->setSql(QStringLiteral("SELECT * FROM QZ_GIFT_NAME_TABLE WHERE GIFT_NAME LIKE :NAME") + qz::kLikeEscape +
                      QStringLiteral("  ORDER BY GIFT_NAME"));
        // The name may stand anywhere in the field: "cup" is bound as "%cup%" and finds "Blue
        // cup". In "50%" only the outer signs added here act as wildcards.
        Query->setParam(QStringLiteral("NAME"), QStringLiteral("%") + qz::likeEscaped(NameFilter) + QStringLiteral("%"));
    }
    Query->OpenData();
}

// Accepting leaves the query open on the chosen row, where the caller reads it.
void TSelectGiftNameForm::button_OkClick()
{
    if (!Query->isActive() || Query->isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("必须选择一个记录"));
        return;
    }
    accept();
}

void TSelectGiftNameForm::DBGridDblClick()
{
    // A double-click during an edit is ignored, so it cannot confirm a half-entered row.
    if (Query->isActive() && !Query->isEditing())
        button_OkClick();
}

namespace care {

// Returns false when nothing was opened: the gift is not being edited, or a name is already typed
// and force is off. With force on, a typed name does not stop the picker but narrows its list. A
// missing name edit counts as an empty name.
bool PickGiftFromCatalogue(platform::DataSet *gifts, QLineEdit *nameEdit, QWidget *priceEdit, bool force,
                           QWidget *owner)
{
    if (!gifts || !gifts->isEditing())
        return false;
    const QString typed = nameEdit ? nameEdit->text().trimmed() : QString();
    if (!typed.isEmpty() && !force)
        return false;
    TSelectGiftNameForm picker(owner);
    picker.NameFilter = typed;
    picker.Create();
    picker.OpenByName();
    picker.raise();
    if (platform::DialogPresenter::current().execDialog(&picker) == QDialog::Accepted) {
        // Both values are copied as text while the picker still exists; it is a local object whose
        // destructor closes the query. The focus moves only after the price is in place.
        gifts->fieldByName(QStringLiteral("GIFT_NAME"))
            ->setValue(picker.Query->fieldByName(QStringLiteral("GIFT_NAME"))->text());
        gifts->fieldByName(QStringLiteral("GIFT_PRICE"))
            ->setValue(picker.Query->fieldByName(QStringLiteral("GIFT_PRICE"))->text());
        if (priceEdit)
            priceEdit->setFocus();
    }
    // True means that the picker was shown, even if the user cancelled it and the gift is
    // unchanged.
    return true;
}

} // namespace care

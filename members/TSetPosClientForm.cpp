/*
 * Looks up one member whose number or name equals the typed text and leaves the row's columns,
 * with the name of its region, in public strings for the caller. The OK button, Enter in the edit,
 * F3 on the close button and Esc share one path, Button_okClick. It accepts the dialog only after
 * a row was found; on empty input or no match it warns and the window stays open.
 */
#include "members/TSetPosClientForm.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/QZEdits.h"
#include "ui_TSetPosClientForm.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QSqlQuery>

namespace {

// Presses the button when it can be pressed.
void pressIfUsable(QPushButton *button)
{
    // Keeps a key from doing what the mouse could not do at that moment: a hidden or disabled
    // button is left alone.
    if (button->isEnabled() && button->isVisible())
        button->click();
}

} // namespace

TSetPosClientForm::TSetPosClientForm(QWidget *owner) : QDialog(owner), ui(std::make_unique<Ui::TSetPosClientForm>())
{
    ui->setupUi(this);
    QZEdit1 = ui->QZEdit1;
    Button_ok = ui->Button_ok;
    Button_Close = ui->Button_Close;
    connect(Button_ok, &QPushButton::clicked, this, [this] { Button_okClick(); });
    connect(Button_Close, &QPushButton::clicked, this, [this] { Button_CloseClick(); });
    // Key presses go to the widget with the focus, so these two are watched themselves. The filter
    // acts on F3 and F12 only while Button_Close has the focus.
    QZEdit1->installEventFilter(this);
    Button_Close->installEventFilter(this);
    FormCreate();
}

TSetPosClientForm::~TSetPosClientForm() = default;

void TSetPosClientForm::FormCreate()
{
    QZEdit1->setColor(qz::DefaultEditColor);
    QZEdit1->setColorNotOnFocus(qz::DefaultEditColor);
    QZEdit1->setColorOnFocus(qz::DefaultFocusColor);
}

bool TSetPosClientForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == QZEdit1 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            QZEdit1KeyDown(key);
            // Swallowed, so that QDialog does not also press a default button for the same Enter
            // and start a second search.
            return true;
        }
        if (watched == Button_Close && (key->key() == Qt::Key_F3 || key->key() == Qt::Key_F12)) {
            Button_CloseKeyDown(key);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TSetPosClientForm::QZEdit1KeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        pressIfUsable(Button_ok);
}

void TSetPosClientForm::Button_CloseKeyDown(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F3)
        pressIfUsable(Button_ok);
    else if (event->key() == Qt::Key_F12)
        pressIfUsable(Button_Close);
}

void TSetPosClientForm::Button_okClick()
{
    const QString input = QZEdit1->text().trimmed();
    if (input.isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("必须输入") + qz::ClientIdCaption);
        QZEdit1->setFocus();
        return;
    }
    // The input is bound, so a quote in it is taken as text. Of several
    // members matching, the one with the lowest number is returned.
    auto query = qz::OpenQuery(
        qz::QZCardDatabase,
        QStringLiteral("SELECT CLIENT_REGION_ID,CLIENT_RECORD_ID,CLIENT_ID,CLIENT_NAME,CLIENT_RELATION_NAME,CLIENT_ADD,"
                       "CLIENT_PHONE FROM QZ_CLIENT_TABLE WHERE (CLIENT_ID = ?) OR (CLIENT_NAME = ?) ORDER BY CLIENT_ID"),
        {input, input});
    if (!query->next()) {
        qz::ShowWarningMessage(QStringLiteral("会员资料里没有该") + qz::ClientIdCaption + QStringLiteral("的会员记录"));
        return;
    }
    // The indexes 0 to 6 follow the column order of the SELECT; a change there must be made here
    // too.
    ClientRegionID = query->value(0).toString();
    ClientRecordID = query->value(1).toString();
    ClientID = query->value(2).toString();
    ClientName = query->value(3).toString();
    ClientRelationName = query->value(4).toString();
    ClientAdd = query->value(5).toString();
    ClientPhone = query->value(6).toString();
    ClientRegionName = qz::GetSQLValue(
        qz::QZCardDatabase, QStringLiteral("SELECT CLIENT_REGION_NAME FROM QZ_CLIENT_REGION_TABLE WHERE CLIENT_REGION_ID = ?"),
        {ClientRegionID});
    done(QDialog::Accepted);
}

// Names the base class because the override below runs the search: a plain reject() here would not
// close the window.
void TSetPosClientForm::Button_CloseClick() { QDialog::reject(); }

// Esc presses "确定F3", as the window was laid out.
void TSetPosClientForm::reject() { Button_okClick(); }

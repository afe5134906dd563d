/*
 * Runs the entry of one sale and the steps around it. Attach binds the controls to the sale query
 * and creates the money rules; each typed figure is written to the query before its rule works on
 * the others. Pickers fill the date, type, product and salesperson, and three buttons open the
 * payments, documents and adjuncts of the current sale, after which stateChanged sets the buttons
 * again from the query state and Rights. Deleting a sale relies on InstallDeleteCascade having
 * been called on the same query, because that handler refuses paid sales and removes the dependent
 * rows.
 */
#include "sales/TSaleEditPanel.h"

#include "ui_TSaleEditPanel.h"

#include "core/Common.h"
#include "core/Globals.h"
#include "core/Money.h"
#include "core/QZDBEdits.h"
#include "core/TQZDataSource.h"
#include "core/TQZQuery.h"
#include "platform/data/Errors.h"
#include "platform/data/Field.h"
#include "platform/data/Transaction.h"
#include "platform/ui/DialogPresenter.h"
#include "products/TCostPriceForm.h"
#include "products/TSelectItemEditForm.h"
#include "products/TSelectTypeForm.h"
#include "sales/SaleDocuments.h"
#include "sales/SalePayments.h"
#include "sales/TSelectClientSellMneyEditForm.h"
#include "sales/TSelectEndproductAdjunctForm.h"
#include "core/Guarded.h"
#include "shell/forms/TQZChild.h"
#include "shell/pickers/TSelectEmployeeForm.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>

namespace {
const QString kEmptyPayments = QStringLiteral("没有会员购买的产品记录，不能有产品销售收款记录");
const QString kEmptyCostPrice = QStringLiteral("没有销售纪录，不能显示成本价格");
} // namespace

namespace sales {

namespace {
// The QPointer turns null by itself when the picker is destroyed elsewhere, so
// SharedEndproductPicker then makes a new one instead of returning a dangling pointer.
QPointer<TSelectEndproductEditForm> &sharedPicker()
{
    static QPointer<TSelectEndproductEditForm> picker;
    return picker;
}
} // namespace

TSelectEndproductEditForm *SharedEndproductPicker()
{
    QPointer<TSelectEndproductEditForm> &picker = sharedPicker();
    if (!picker) {
        picker = new TSelectEndproductEditForm;
        // The picker has no parent, so the end of the application disposes of it unless
        // ReleaseSharedEndproductPicker did so before. In that case Qt drops the connection
        // together with the picker.
        if (QCoreApplication *app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, picker, &QObject::deleteLater);
    }
    return picker;
}

void ReleaseSharedEndproductPicker()
{
    QPointer<TSelectEndproductEditForm> &picker = sharedPicker();
    // The shared pointer is cleared before the old picker goes, so SharedEndproductPicker builds a
    // new one even while the old one still waits for its deferred delete.
    TSelectEndproductEditForm *old = picker.data();
    picker.clear();
    if (!old)
        return;
    // A picker still on the screen (its modal loop running) goes once that
    // loop has ended.
    if (old->isVisible())
        old->deleteLater();
    else
        delete old;
}

bool CanBrowsePayments(QWidget *window)
{
    TUserRights rights;
    TQZChild *child = nullptr;
    // Looks for a TQZChild at each level from the given window up through its parents and takes
    // the nearest one. Only direct children count, so a TQZChild nested deeper inside some other
    // panel is not picked up.
    for (QWidget *w = window; w && !child; w = w->parentWidget())
        child = w->findChild<TQZChild *>(QString(), Qt::FindDirectChildrenOnly);
    std::unique_ptr<QWidget> holder;
    // LoadUserRights needs an object to be called on, so without a match a temporary one is made.
    // Its parent is holder, which deletes it on return.
    if (!child) {
        holder = std::make_unique<QWidget>();
        child = new TQZChild(holder.get());
    }
    child->LoadUserRights(QStringLiteral("会员服务管理"), kPaymentProgram, rights, qz::CurrentUserId);
    if (!rights.Browse) {
        qz::ShowWarningMessage(QStringLiteral("您没有在程序\"会员付款资料管理\"中的权限"));
        return false;
    }
    return true;
}

} // namespace sales

TSaleEditPanel::TSaleEditPanel(QWidget *parent) : QWidget(parent), m_ui(std::make_unique<Ui::TSaleEditPanel>())
{
    m_ui->setupUi(this);
    EditPanel = m_ui->EditPanel;
    LinkPanel = m_ui->LinkPanel;
    QZDBComboEdit8 = m_ui->QZDBComboEdit8;
    QZDBComboEdit9 = m_ui->QZDBComboEdit9;
    QZDBComboEdit4 = m_ui->QZDBComboEdit4;
    QZDBComboEdit11 = m_ui->QZDBComboEdit11;
    QZDBComboEdit12 = m_ui->QZDBComboEdit12;
    QZDBEdit1 = m_ui->QZDBEdit1;
    QZDBEdit2 = m_ui->QZDBEdit2;
    QZDBEdit3 = m_ui->QZDBEdit3;
    QZDBEdit4 = m_ui->QZDBEdit4;
    QZDBEdit5 = m_ui->QZDBEdit5;
    QZDBEdit6 = m_ui->QZDBEdit6;
    QZDBEdit7 = m_ui->QZDBEdit7;
    QZDBEdit8 = m_ui->QZDBEdit8;
    QZDBEdit10 = m_ui->QZDBEdit10;
    QZDBEdit14 = m_ui->QZDBEdit14;
    QZDBEdit15 = m_ui->QZDBEdit15;
    ButtonPayment = m_ui->ButtonPayment;
    ButtonFiles = m_ui->ButtonFiles;
    ButtonAdjunct = m_ui->ButtonAdjunct;
    // Rules without a query stand in until Attach replaces them, so m_rules is set from
    // construction on and the code below can use it without a null check.
    m_rules = std::make_unique<sales::SaleMoneyRules>(nullptr);
}

TSaleEditPanel::~TSaleEditPanel()
{
    delete m_paymentDialog;
}

QString TSaleEditPanel::member(const char *column) const { return MemberText ? MemberText(column) : QString(); }

bool TSaleEditPanel::editing() const { return m_sale && m_sale->isActive() && m_sale->isEditing(); }

void TSaleEditPanel::Attach(TQZQuery *sale, TQZDataSource *ds, sales::SaleMoneyRules::PriceRule rule)
{
    // To be called once for each panel: a second call would connect the signals again and run each
    // rule twice for every keystroke.
    m_sale = sale;
    m_rules = std::make_unique<sales::SaleMoneyRules>(sale, rule);

    const std::pair<QWidget *, const char *> binds[] = {
        {QZDBComboEdit8, "SELL_DATE"},
        {QZDBComboEdit9, "ENDPRODUCT_TYPE_NAME"},
        {QZDBComboEdit4, "ENDPRODUCT_NAME"},
        {QZDBComboEdit11, "ENDPRODUCT_SELL_PRICE"},
        {QZDBEdit3, "ENDPRODUCT_SELL_NUMBER"},
        {QZDBEdit10, "ENDPRODUCT_SELL_MONEY"},
        {QZDBEdit14, "ENDPRODUCT_KICKBACK_PER"},
        {QZDBEdit2, "ENDPRODUCT_KICKBACK_MONEY"},
        {QZDBEdit1, "ENDPRODUCT_REAL_MONEY"},
        {QZDBEdit4, "ENDPRODUCT_PAY_MONEY"},
        {QZDBEdit5, "ENDPRODUCT_OWE_MONEY"},
        {QZDBEdit8, "ENDPRODUCT_INTEGRAL"},
        {QZDBEdit6, "SELL_ID"},
        {QZDBEdit7, "ENDPRODUCT_SERIAL_ID"},
        {QZDBComboEdit12, "SELL_EMPLOYEE_NAME"},
        {QZDBEdit15, "NOTE"}};
    for (const auto &[w, field] : binds) {
        if (auto *e = qobject_cast<qz::TQZDBEdit *>(w)) {
            e->setDataSource(ds);
            e->setDataField(QLatin1String(field));
        } else if (auto *c = qobject_cast<qz::TQZDBComboEdit *>(w)) {
            c->setDataSource(ds);
            c->setDataField(QLatin1String(field));
        }
    }
    for (qz::TQZDBEdit *e : {QZDBEdit1, QZDBEdit2, QZDBEdit3, QZDBEdit4, QZDBEdit5, QZDBEdit8, QZDBEdit10, QZDBEdit14})
        e->setEditType(qz::etFloat);
    QZDBComboEdit11->setEditType(qz::etFloat);
    // The focus of these five is passed on to the rules by eventFilter; a control added here needs
    // a branch there as well.
    for (QWidget *w : std::initializer_list<QWidget *>{QZDBComboEdit11, QZDBEdit10, QZDBEdit14, QZDBEdit2, QZDBEdit1})
        w->installEventFilter(this);

    // Typed changes write through at once so that the rules see them; a
    // value a rule writes changes the text without an edit signal and so
    // runs no rule of its own.
    auto onTyped = [this](QLineEdit *edit, auto writeBack, void (sales::SaleMoneyRules::*rule)()) {
        // The write-back comes in as a function because this signature knows the two control
        // classes only as QLineEdit. Outside an edit the keystroke is ignored, as there is no
        // record open to write into.
        connect(edit, &QLineEdit::textEdited, this, [this, writeBack, rule] {
            qz::guarded(this, [&] {
                if (!editing())
                    return;
                writeBack();
                ((*m_rules).*rule)();
            });
        });
    };
    onTyped(QZDBComboEdit11, [this] { QZDBComboEdit11->writeBack(); }, &sales::SaleMoneyRules::priceChanged);
    onTyped(QZDBEdit3, [this] { QZDBEdit3->writeBack(); }, &sales::SaleMoneyRules::quantityChanged);
    onTyped(QZDBEdit10, [this] { QZDBEdit10->writeBack(); }, &sales::SaleMoneyRules::amountChanged);
    onTyped(QZDBEdit14, [this] { QZDBEdit14->writeBack(); }, &sales::SaleMoneyRules::rateChanged);
    onTyped(QZDBEdit2, [this] { QZDBEdit2->writeBack(); }, &sales::SaleMoneyRules::discountChanged);
    onTyped(QZDBEdit1, [this] { QZDBEdit1->writeBack(); }, &sales::SaleMoneyRules::realChanged);
    onTyped(QZDBEdit4, [this] { QZDBEdit4->writeBack(); }, &sales::SaleMoneyRules::paidChanged);

    auto onButton = [this](qz::TQZDBComboEdit *edit, void (TSaleEditPanel::*handler)()) {
        connect(edit, &qz::TQZDBComboEdit::buttonClicked, this,
                [this, handler] { qz::guarded(this, [&] { (this->*handler)(); }); });
    };
    onButton(QZDBComboEdit8, &TSaleEditPanel::QZDBComboEdit8ButtonClick);
    onButton(QZDBComboEdit9, &TSaleEditPanel::QZDBComboEdit9ButtonClick);
    onButton(QZDBComboEdit4, &TSaleEditPanel::QZDBComboEdit4ButtonClick);
    onButton(QZDBComboEdit11, &TSaleEditPanel::QZDBComboEdit11ButtonClick);
    onButton(QZDBComboEdit12, &TSaleEditPanel::QZDBComboEdit12ButtonClick);
    QZDBComboEdit8->OnSelect = [this](bool &keep) { QZDBComboEdit8Select(keep); };
    QZDBComboEdit11->setToolTip(QStringLiteral("按按钮显示编辑产品的成本价格"));

    auto onClick = [this](QPushButton *b, void (TSaleEditPanel::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { qz::guarded(this, [&] { (this->*handler)(); }); });
    };
    onClick(ButtonPayment, &TSaleEditPanel::ButtonPaymentClick);
    onClick(ButtonFiles, &TSaleEditPanel::ButtonFilesClick);
    onClick(ButtonAdjunct, &TSaleEditPanel::ButtonAdjunctClick);
}

void TSaleEditPanel::stateChanged()
{
    // Nothing in this panel listens for changes of the query state or of Rights, so stateChanged
    // must be called after them. An open query that is not being edited counts as browsing;
    // without a query, or with a closed one, all three buttons are off.
    const bool browsing = m_sale && m_sale->isActive() && !m_sale->isEditing();
    for (QPushButton *b : {ButtonPayment, ButtonAdjunct})
        b->setEnabled(browsing);
    ButtonFiles->setEnabled(browsing && (!FilesNeedEditRight || Rights.Edit));
    // Without the Currency right the cost price button is shrunk to width 0 and disabled as well,
    // so it neither shows nor reacts.
    QZDBComboEdit11->setButtonWidth(Rights.Currency ? 19 : 0);
    QZDBComboEdit11->setButtonEnabled(Rights.Currency);
    if (OnStateChanged)
        OnStateChanged();
}

bool TSaleEditPanel::eventFilter(QObject *watched, QEvent *event)
{
    using R = sales::SaleMoneyRules;
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // Both gaining and losing the focus are reported, so the rules know which figure the user
        // is in. The event is only observed and goes on to the base class, which leaves the
        // controls their normal focus behaviour.
        const bool in = event->type() == QEvent::FocusIn;
        if (watched == QZDBComboEdit11)
            m_rules->setFocus(R::Price, in);
        else if (watched == QZDBEdit10)
            m_rules->setFocus(R::Amount, in);
        else if (watched == QZDBEdit14)
            m_rules->setFocus(R::Rate, in);
        else if (watched == QZDBEdit2)
            m_rules->setFocus(R::Discount, in);
        else if (watched == QZDBEdit1)
            m_rules->setFocus(R::Real, in);
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Links of the sale ------------------------------------------------------------

void TSaleEditPanel::ButtonPaymentClick()
{
    if (!m_sale || !m_sale->isActive() || m_sale->isEmpty()) {
        qz::ShowWarningMessage(kEmptyPayments);
        return;
    }
    if (!sales::CanBrowsePayments(window()))
        return;
    // Created on the first click and kept, so every property below has to be set again on each
    // click, or the dialog would keep the values of the previous sale.
    if (!m_paymentDialog)
        m_paymentDialog = new TSelectClientSellMneyEditForm;
    auto amount = [this](const char *field) {
        return qz::FloatToText(qz::MoneyToFloat(m_sale->fieldByName(QLatin1String(field))->text()));
    };
    m_paymentDialog->ClientID = member("CLIENT_ID");
    m_paymentDialog->ClientName = member("CLIENT_NAME");
    m_paymentDialog->ClientRecordID = member("CLIENT_RECORD_ID");
    m_paymentDialog->SellRecordID = m_sale->fieldByName(QStringLiteral("SELL_RECORD_ID"))->text();
    m_paymentDialog->RealMoneyText = amount("ENDPRODUCT_REAL_MONEY");
    m_paymentDialog->PaidMoneyText = amount("ENDPRODUCT_PAY_MONEY");
    m_paymentDialog->OweMoneyText = amount("ENDPRODUCT_OWE_MONEY");
    m_paymentDialog->EmployeePicker = EmployeePicker;
    m_paymentDialog->SaleQuery = m_sale;
    m_paymentDialog->ClientQuery = PaymentClientQuery;
    // Comes after the properties, because it loads the payments of the sale they name.
    m_paymentDialog->LoadSalePayments();
    // While the payments are open the sale writes only its paid, unpaid
    // and points columns.
    ButtonPayment->setEnabled(false);
    if (MoneySql)
        m_sale->setUpdateObject(MoneySql);
    // The guard puts the full update object back and refreshes the buttons however the dialog
    // ends, also when it throws. Without both MoneySql and FullSql nothing is put back.
    const auto restore = qScopeGuard([this] {
        if (MoneySql && FullSql)
            m_sale->setUpdateObject(FullSql);
        stateChanged();
    });
    platform::DialogPresenter::current().execDialog(m_paymentDialog);
}

void TSaleEditPanel::ButtonFilesClick()
{
    if (!m_sale || !m_sale->isActive() || m_sale->isEmpty()) {
        qz::ShowWarningMessage(sales::kNoSaleForDocuments);
        return;
    }
    auto text = [this](const char *c) { return m_sale->fieldByName(QLatin1String(c))->text(); };
    ButtonFiles->setEnabled(false);
    const auto restore = qScopeGuard([this] { stateChanged(); });
    sales::ShowSaleDocuments(nullptr, member("CLIENT_ID"), member("CLIENT_NAME"), text("ENDPRODUCT_NAME"),
                             text("SELL_RECORD_ID"),
                             Rights.Edit);
}

void TSaleEditPanel::ButtonAdjunctClick()
{
    // Unlike the other two links, this one also refuses while the sale is being edited, and it
    // returns without a message.
    if (!m_sale || !m_sale->isActive() || m_sale->isEmpty() || m_sale->isEditing())
        return;
    // A fresh form for each click, destroyed on return; its properties must be in place before
    // OpenSaleAdjuncts loads the lines.
    TSelectEndproductAdjunctForm lines;
    lines.Rights = AdjunctRights;
    lines.SellRecordID = m_sale->fieldByName(QStringLiteral("SELL_RECORD_ID"))->text();
    lines.EndproductName = m_sale->fieldByName(QStringLiteral("ENDPRODUCT_NAME"))->text();
    lines.Query->SetQyMaster(m_sale);
    lines.SaleDataSet = m_sale;
    lines.MasterPrintLink = AdjunctPrintLink;
    lines.OpenSaleAdjuncts();
    ButtonAdjunct->setEnabled(false);
    const auto restore = qScopeGuard([this] { stateChanged(); });
    platform::DialogPresenter::current().execDialog(&lines);
}

// ---- Entry helpers ------------------------------------------------------------------

void TSaleEditPanel::QZDBComboEdit8ButtonClick()
{
    if (!editing())
        return;
    const QString date = qz::PickDate(QZDBComboEdit8->text(), qz::ServerDate);
    if (!date.isEmpty()) {
        m_sale->fieldByName(QStringLiteral("SELL_DATE"))->setText(date);
        QZDBComboEdit4->setFocus();
    }
}

void TSaleEditPanel::QZDBComboEdit8Select(bool &keepFocus)
{
    // A valid date is left alone, and so is keepFocus. Otherwise the calendar opens, and only a
    // picked date clears keepFocus.
    if (!editing() || qz::CheckDateText(QZDBComboEdit8->text(), QStringLiteral("错误的日期格式")))
        return;
    const QString date = qz::PickDate(QZDBComboEdit8->text(), qz::ServerDate);
    if (date.isEmpty()) {
        keepFocus = true;
        return;
    }
    m_sale->fieldByName(QStringLiteral("SELL_DATE"))->setText(date);
    keepFocus = false;
}

void TSaleEditPanel::QZDBComboEdit9ButtonClick()
{
    if (!editing())
        return;
    // With no product chosen yet the product picker opens instead, since a picked product brings
    // its type along.
    if (m_sale->fieldByName(QStringLiteral("ENDPRODUCT_NAME"))->text().trimmed().isEmpty()) {
        QZDBComboEdit4ButtonClick();
        return;
    }
    if (!EndproductTypePicker)
        EndproductTypePicker = m_ownTypePicker.get();
    if (platform::DialogPresenter::current().execDialog(EndproductTypePicker) != QDialog::Accepted)
        return;
    m_sale->fieldByName(QStringLiteral("ENDPRODUCT_TYPE_ID"))->setText(EndproductTypePicker->TypeID);
    m_sale->fieldByName(QStringLiteral("ENDPRODUCT_TYPE_NAME"))->setText(EndproductTypePicker->TypeName);
    QZDBComboEdit4->setFocus();
}

void TSaleEditPanel::QZDBComboEdit4ButtonClick()
{
    if (!editing())
        return;
    TSelectEndproductEditForm *picker = sales::SharedEndproductPicker();
    if (platform::DialogPresenter::current().execDialog(picker) != QDialog::Accepted)
        return;
    TQZQuery *items = picker->Query;
    if (!items->isActive() || items->isEmpty())
        return;
    // Source field on the left, sale field on the right; the two price fields have different names
    // on each side. A field the picker's query lacks empties its counterpart in the sale, so no
    // value of an earlier product is left behind.
    const std::pair<const char *, const char *> copies[] = {{"ENDPRODUCT_NAME", "ENDPRODUCT_NAME"},
                                                            {"ENDPRODUCT_TYPE_ID", "ENDPRODUCT_TYPE_ID"},
                                                            {"ENDPRODUCT_TYPE_NAME", "ENDPRODUCT_TYPE_NAME"},
                                                            {"COST_PRICE", "ENDPRODUCT_COST_PRICE"},
                                                            {"SELL_PRICE", "ENDPRODUCT_SELL_PRICE"}};
    for (const auto &[from, to] : copies) {
        platform::Field *source = items->findField(QLatin1String(from));
        m_sale->fieldByName(QLatin1String(to))->setText(source ? source->text() : QString());
    }
    // Setting a field's text raises no textEdited, so the price rule has to be started by hand to
    // take in the new price.
    m_rules->priceChanged();
    QZDBComboEdit11->setFocus();
}

void TSaleEditPanel::UseDialogLinkCaptions()
{
    ButtonPayment->setText(QStringLiteral("收款记录"));
    ButtonAdjunct->setText(QStringLiteral("配件资料"));
}

void TSaleEditPanel::QZDBComboEdit11ButtonClick()
{
    // There is no editing() check: the cost price can be opened while browsing as well, and the
    // Currency right is the only condition here.
    if (!Rights.Currency)
        return;
    TCostPriceForm::ShowFor(m_sale, QStringLiteral("ENDPRODUCT_COST_PRICE"), kEmptyCostPrice);
}

void TSaleEditPanel::QZDBComboEdit12ButtonClick()
{
    if (!editing() || !EmployeePicker)
        return;
    // The payment dialog is given the same picker, and the payment panel sets NodeOnly to true, so
    // this panel sets its own value before each showing.
    EmployeePicker->NodeOnly = EmployeeNodeOnly;
    if (platform::DialogPresenter::current().execDialog(EmployeePicker) != QDialog::Accepted)
        return;
    TQZQuery *list = EmployeePicker->Query_Select;
    if (!list || !list->isActive() || list->isEmpty())
        return;
    m_sale->fieldByName(QStringLiteral("SELL_EMPLOYEE_NAME"))
        ->setText(list->fieldByName(QStringLiteral("EMPLOYEE_NAME"))->text());
    QZDBEdit15->setFocus();
}

// ---- Delete cascade -----------------------------------------------------------------------

void TSaleEditPanel::InstallDeleteCascade(TQZQuery *sale)
{
    sale->events().beforeDelete = [sale](platform::DataSet &) {
        // The payment count comes first, so a sale with payments is refused before anything has
        // been deleted. Adjuncts and documents follow, and a failure in either throws Abort, which
        // stops the delete of the sale itself.
        const QString id = sale->fieldByName(QStringLiteral("SELL_RECORD_ID"))->text();
        if (qz::GetSQLNumber(qz::QZCardDatabase,
                             QStringLiteral("SELECT Count(SELL_RECORD_ID) FROM QZ_CLIENT_PAY_MONEY_TABLE WHERE "
                                            "SELL_RECORD_ID = ?"),
                             {id}) > 0) {
            qz::ShowWarningMessage(QStringLiteral("有该产品的付款记录，该产品不能删除"));
            throw platform::Abort();
        }
        if (!qz::ExecSQL(qz::QZCardDatabase,
                         QStringLiteral("DELETE FROM QZ_CLIENT_BUY_ADJUNCT_TABLE WHERE SELL_RECORD_ID = ?"), {id})) {
            qz::ShowWarningMessage(QStringLiteral("有该产品的配件记录删除过程发生错误"));
            throw platform::Abort();
        }
        if (!qz::ExecSQL(qz::QZCardDatabase,
                         QStringLiteral("DELETE FROM QZ_CLIENT_BUY_MASTER_FILE_TABLE WHERE SELL_RECORD_ID = ?"), {id})) {
            qz::ShowWarningMessage(QStringLiteral("有该产品的电子文档记录删除过程发生错误"));
            throw platform::Abort();
        }
    };
}

void TSaleEditPanel::AppendSale(TQZQuery *sale)
{
    if (!sale->GetActive())
        throw platform::Abort();
    sale->SetInsertData(sales::SaleInserts());
    sale->AppendData();
}

bool TSaleEditPanel::DeleteSale(TQZQuery *sale)
{
    // Having nothing to delete raises Abort; false is kept for a delete that was tried but not
    // saved.
    if (!sale || !sale->isActive() || sale->isEmpty())
        throw platform::Abort();
    {
        // The transaction opens before DeleteData so that the deletes made by the beforeDelete
        // handler on the same database fall into it as well. commit is reached only when SaveDone
        // confirms; an Abort from the handler or a false result leaves the block without it.
        platform::Transaction tx(qz::QZCardDatabase);
        sale->DeleteData();
        if (!sale->SaveDone())
            return false;
        tx.commit();
    }
    // Runs after the commit, outside the transaction, so a database error during the sweep does
    // not undo the delete or change the result.
    SweepOrphanedDocuments();
    return true;
}

// Stored copies of document rows whose sale is gone.
void TSaleEditPanel::SweepOrphanedDocuments()
{
    try {
        auto rows = qz::OpenQuery(qz::QZCardDatabase,
                                  QStringLiteral("SELECT FILE_RECORD_ID,FILE_TITLE_NAME FROM "
                                                 "QZ_CLIENT_BUY_MASTER_FILE_TABLE WHERE NOT(SELL_RECORD_ID IN( SELECT "
                                                 "SELL_RECORD_ID FROM QZ_CLIENT_BUY_TABLE))"));
        const QString folder = qz::DataRootPath + QStringLiteral("/DataFile/");
        while (rows && rows->next()) {
            const QString fileId = rows->value(0).toString();
            // The id becomes a file name: an id of 12 means DataFile/12 under DataRootPath. Ids
            // with a slash, a backslash or two dots could lead to another folder and are skipped,
            // as are rows without a title and empty ids, which would name the folder itself.
            if (rows->value(1).toString().isEmpty() || fileId.isEmpty() || fileId.contains(QLatin1Char('/')) ||
                fileId.contains(QLatin1Char('\\')) || fileId.contains(QStringLiteral("..")))
                continue;
            QFile::remove(folder + fileId);
        }
    } catch (const platform::DatabaseError &) {
        // A failed sweep leaves the copies for the next delete.
    }
}

/*
 * Edits and prints the accessory lines that belong to one sale. Text typed as quantity, price or
 * money is written to its field and then passed to the money rules, which also learn from the
 * event filter whether price or money has the focus. Pickers fill the accessory, its type and its
 * warranty term, and write only while a row is being edited. The opener sets SellRecordID after
 * construction and before OpenSaleAdjuncts, which filters by it; FormShow later builds the insert
 * defaults from the same id.
 */
#include "sales/TSelectEndproductAdjunctForm.h"

#include "ui_TSelectEndproductAdjunctForm.h"

#include "core/Common.h"
#include "core/FooterValue.h"
#include "core/Globals.h"
#include "core/QZDBEdits.h"
#include "core/QZEdits.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/ui/DialogPresenter.h"
#include "products/CatalogueRules.h"
#include "products/ItemKind.h"
#include "products/StockIn.h"
#include "products/TSelectItemEditForm.h"
#include "products/TSelectTypeForm.h"
#include "reports/TSelectPrintTableForm.h"
#include "sales/SaleRecord.h"
#include "core/Guarded.h"
#include "shell/pickers/TSelectEditForm.h"
#include "records/KindWindow.h"

#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

// m_rules can take Query in the initializer list because the base constructor, which runs first,
// has already set it up.
TSelectEndproductAdjunctForm::TSelectEndproductAdjunctForm(QWidget *owner)
    : TQZAppPopForm(owner), m_ui(std::make_unique<Ui::TSelectEndproductAdjunctForm>()), m_rules(Query)
{
    setObjectName(QStringLiteral("SelectEndproductAdjunctForm"));
    setWindowTitle(QStringLiteral("产品配件资料录入编辑窗口"));
    resize(790, 480);
    // As the controls are designed on a separate page, the header and edit panels are moved from
    // it into the base form's layouts, and the page is kept hidden.
    auto *page = new QWidget(this);
    m_ui->setupUi(page);
    page->hide();
    Panel3->layout()->addWidget(m_ui->HeaderPanel);
    static_cast<QVBoxLayout *>(Panel1->layout())->insertWidget(1, m_ui->EditPanel);
    Label1 = m_ui->Label1;
    QZDBEdit6 = m_ui->QZDBEdit6;
    QZDBEdit2 = m_ui->QZDBEdit2;
    QZDBEdit5 = m_ui->QZDBEdit5;
    QZDBEdit4 = m_ui->QZDBEdit4;
    QZDBEdit7 = m_ui->QZDBEdit7;
    QZDBEdit15 = m_ui->QZDBEdit15;
    QZDBComboEdit9 = m_ui->QZDBComboEdit9;
    QZDBComboEdit29 = m_ui->QZDBComboEdit29;
    QZDBComboEdit1 = m_ui->QZDBComboEdit1;
    button_find->hide();
    button_Ok->hide();

    QZDBEdit6->setEditType(qz::etInteger);
    // Going by the bindings below, these three are quantity, price and money, which may have
    // decimals, while the line order above is a whole number.
    for (qz::TQZDBEdit *e : {QZDBEdit2, QZDBEdit5, QZDBEdit4})
        e->setEditType(qz::etFloat);
    for (qz::TQZDBComboEdit *c : {QZDBComboEdit9, QZDBComboEdit29, QZDBComboEdit1})
        c->setButtonWidth(19);

    QyAdjunctType = new platform::Query(this);
    // The statement is only prepared here; OpenSaleAdjuncts opens it, so building the window does
    // not read the type table.
    QyAdjunctType->setSql(QStringLiteral("SELECT ADJUNCT_TYPE_ID,ADJUNCT_TYPE_NAME FROM  QZ_ADJUNCT_TYPE_TABLE"));

    Query->SetTableName(sales::kAdjunctLineTable);
    Query->SetActiveControl(QStringLiteral("QZDBComboEdit9"));
    sales::SetupAdjunctLineSql(UpdateSQL1);

    // The control names do not tell which field they edit, so this table is the place to look it
    // up or change it. The loop picks the setters by the control's real class, and a widget of
    // neither class would be left unbound without any message.
    const std::pair<QWidget *, const char *> binds[] = {
        {QZDBEdit6, "ADJUNCT_ORDER"},        {QZDBComboEdit9, "ADJUNCT_TYPE_NAME"}, {QZDBComboEdit29, "ADJUNCT_NAME"},
        {QZDBEdit2, "ADJUNCT_NUMBER"},       {QZDBEdit5, "ADJUNCT_PRICE"},         {QZDBEdit4, "ADJUNCT_SELL_MONEY"},
        {QZDBEdit7, "ADJUNCT_SERIAL_ID"},    {QZDBComboEdit1, "ADJUNCT_REPAIR_DATE"}, {QZDBEdit15, "NOTE"}};
    for (const auto &[w, field] : binds) {
        if (auto *e = qobject_cast<qz::TQZDBEdit *>(w)) {
            e->setDataSource(DS);
            e->setDataField(QString::fromLatin1(field));
        } else if (auto *c = qobject_cast<qz::TQZDBComboEdit *>(w)) {
            c->setDataSource(DS);
            c->setDataField(QString::fromLatin1(field));
        }
    }
    // The type name is a lookup of the type id: typed into it means nothing.
    QZDBComboEdit9->setReadOnly(true);
    // Price and money are the two controls whose focus the money rules need to know; eventFilter
    // passes it on.
    QZDBEdit5->installEventFilter(this);
    QZDBEdit4->installEventFilter(this);

    m_fields = sales::SaleAdjunctLineFields();

    // The rules read the fields: typed input is written into its field
    // first, so the money follows the text just typed, not the one before.
    auto onChange = [this](qz::TQZDBEdit *edit, void (sales::AdjunctMoneyRules::*rule)()) {
        // textChanged also fires when code sets the text, not just on typing, so a rule that
        // changes the text of another of these controls can start that control's rule too. Keep
        // this in mind when adding a rule.
        connect(edit, &QLineEdit::textChanged, this, [this, edit, rule] {
            qz::guarded(this, [&] {
                edit->writeBack();
                (m_rules.*rule)();
            });
        });
    };
    onChange(QZDBEdit2, &sales::AdjunctMoneyRules::quantityChanged);
    onChange(QZDBEdit5, &sales::AdjunctMoneyRules::priceChanged);
    onChange(QZDBEdit4, &sales::AdjunctMoneyRules::moneyChanged);
    connect(QZDBComboEdit29, &qz::TQZDBComboEdit::buttonClicked, this,
            [this] { qz::guarded(this, [this] { QZDBComboEdit29ButtonClick(); }); });
    QZDBComboEdit29->OnSelect = [this](bool &keep) { QZDBComboEdit29Select(keep); };
    connect(QZDBComboEdit9, &qz::TQZDBComboEdit::buttonClicked, this,
            [this] { qz::guarded(this, [this] { QZDBComboEdit9ButtonClick(); }); });
    connect(QZDBComboEdit1, &qz::TQZDBComboEdit::buttonClicked, this,
            [this] { qz::guarded(this, [this] { QZDBComboEdit1ButtonClick(); }); });
    QZDBComboEdit1->OnSelect = [this](bool &keep) { QZDBComboEdit1Select(keep); };

    // The opener sets the rights after construction; the base creation
    // (which presets the add right) runs now.
    Create();
}

TSelectEndproductAdjunctForm::~TSelectEndproductAdjunctForm() = default;

// The constructor reaches this through Create, while the object is still of this class, so an
// override in a derived class would not be called from there.
void TSelectEndproductAdjunctForm::FormCreate()
{
    TQZAppPopForm::FormCreate();
    Query->SetSqlType(qz::CurrentSqlType);
    // The checks are built from UseAdjunctStock as it stands at creation and are not set again
    // when the window is shown.
    Query->SetCheckData(sales::AdjunctLineChecks(qz::UseAdjunctStock));
    // This adds the type name that setType writes and the grid lists, so it comes before the
    // columns are built.
    products::AddTypeNameLookup(products::adjunctKind(), Query, QyAdjunctType);
    records::SetListColumns(Query, DBGrid, m_fields, QStringLiteral("SelectEndproductAdjunctForm"),
                            QStringLiteral("SYS_SELECT_EMPLOYEE_PICTURE_TABLE"), false);
}

void TSelectEndproductAdjunctForm::FormShow()
{
    TQZAppPopForm::FormShow();
    // SellRecordID is not yet known in the constructor, so the insert defaults wait until the
    // window is shown. They are rebuilt on each show and follow the id set last.
    Query->SetInsertData(sales::AdjunctLineInserts(SellRecordID));
    Query->SetEditData(sales::AdjunctLineEdits());
}

void TSelectEndproductAdjunctForm::OpenSaleAdjuncts()
{
    Label1->setText(QStringLiteral("产品名称:") + EndproductName);
    // The type list is opened before the lines because their type names are looked up in it. A
    // later call finds it open and does not read it again.
    if (!QyAdjunctType->isActive())
        QyAdjunctType->open();
    // The old result is closed before the statement and its parameter are replaced, so the method
    // can be called again for another sale.
    Query->CloseData();
    Query->setSql(QStringLiteral("SELECT * FROM QZ_CLIENT_BUY_ADJUNCT_TABLE WHERE SELL_RECORD_ID = :SALE "
                                 "ORDER BY ADJUNCT_ORDER "));
    Query->setParam(QStringLiteral("SALE"), SellRecordID);
    Query->OpenData();
}

// The pickers test this before they touch a field. pickRepairDate does not test it itself and
// relies on both of its callers to do so.
bool TSelectEndproductAdjunctForm::editing() const { return Query->isActive() && Query->isEditing(); }

TSelectAdjunctEditForm *TSelectEndproductAdjunctForm::AdjunctPicker()
{
    return m_adjunctPicker.get(this);
}

TSelectAdjunctTypeForm *TSelectEndproductAdjunctForm::TypePicker()
{
    return m_typePicker.get(this);
}

// The type name is written with the id, so that "配件类别" shows the picked
// type at once rather than after the save; the id, written last, decides.
void TSelectEndproductAdjunctForm::setType(const QString &typeId, const QString &typeName)
{
    // The type list may have been read before the picked type was created, so the type is put into
    // it before the row refers to its id.
    products::EnsureTypeInLookup(products::adjunctKind(), QyAdjunctType, typeId);
    Query->fieldByName(QStringLiteral("ADJUNCT_TYPE_NAME"))->setText(typeName);
    Query->fieldByName(QStringLiteral("ADJUNCT_TYPE_ID"))->setText(typeId);
}

// Copies the picked accessory into the row being edited. The row stays as it is when nothing is
// being edited, the picker is cancelled or its list has no row to take.
void TSelectEndproductAdjunctForm::pickAdjunct()
{
    if (!editing())
        return;
    TSelectAdjunctEditForm *picker = AdjunctPicker();
    if (platform::DialogPresenter::current().execDialog(picker) != QDialog::Accepted)
        return;
    if (!picker->Query->isActive() || picker->Query->isEmpty())
        return;
    auto from = [picker](const char *name) { return picker->Query->fieldByName(QString::fromLatin1(name))->text(); };
    Query->fieldByName(QStringLiteral("ADJUNCT_NAME"))->setText(from("ADJUNCT_NAME"));
    setType(from("ADJUNCT_TYPE_ID"), from("ADJUNCT_TYPE_NAME"));
    // The line gets its own copy of the selling price and warranty term, so both can be changed
    // for this sale without touching the accessory's record.
    Query->fieldByName(QStringLiteral("ADJUNCT_PRICE"))->setText(from("SELL_PRICE"));
    Query->fieldByName(QStringLiteral("ADJUNCT_REPAIR_DATE"))->setText(from("ADJUNCT_REPAIR_DATE"));
    // Focus goes to the quantity, which the picked accessory does not supply.
    QZDBEdit2->setFocus();
}

void TSelectEndproductAdjunctForm::QZDBComboEdit29ButtonClick() { pickAdjunct(); }

// Unlike the warranty term's handler, this opens the picker even when the control already has
// text. keepFocus is set after a cancelled pick too, but not when no row is being edited.
void TSelectEndproductAdjunctForm::QZDBComboEdit29Select(bool &keepFocus)
{
    if (!editing())
        return;
    pickAdjunct();
    keepFocus = true;
}

void TSelectEndproductAdjunctForm::QZDBComboEdit9ButtonClick()
{
    if (!editing())
        return;
    // Without an accessory name, the type button opens the accessory picker instead, since a
    // picked accessory brings its type along. Once a name is entered, just the type is picked. A
    // name made only of spaces counts as empty.
    if (QZDBComboEdit29->text().trimmed().isEmpty()) {
        pickAdjunct();
        return;
    }
    TSelectAdjunctTypeForm *picker = TypePicker();
    if (platform::DialogPresenter::current().execDialog(picker) != QDialog::Accepted)
        return;
    setType(picker->TypeID, picker->TypeName);
    QZDBComboEdit29->setFocus();
}

void TSelectEndproductAdjunctForm::pickRepairDate()
{
    // This picker is built for each call and gone when the method returns, unlike the accessory
    // and type pickers, which the form keeps.
    TSelectEditForm picker(this);
    if (!picker.SetLookupTable(QStringLiteral("ADJUNCT_REPAIR_DATE"), QStringLiteral("保修期限"),
                               QStringLiteral("QZ_ADJUNCT_REPAIR_DATE_TABLE")))
        return;
    picker.Query->OpenData();
    if (platform::DialogPresenter::current().execDialog(&picker) != QDialog::Accepted)
        return;
    if (!picker.Query->isActive() || picker.Query->isEmpty())
        return;
    Query->fieldByName(QStringLiteral("ADJUNCT_REPAIR_DATE"))
        ->setText(picker.Query->fieldByName(QStringLiteral("ADJUNCT_REPAIR_DATE"))->text());
    // The note is the next control to fill in, so focus moves there after a pick but stays put
    // after a cancel.
    QZDBEdit15->setFocus();
}

void TSelectEndproductAdjunctForm::QZDBComboEdit1ButtonClick()
{
    if (editing())
        pickRepairDate();
}

// Asks for a term only while the field is blank, so passing through a filled field does not open
// the list. On that early return keepFocus keeps the value the control gave it.
void TSelectEndproductAdjunctForm::QZDBComboEdit1Select(bool &keepFocus)
{
    if (!editing() || !QZDBComboEdit1->text().trimmed().isEmpty())
        return;
    pickRepairDate();
    keepFocus = true;
}

// Keeps the rules' flags in step with the real focus. Moving from price to money, for example,
// first brings FocusOut for QZDBEdit5, which clears PriceFocused, and then FocusIn for QZDBEdit4,
// which sets MoneyFocused. The event is passed on to the base in each case, so the controls still
// react to it.
bool TSelectEndproductAdjunctForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        const bool in = event->type() == QEvent::FocusIn;
        if (watched == QZDBEdit5)
            m_rules.PriceFocused = in;
        else if (watched == QZDBEdit4)
            m_rules.MoneyFocused = in;
    }
    return TQZAppPopForm::eventFilter(watched, event);
}

void TSelectEndproductAdjunctForm::Button_PrintClick()
{
    if (!Rights.Print)
        return;
    // The letter and the two flags all follow from master: a sale column becomes M, true, false
    // and a line column D, false, true.
    auto pf = [](const char *name, const QString &caption, bool master) {
        return qz::TPrintFields{QString::fromLatin1(name), caption, master ? QStringLiteral("M") : QStringLiteral("D"),
                                master, !master};
    };
    const char *saleColumns[] = {"STATUS", "SELL_DATE", "CLIENT_ID", "CLIENT_NAME", "ENDPRODUCT_TYPE_NAME",
                                 "ENDPRODUCT_NAME", "ENDPRODUCT_SELL_NUMBER", "ENDPRODUCT_SELL_PRICE",
                                 "ENDPRODUCT_SELL_MONEY", "ENDPRODUCT_KICKBACK_PER", "ENDPRODUCT_KICKBACK_MONEY",
                                 "ENDPRODUCT_REAL_MONEY", "ENDPRODUCT_PAY_MONEY", "ENDPRODUCT_OWE_MONEY",
                                 "ENDPRODUCT_SERIAL_ID", "SELL_ID", "SELL_EMPLOYEE_NAME", "NOTE", "VERIFY_NAME",
                                 "VERIFY_DATE", "CREATE_NAME", "CREATE_DATE", "EDIT_NAME", "EDIT_DATE"};
    qz::TPrintFieldsArray fields;
    for (const char *c : saleColumns) {
        const QString name = QString::fromLatin1(c);
        // The member id and name take their captions from program-wide variables, while the other
        // sale columns have theirs looked up by field name.
        const QString caption = name == QLatin1String("CLIENT_ID")     ? qz::ClientIdCaption
                                : name == QLatin1String("CLIENT_NAME") ? qz::ClientNameCaption
                                                                        : sales::SaleCaption(name);
        fields << pf(c, caption, true);
    }
    const std::pair<const char *, const char *> lineColumns[] = {
        {"ADJUNCT_NAME", "配件名称"},      {"ADJUNCT_NUMBER", "数量"},          {"ADJUNCT_PRICE", "单价"},
        {"ADJUNCT_SELL_MONEY", "金额"},    {"ADJUNCT_SERIAL_ID", "配件序号"},   {"ADJUNCT_REPAIR_DATE", "保修期限"},
        {"NOTE", "备注"}};
    for (const auto &[name, caption] : lineColumns)
        fields << pf(name, QString::fromUtf8(caption), false);

    TSelectPrintTableForm form(this);
    reports::TemplatePrint print;
    print.caption = QStringLiteral("设置产品及配件销售资料(单表报表模版)");
    print.fields = fields;
    print.masterLink = MasterPrintLink;
    print.detailLink = QStringLiteral("D,SelectEndproductAdjunctForm.Query");
    print.templateFolder = qz::DatabasePath;
    print.printIndex = QStringLiteral("SelectEndproductAdjunctForm");
    print.excelName = QStringLiteral("产品及配件销售资料");
    print.keepDataSet = true;
    reports::SetupTemplatePrint(form, Query, print);
    // The Excel lists are refilled after SetupTemplatePrint, so whatever it may have put there is
    // dropped and the export has just the line columns named above.
    form.ExcelFields.clear();
    for (const auto &[name, caption] : lineColumns)
        form.ExcelFields.append({QString::fromLatin1(name), QString(), QString::fromUtf8(caption)});
    // Despite its name, this list takes the values of the sale, each with its caption; the
    // accessory lines are in ExcelFields.
    form.ExcelDetailFields.clear();
    const char *headerColumns[] = {"STATUS", "SELL_DATE", "ENDPRODUCT_TYPE_NAME", "ENDPRODUCT_NAME",
                                   "ENDPRODUCT_SELL_NUMBER", "ENDPRODUCT_SELL_PRICE", "ENDPRODUCT_SELL_MONEY",
                                   "ENDPRODUCT_KICKBACK_PER", "ENDPRODUCT_KICKBACK_MONEY", "ENDPRODUCT_REAL_MONEY",
                                   "ENDPRODUCT_PAY_MONEY", "ENDPRODUCT_OWE_MONEY", "ENDPRODUCT_SERIAL_ID", "SELL_ID",
                                   "SELL_EMPLOYEE_NAME", "NOTE"};
    for (const char *c : headerColumns) {
        const QString name = QString::fromLatin1(c);
        // The value stays blank when there is no sale data set, or it is closed, empty or lacks
        // the field. The entry is still added, so the list has the same 16 captions in each case.
        QString value;
        if (SaleDataSet && SaleDataSet->isActive() && !SaleDataSet->isEmpty())
            if (const platform::Field *f = SaleDataSet->findField(name))
                value = f->text();
        form.ExcelDetailFields.append({value, QString(), sales::SaleCaption(name)});
    }
    // The four entries match the first four line columns: 0 (name) holds the label, 1 (quantity)
    // and 3 (money) hold the grid's totals, and 2 (unit price) is left blank because adding up
    // unit prices gives no useful figure.
    form.ExcelFooterFields = reports::TExcelFieldArray(4);
    form.ExcelFooterFields[0].FieldName = QStringLiteral("合计:");
    form.ExcelFooterFields[1].FieldName = qz::GetFooterValue(*DBGrid, QStringLiteral("ADJUNCT_NUMBER"));
    form.ExcelFooterFields[3].FieldName = qz::GetFooterValue(*DBGrid, QStringLiteral("ADJUNCT_SELL_MONEY"));
    products::RunPrintWindow(form, Query);
}

#include "visits/TQZRequestMemberShowForm.h"

#include "ui_TQZRequestMemberShowForm.h"

#include "core/ChoiceDialogs.h"
#include "core/Color.h"
#include "core/Common.h"
#include "core/Globals.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "shell/options/TreeHelpers.h"
#include "shell/widgets/TQZ3DLabel.h"
#include "visits/RequestFileForms.h"

#include <QDate>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

constexpr int kColumnCount = 38;

qz::TFieldsData entry(const QString &column, const QString &caption, const QString &type, const QString &find,
                      int width, bool visible)
{
    qz::TFieldsData d;
    d.FieldName = column;
    d.DisplayName = caption;
    d.FieldType = type;
    d.FindKind = find;
    d.FindAlias = QStringLiteral("A");
    d.DisplayWidth = visible ? width : -2;
    d.Visible = visible;
    return d;
}

} // namespace

TQZRequestMemberShowForm::TQZRequestMemberShowForm(const visits::RequestKind &kind, QWidget *owner)
    : TQZAppPopForm(owner), m_kind(kind), ui(std::make_unique<Ui::TQZRequestMemberShowForm>())
{
    setFixedSize(900, 520);
    auto *header = new QWidget(Panel3);
    ui->setupUi(header);
    Panel3->layout()->addWidget(header);
    Label24 = ui->Label24;
    Label24->SetAlignment(Qt::AlignCenter);

    // Browse only: the record buttons, the find and the settings are not offered.
    for (QPushButton *b : {button_add, button_edit, button_delete, button_save, button_cancel, button_find, button_Ok})
        b->hide();
    button_File = new QPushButton(QStringLiteral("电子文档"), Panel2);
    button_File->setObjectName(QStringLiteral("button_File"));
    button_File->setAutoDefault(false);
    auto *row = static_cast<QHBoxLayout *>(Panel2->layout());
    row->insertWidget(row->indexOf(button_close), button_File);
    connect(button_File, &QPushButton::clicked, this, [this] { button_FileClick(); });

    Query->setCachedUpdates(true);
    Query->SetTableName(m_kind.recordTable);
    QyFieldName = new TQZQuery(this);
    QyFieldName->setObjectName(QStringLiteral("QyFieldName"));
    QyFieldName->setSql(QStringLiteral("SELECT * FROM ") + m_kind.layoutTable + QStringLiteral(" ORDER BY FIELD_ORDER"));

    Query->addField(m_kind.dateTimeColumn, platform::FieldType::String, 17, platform::FieldKind::Calculated);
    Query->addField(m_kind.endDateTimeColumn, platform::FieldType::String, 17, platform::FieldKind::Calculated);
    Query->events().calcFields = [this](platform::DataSet &d) {
        d.fieldByName(m_kind.dateTimeColumn)
            ->setValue(dateTimeText(d.fieldValue(m_kind.dateColumn), d.fieldValue(m_kind.timeColumn)));
        d.fieldByName(m_kind.endDateTimeColumn)
            ->setValue(dateTimeText(d.fieldValue(m_kind.endDateColumn), d.fieldValue(m_kind.endTimeColumn)));
    };
    // Unverified records on a pale violet.
    DBGrid->OnApplyCellAttr = [this](QObject *, platform::Field *, platform::DataGrid::Cell &cell) {
        if (cell.row < 0 || !Query->isActive())
            return;
        const platform::Field *status = Query->findField(QStringLiteral("STATUS"));
        if (!status || Query->rowValue(cell.row, status).toString() != QLatin1String("未审核"))
            return;
        const QColor violet = qz::colorFromBgr(0xFFD2FF);
        if (cell.selected) {
            cell.foreground = violet;
        } else {
            cell.background = violet;
            cell.foreground = palette().color(QPalette::WindowText);
        }
    };
    FieldsData = qz::newFieldsDataArray();
    // The status first, then the columns in the order of the column list.
    Query->events().fieldsCreated = [this](platform::DataSet &) {
        int position = 0;
        for (const qz::TFieldsData &d : *FieldsData) {
            if (d.FieldName.isEmpty())
                continue;
            if (platform::Field *f = Query->findField(d.FieldName))
                f->setIndex(position++);
        }
    };
}

TQZRequestMemberShowForm::~TQZRequestMemberShowForm() = default;

QString TQZRequestMemberShowForm::dateTimeText(const QVariant &date, const QVariant &time) const
{
    const QDate d = date.toDate();
    return (d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString()) + m_kind.memberShowSeparator +
           time.toString();
}

void TQZRequestMemberShowForm::FormCreate()
{
    TQZAppPopForm::FormCreate();
    DBGrid->SetKeepHundredRows(true);
    DBGrid->LayoutFormName = m_kind.memberShowGridKey;
    DBGrid->LayoutTableName = m_kind.memberShowGridTable;
    DBGrid->LayoutDatabaseName = qz::QZCardDatabase;
    DBGrid->LayoutUserId = qz::CurrentUserId;
    DBGrid->LayoutKeepsOrder = m_kind.memberShowKeepsOrder;
    DBGrid->setFooterVisible(true);
    setWindowTitle(m_kind.programName() + QStringLiteral("录入编辑窗口"));
    Query->SetActiveStatus(true);
    Query->SetStatusEditValue(QStringLiteral("未审核"));
    if (m_kind.seedLayout)
        m_kind.seedLayout();
    QyFieldName->OpenData();
    BuildColumns();
}

void TQZRequestMemberShowForm::BuildColumns()
{
    *FieldsData = qz::TFieldsDataArray();
    SortCaptions.clear();
    SortColumns.clear();
    qz::TFieldsData status = entry(QStringLiteral("STATUS"), QStringLiteral("状态"), QStringLiteral("C"),
                                   QStringLiteral("B"), 8, true);
    status.FindText = QStringLiteral("未审核;已审核");
    status.Required = true;
    status.FooterValue = QStringLiteral("合计");
    *FieldsData << status;

    const QStringList members{QStringLiteral("CLIENT_ID"), QStringLiteral("CLIENT_NAME"),
                              QStringLiteral("CLIENT_RELATION_NAME"), QStringLiteral("CLIENT_PHONE"),
                              QStringLiteral("CLIENT_ADD")};
    bool first = true;
    for (QyFieldName->first(); !QyFieldName->eof(); QyFieldName->next()) {
        const QString column = QyFieldName->fieldValue(QStringLiteral("FIELD_NAME")).toString();
        // A layout whose first row is not the number row: that row is left out.
        if (first && column != m_kind.numberColumn) {
            first = false;
            continue;
        }
        first = false;
        const QString caption = QyFieldName->fieldValue(QStringLiteral("FIELD_DISPLAY_NAME")).toString();
        const QString type = visits::FieldTypeToDataKind(QyFieldName->fieldValue(QStringLiteral("FIELD_TYPE")).toString());
        const int width = QyFieldName->fieldValue(QStringLiteral("FIELD_DISPLAY_WIDTH")).toInt();
        m_kind.storeFieldCaption(column, caption);
        qz::TFieldsData d = entry(column, caption, type,
                                  QyFieldName->fieldValue(QStringLiteral("FIELD_FIND_TYPE")).toString(), width,
                                  !members.contains(column));
        if (type == QLatin1String("N"))
            d.FooterValue = QStringLiteral("@Sum");
        if (column == m_kind.numberColumn)
            d.FooterValue = QStringLiteral("@Count");
        *FieldsData << d;
        if (QyFieldName->fieldValue(QStringLiteral("FIELD_ORDER_TYPE")).toString() == QLatin1String("是")) {
            SortCaptions << caption;
            SortColumns << column;
        }
        if (column == m_kind.dateTimeColumn)
            *FieldsData << entry(m_kind.dateColumn, caption, QStringLiteral("D"), QStringLiteral("D"), 0, false);
        else if (column == m_kind.endDateTimeColumn)
            *FieldsData << entry(m_kind.endDateColumn, caption, QStringLiteral("D"), QStringLiteral("D"), 0, false);
        else if (column == m_kind.numberColumn) {
            *FieldsData << entry(QStringLiteral("CLIENT_REGION_NAME"), QStringLiteral("会员区域"), QStringLiteral("C"),
                                 QString(), 20, false);
            for (const QString &m : members)
                *FieldsData << entry(m, m_kind.fieldCaption(m), QStringLiteral("C"), QStringLiteral("T"), 20, false);
        }
    }
    auto audit = [this](const char *column, const char *caption, bool date) {
        *FieldsData << entry(QString::fromLatin1(column), QString::fromUtf8(caption),
                             date ? QStringLiteral("D") : QStringLiteral("C"),
                             date ? QStringLiteral("D") : QStringLiteral("T"), 0, true);
    };
    audit("VERIFY_NAME", "审核人员", false);
    audit("VERIFY_DATE", "审核日期", true);
    audit("CREATE_NAME", "建档人员", false);
    audit("CREATE_DATE", "建档日期", true);
    audit("EDIT_NAME", "修改人员", false);
    audit("EDIT_DATE", "修改日期", true);
    while (FieldsData->size() < kColumnCount)
        *FieldsData << qz::TFieldsData{};
    Query->SetFieldsData(FieldsData);
    DBGrid->SetGridFieldsData(FieldsData);
}

QString TQZRequestMemberShowForm::HeaderText() const { return Label24->Caption(); }

void TQZRequestMemberShowForm::FormShow()
{
    TQZAppPopForm::FormShow();
    QString path;
    shell::GetRegionPathName(ClientRegionID, path);
    Label24->SetCaption(qz::ClientIdCaption + QLatin1Char(':') + ClientID + QStringLiteral("  ") +
                        qz::ClientNameCaption + QLatin1Char(':') + ClientName + QStringLiteral("  ") +
                        QStringLiteral("会员区域:") + path);
    if (RegionLookupQuery && !Query->findField(QStringLiteral("CLIENT_REGION_NAME"))) {
        platform::Field *region = Query->addField(QStringLiteral("CLIENT_REGION_NAME"), platform::FieldType::String,
                                                  20, platform::FieldKind::Lookup);
        region->setLookup(RegionLookupQuery, QStringLiteral("CLIENT_REGION_ID"), QStringLiteral("CLIENT_REGION_ID"),
                          QStringLiteral("CLIENT_REGION_NAME"));
    }
    LoadList();
}

void TQZRequestMemberShowForm::LoadList()
{
    if (SortClause.isEmpty()) {
        if (SortColumns.size() >= 2)
            SortClause = qz::SelectSortOrder(SortCaptions, SortColumns, QString(), QStringLiteral("排序方式选择"));
        // The date-time texts are not columns: their dates stand in for them.
        SortClause.replace(m_kind.dateTimeColumn, m_kind.dateColumn);
        SortClause.replace(m_kind.endDateTimeColumn, m_kind.endDateColumn);
        if (SortClause.isEmpty())
            SortClause = QStringLiteral(" ORDER BY ") + m_kind.dateColumn + QLatin1Char(',') + m_kind.numberColumn;
    }
    Query->CloseData();
    Query->setSql(QStringLiteral("SELECT A.*,B.CLIENT_REGION_ID,B.CLIENT_ID,B.CLIENT_NAME,B.CLIENT_RELATION_NAME,"
                                 "B.CLIENT_PHONE,B.CLIENT_ADD FROM ") +
                  m_kind.recordTable +
                  QStringLiteral(" A,QZ_CLIENT_TABLE B WHERE A.CLIENT_RECORD_ID = B.CLIENT_RECORD_ID AND "
                                 "A.CLIENT_RECORD_ID = :CLIENT  ") +
                  SortClause);
    Query->setParam(QStringLiteral("CLIENT"), ClientRecordID);
    Query->OpenData();
}

void TQZRequestMemberShowForm::DBGridDblClick()
{
    if (!Query->isActive() || Query->isEmpty())
        return;
    ShowRecord();
}

void TQZRequestMemberShowForm::button_FileClick()
{
    visits::OpenRequestDocuments(NewDocumentList(), Query, button_File, Rights, true);
}

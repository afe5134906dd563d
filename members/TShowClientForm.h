#pragma once
// "会员资料显示窗口": shows one member read-only, laid out like the member
// edit dialog (records::RecordLayout on a pool of plain edits). It loads the
// member itself, by record id, into its own query.
//
//   TShowClientForm card(this);
//   card.ClientRecordID = recordId;
//   card.ClientFieldQuery = QyClientFieldName;
//   platform::DialogPresenter::current().execDialog(&card);

#include "records/RecordLayout.h"
#include "shell/forms/BaseForms.h"

#include <QPointer>
#include <memory>

namespace Ui {
class TShowClientForm;
}
class TQZ3DLabel;
class TQZQuery;
namespace platform {
class DataSet;
}

class TShowClientForm : public TQZBasePopEditShowForm {
    Q_OBJECT
public:
    explicit TShowClientForm(QWidget *owner = nullptr);
    ~TShowClientForm() override;

    QString ClientRecordID;
    QPointer<platform::DataSet> ClientFieldQuery; // layout rows in slot order

    TQZQuery *QyMaster;
    TQZ3DLabel *Label24;

    void ApplyFieldLayout();
    void CompactLayout();
    const records::RecordLayout &fieldLayout() const { return m_layout; }

    void FormCreate() override;
    void FormShow() override;

private:
    std::unique_ptr<Ui::TShowClientForm> m_ui;
    records::RecordLayout m_layout;
};

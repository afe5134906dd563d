#pragma once
// "会员区域选择窗口": picks a member region in the region tree (four levels
// below the root). On OK the caller reads RegionID and RegionName.

#include "reports/TQZOkDialog.h"
#include <memory>

namespace Ui {
class TSelectClientRegionForm;
}
class QPushButton;
class QTreeWidgetItem;
namespace qz {
class TQZTreeView;
}

class TSelectClientRegionForm : public TQZOkDialog {
    Q_OBJECT
public:
    explicit TSelectClientRegionForm(QWidget *parent = nullptr);
    ~TSelectClientRegionForm() override;

    qz::TQZTreeView *QZTreeView;

    QString RegionID = QStringLiteral("G001");
    QString RegionName = QStringLiteral("会员区域");

    // Builds the tree and selects its first node, only when it is empty.
    void LoadRegionTree();
    void Button_okClick() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    std::unique_ptr<Ui::TSelectClientRegionForm> ui;
    void selectNode(QTreeWidgetItem *node);
    void expanding(QTreeWidgetItem *node);
};

#pragma once
// "会员资料录入编辑窗口": the member list. The region tree on the left; on the
// right the members of the selected region and of all regions below it, in
// a grid whose columns, captions, widths, sort choices and find fields come
// from the member layout (SYS_CLIENT_FIELD_TABLE). Its commands add, edit,
// move and delete members, add, rename and delete regions, open a member's
// documents and pictures, and let the administrator redesign the layout and
// choose the birthday column.

#include "core/Descriptors.h"
#include "core/OwnedPicker.h"
#include "members/ClientLayout.h"
#include "platform/ui/DataGrid.h"
#include "records/MemberOpeners.h"
#include "records/TQZDesignableListForm.h"

#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QAction;
class QPushButton;
class QTreeWidgetItem;
class TQZ3DLabel;
class TQZNDBGrid;
class TSelectClientRegionForm;
class TSelectEmployeeForm;
namespace Ui {
class TClientForm;
}
namespace platform {
class Field;
class UpdateSql;
}
namespace qz {
class TFindFormDialog;
class TQZTreeView;
}

class TClientForm : public TQZDesignableListForm {
    Q_OBJECT
public:
    explicit TClientForm(QWidget *owner = nullptr);
    ~TClientForm() override;

    // Run when a member list (or a window in its likeness) is destroyed:
    // frees the pickers the windows it opened share with the rest of the
    // program (the shared product picker), so that the next window that
    // needs one makes a fresh one. Set by the application; none: nothing.
    static void setSharedPickerRelease(std::function<void()> release);

    // ---- Components -----------------------------------------------------------
    TQZQuery *QyClientRegion;
    platform::UpdateSql *UpClientRegion;
    QMenu *PopupMenu;
    QAction *MenuItem1, *MenuItem20, *MenuItem3; // 增加 / 修改 / 删除会员区域
    QWidget *Panel3;          // holds "会员区域录入编辑"
    QPushButton *SpeedButton1, *SpeedButton2, *SpeedButton3, *SpeedButton4, *SpeedButton5, *SpeedButton6,
        *SpeedButton7, *SpeedButton8;

    // ---- Window state -----------------------------------------------------------
    QString SelectedRegionID = QStringLiteral("G001");
    QString SelectedRegionName;
    QTreeWidgetItem *SelectedRegionNode = nullptr;
    QString QueriedRegionID;
    QString FindCaption;
    QString SortOrder;
    QStringList SortFields; // beside SortCaptions
    qz::TPrintFieldsArray ClientPrintFields; // handed to the visit and complaint windows
    qz::TCheckDataArrayPtr MemberChecks;
    bool SuppressTreeReload = false;
    QString BirthdayField;
    qz::OwnedPicker<TSelectClientRegionForm> RegionPicker;
    qz::OwnedPicker<TSelectEmployeeForm> EmployeePicker;
    // The region rights: without their add right the region commands are not offered.
    TUserRights RegionRights;
    // A window in the member list's likeness may go without the layout
    // commands ("设 置") and the region commands (button and tree menu).
    bool LayoutCommandsOffered = true;
    bool RegionCommandsOffered = true;

    // ---- Handlers -------------------------------------------------------------------
    void FormCreate() override;
    void FormShow() override;
    void FormActivate();
    virtual void QZTreeViewChange(QTreeWidgetItem *node);
    void QZTreeViewExpanding(QTreeWidgetItem *node);
    void button_findClick() override;
    void button_printClick() override;
    void FindFormDialogPopupWindow(QString &value, QString &id, QString &fieldName);
    void DBGrid1ApplyCellAttr(platform::Field *field, platform::DataGrid::Cell &cell);
    void QueryBeforePost();

    // Commands.
    void button_addClick() override;
    void button_editClick() override;
    void DBGrid1DblClick();
    void button_deleteClick() override;
    void button_saveClick() override;   // "设 置"
    void button_cancelClick() override; // "移动"
    void MenuItem1Click();
    void MenuItem20Click();
    void MenuItem3Click();
    void SpeedButton1Click(); // "会员付款资料"
    virtual void SpeedButton6Click(); // "事务提醒资料"
    virtual void SpeedButton8Click(); // "会员礼品赠送"
    void SpeedButton5Click(); // a member's complaints (TruckProgramName + "资料")
    void SpeedButton7Click(); // a member's return visits (DemandProgramName + "资料")
    // The empty-list refusal, the browse right of `program`, then the opener
    // with the member, the rights, this button and the print fields.
    void openMemberRecords(QPushButton *button, const QString &title, const QString &program,
                           const records::MemberWindowOpener &open);
    void SpeedButton2Click(); // "会员购买商品资料"
    void SpeedButton3Click();
    void SpeedButton4Click();

    // ---- Steps ----------------------------------------------------------------------
    // Field positions and column settings from the layout rows.
    void SetFieldPositions();
    void BuildColumnSettings();
    // Builds and opens the member query for the selected region, the find
    // condition and the sort order.
    virtual void OpenMemberQuery();
    // What follows a layout redesign: rows reread, every user's saved grid
    // layout dropped, columns and query rebuilt; the birthday watch goes off
    // when no date column is left.
    void ApplyLayoutChange();
    // The birthday column set-up ("设置会员生日提醒字段").
    void SetupBirthdayField();
    // The member layout designer ("设置会员资料字段").
    void SetupFieldLayout();
    // The layout rows as the window read them.
    const members::ClientFieldRows &LayoutRows() const { return m_rows; }

protected:
    bool event(QEvent *event) override;

private:
    void ensureRegionPicker();
    void ensureEmployeePicker();
    void openEditDialog(bool forAdd, bool forEdit);
    void clearRegionPickerTree();
    // The rights of `program` in "会员服务管理"; with `browseNeeded`, false
    // (and the warning) when browsing it is not allowed.
    bool loadServiceRights(const QString &program, TUserRights &rights, bool browseNeeded);
    // `open` with the member and `rights`, `button` disabled meanwhile.
    void openMemberWindow(QPushButton *button, const records::MemberWindowOpener &open, const TUserRights &rights);
    // The rules of a change to the selected region: the edit right
    // (`noRight` warned otherwise), a selected node below the root.
    bool regionNodeChangeable(const QString &noRight) const;
    // Finds the region `id` in QyClientRegion; false, with the warning, when it is gone.
    bool locateRegion(const QString &id);
    // Runs `write` on QyClientRegion and saves; a failure, thrown or
    // reported, cancels the pending change and warns with `failure`.
    bool writeRegion(const std::function<void()> &write, const QString &failure);
    int levelOf(const QTreeWidgetItem *node) const;
    void setBirthdayMenuShown(bool shown);
    void refreshFindLine();

    std::unique_ptr<Ui::TClientForm> ui;
    members::ClientFieldRows m_rows;
    QPoint m_regionMenuPos;
};

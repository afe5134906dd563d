#pragma once
// "礼品资料录入编辑窗口": the gift catalogue picker. A modal pop-up list of the
// gifts, optionally narrowed to the names that contain NameFilter, where the
// operator may also add and edit catalogue rows. "确认[F3]" or a double
// click ends with OK on the current row; the caller reads GIFT_NAME and
// GIFT_PRICE of Query's current row.
//
// PickGiftFromCatalogue is the pick of the gift-giving windows, run by the
// button of their gift-name edit (force) and by Enter in it.

#include "core/Descriptors.h"
#include "records/KindWindow.h"
#include "shell/forms/BaseForms.h"

#include <memory>

class QLineEdit;
namespace platform {
class DataSet;
}
namespace qz {
class TQZDBEdit;
}
namespace Ui {
class TSelectGiftNameForm;
}

class TSelectGiftNameForm : public TQZAppPopForm {
    Q_OBJECT
public:
    explicit TSelectGiftNameForm(QWidget *owner = nullptr);
    ~TSelectGiftNameForm() override;

    // Part of a name the caller's gift-name edit holds; may be empty.
    QString NameFilter;

    qz::TQZDBEdit *QZDBEditName, *QZDBEditPrice, *QZDBEditStore, *QZDBEditNote;

    // Reopens Query on the whole catalogue, or on the names containing
    // NameFilter, ordered by name.
    void OpenByName();

    void FormCreate() override;
    void FormShow() override;
    void button_OkClick() override;
    void DBGridDblClick() override;

private:
    std::unique_ptr<Ui::TSelectGiftNameForm> m_ui;
    records::KindArrays m_arrays;
};

namespace care {

// The catalogue pick of a gift window: nothing (false) unless `gifts` is
// being added or edited, and nothing (false) when the name edit already
// holds a name and `force` is off. Otherwise shows the picker on the names
// containing the edit's trimmed text; on OK writes GIFT_NAME and GIFT_PRICE
// of the chosen gift into the gift record and moves the focus to
// `priceEdit`. True when the picker was shown.
bool PickGiftFromCatalogue(platform::DataSet *gifts, QLineEdit *nameEdit, QWidget *priceEdit, bool force,
                           QWidget *owner = nullptr);

} // namespace care

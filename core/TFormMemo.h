#pragma once
// The viewer of the memo grid: shows a memo or picture field in full, in a
// small window that stays on top, and lets the user edit the memo there.
// One instance serves the whole program (TQZDBGrid creates it on first use).

#include <QDialog>

namespace Ui {
class TFormMemo;
}

namespace platform {
class DbImage;
class DbMemo;
}

namespace qz {

class TFormMemo : public QDialog {
    Q_OBJECT
public:
    explicit TFormMemo(QWidget *parent = nullptr);
    ~TFormMemo() override;

    platform::DbMemo *DBMemo1() const;
    platform::DbImage *DBImage1() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    Ui::TFormMemo *ui;
    bool m_centred = false;
};

} // namespace qz

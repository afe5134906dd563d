#pragma once
// "数据选择窗口": the generic one-grid picker. The caller sets Query_Select's
// SQL, opens it, shows the window and on OK reads the current row.

#include <QDialog>
#include <QList>
#include <memory>

namespace Ui {
class TSelectForm;
}
class QPushButton;
class TQZDataSource;
class TQZNDBGrid;
class TQZQuery;

class TSelectForm : public QDialog {
    Q_OBJECT
public:
    explicit TSelectForm(QWidget *parent = nullptr);
    ~TSelectForm() override;

    TQZNDBGrid *DBGrid;
    TQZQuery *Query_Select;
    TQZDataSource *Source_Select;
    QPushButton *Button_OK;
    QPushButton *Button_Cancel;

    // The display widths (characters) fitted to a total of about 102.
    static QList<int> FitWidths(const QList<int> &widths);
    // Applies FitWidths to the query's fields.
    void FitColumnWidths();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::unique_ptr<Ui::TSelectForm> ui;
};

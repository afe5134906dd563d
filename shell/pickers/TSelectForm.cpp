/*
 * A general list picker: the caller sets up and opens Query_Select, shows the dialog and reads the
 * current row after OK. Each showing first adjusts the column widths towards a common total. OK
 * and the pick keys accept even an empty list, while a double click needs a row.
 */
#include "shell/pickers/TSelectForm.h"

#include "shell/pickers/PickerKeys.h"

#include "core/Common.h"
#include "core/TQZDataSource.h"
#include "core/TQZNDBGrid.h"
#include "core/TQZQuery.h"
#include "platform/data/Field.h"
#include "ui_TSelectForm.h"

#include <QKeyEvent>
#include <QPushButton>

#include <cmath>

TSelectForm::TSelectForm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TSelectForm>())
{
    ui->setupUi(this);
    DBGrid = ui->DBGrid;
    Button_OK = ui->Button_OK;
    Button_Cancel = ui->Button_Cancel;
    DBGrid->SetKeepHundredRows(true);
    Query_Select = new TQZQuery(this);
    Query_Select->setObjectName(QStringLiteral("Query_Select"));
    Source_Select = new TQZDataSource(Query_Select, this);
    Source_Select->setObjectName(QStringLiteral("Source_Select"));
    DBGrid->setDataSource(Source_Select);
    connect(Button_OK, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(Button_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this] {
        if (Query_Select->isActive() && !Query_Select->isEmpty())
            Button_OK->click();
    });
}

TSelectForm::~TSelectForm()
{
    // Nothing may be thrown out of a destructor, so errors on closing are dropped.
    try {
        Query_Select->close();
    } catch (...) {
    }
}

// Moves the sum of the widths towards 102 without promising to hit it. Widths 20 and 30 lack 52,
// so a is 52 / 2 - 1 = 25 and they become 45 and 55. Widths 60, 60 and 30 exceed by 48, so a is 48
// / 3 - 1 = 15; only those above 45 shrink, giving 45, 45 and 30.
QList<int> TSelectForm::FitWidths(const QList<int> &widths)
{
    QList<int> out = widths;
    if (widths.isEmpty())
        return out;
    int sum = 0;
    for (int w : widths)
        sum += w;
    const int n = int(widths.size());
    if (sum >= 102) {
        const int a = int(std::nearbyint(double(sum - 102) / n - 1));
        for (int &w : out) {
            // Tested from the largest bound down, so wide columns give up more and those of at
            // most 3 * a keep their width.
            if (w > 10 * a)
                w -= 4 * a;
            else if (w > 8 * a)
                w -= 3 * a;
            else if (w > 6 * a)
                w -= 2 * a;
            else if (w > 3 * a)
                w -= a;
        }
    } else {
        const int a = int(std::nearbyint(double(102 - sum) / n - 1));
        for (int &w : out)
            w += a;
    }
    return out;
}

void TSelectForm::FitColumnWidths()
{
    // A closed query has no widths to fit, so open it before showing the dialog.
    if (!Query_Select->isActive())
        return;
    QList<int> widths;
    for (platform::Field *f : Query_Select->fields())
        widths << f->displayWidth();
    // FitWidths returns one width per field in the same order, which lets the index address the
    // field.
    const QList<int> fitted = FitWidths(widths);
    for (int i = 0; i < fitted.size(); ++i)
        Query_Select->field(i)->setDisplayWidth(fitted.at(i));
}

void TSelectForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FitColumnWidths();
    DBGrid->setFocus();
}

void TSelectForm::keyPressEvent(QKeyEvent *event)
{
    if (!shell::pickerKey(this, event, [this] { done(QDialog::Accepted); }))
        QDialog::keyPressEvent(event);
}

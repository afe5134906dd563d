/*
 * Puts a whole window into browsing or editing whenever the state of its data set changes.
 * ActivateDataSource connects the signal and runs the handler once; each change then goes through
 * DataSourceStateChange, which walks the widgets, sets the buttons, withdraws those without a
 * right and last calls OnStateChange. The rights must come after the buttons, because that step
 * only disables. In the walk, a widget's class picks the setters and its tag decides what they are
 * given.
 */
#include "core/TQZDataSource.h"

#include "core/Color.h"
#include "core/Common.h"
#include "core/QZComboEdit.h"
#include "core/QZDBEdits.h"
#include "core/QZEdits.h"
#include "core/TQZDBGrid.h"
#include "core/TQZNDBGrid.h"
#include "core/Tag.h"

#include <QAction>
#include <QHash>
#include <QWidget>

namespace {

// A button pointer that was not assigned, or whose object has been destroyed, arrives as null;
// both casts then give null and nothing happens.
void setEnabledOf(QObject *button, bool enabled)
{
    if (auto *w = qobject_cast<QWidget *>(button))
        w->setEnabled(enabled);
    else if (auto *a = qobject_cast<QAction *>(button))
        a->setEnabled(enabled);
}

// The control's colour, the colour it returns to when it loses the focus,
// and its focus colour.
template <typename Control>
void applyColours(Control *control, const QColor &colour, const QColor &focus)
{
    // An invalid colour means that the control keeps what it has. The focus colour of the data
    // source is invalid until a window sets one.
    if (colour.isValid()) {
        control->setColor(colour);
        control->setColorNotOnFocus(colour);
    }
    if (focus.isValid())
        control->setColorOnFocus(focus);
}

// Which of the edit controls a widget is: every widget of a class is the
// same, so each class is asked once.
enum ControlKind : unsigned {
    // The kinds are separate bits, so a class that passes several of the casts below goes through
    // each matching branch of the walk.
    GridKind = 1,
    EditKind = 2,
    DBEditKind = 4,
    DBComboBoxKind = 8,
    ComboEditKind = 16,
    LComboEditKind = 32,
    LookupListKind = 64,
    LookupComboKind = 128,
    ComboBoxKind = 256,
};

unsigned kindsOf(QWidget *c)
{
    // The casts go by the meta object, so widgets sharing one get the same answer, even from a
    // subclass without its own. The table has no lock: widgets belong to the GUI thread.
    static QHash<const QMetaObject *, unsigned> kinds;
    const QMetaObject *meta = c->metaObject();
    const auto it = kinds.constFind(meta);
    if (it != kinds.constEnd())
        return it.value();
    unsigned k = 0;
    if (qobject_cast<TQZDBGrid *>(c) || qobject_cast<TQZNDBGrid *>(c))
        k |= GridKind;
    if (qobject_cast<qz::TQZEdit *>(c))
        k |= EditKind;
    if (qobject_cast<qz::TQZDBEdit *>(c))
        k |= DBEditKind;
    if (qobject_cast<qz::TQZDBComboBox *>(c))
        k |= DBComboBoxKind;
    // The walk handles both classes as TQZCustomComboEdit through a static_cast, so a class added
    // here has to derive from it.
    if (qobject_cast<qz::TQZDBComboEdit *>(c) || qobject_cast<qz::TQZComboEdit *>(c))
        k |= ComboEditKind;
    if (qobject_cast<qz::TQZLDBComboEdit *>(c) || qobject_cast<qz::TQZLComboEdit *>(c))
        k |= LComboEditKind;
    if (qobject_cast<qz::TQZDBLookupListBox *>(c))
        k |= LookupListKind;
    if (qobject_cast<qz::TQZDBLookupComboBox *>(c))
        k |= LookupComboKind;
    if (qobject_cast<qz::TQZComboBox *>(c))
        k |= ComboBoxKind;
    // Classes of no kind are stored too, with 0, so labels and panels are not cast again at each
    // state change.
    kinds.insert(meta, k);
    return k;
}

} // namespace

TQZDataSource::TQZDataSource(QObject *parent)
    : platform::DataSource(parent), m_browseColor(qz::colorFromBgr(0xE2FCF8)), m_editColor(Qt::white)
{
}

TQZDataSource::TQZDataSource(platform::DataSet *dataSet, QObject *parent) : TQZDataSource(parent)
{
    setDataSet(dataSet);
}

bool TQZDataSource::editing() const
{
    // Inserting a row counts as editing; each state other than these two is handled as browsing.
    const platform::DataSet::State s = state();
    return s == platform::DataSet::State::Edit || s == platform::DataSet::State::Insert;
}

QWidget *TQZDataSource::OwnerWindow() const
{
    return qz::OwnerWindowOf(this);
}

void TQZDataSource::ActivateDataSource()
{
    // A second connection would run the handler twice for each change, so repeated calls only run
    // it again.
    if (!m_hooked) {
        m_hooked = true;
        connect(this, &platform::DataSource::stateChanged, this, &TQZDataSource::DataSourceStateChange);
    }
    // The state already reached sends no signal, so the window is brought in line with it here.
    DataSourceStateChange();
}

void TQZDataSource::DataSourceStateChange()
{
    // Without a data set (it was taken away, or is being destroyed with its
    // window) there is no state to follow.
    if (!dataSet())
        return;
    // Only the work on controls and buttons depends on this switch; OnStateChange further down is
    // called either way.
    if (m_activeColor) {
        ApplyStateToControls();
        const bool browsing = !editing();
        for (QObject *b : {Button_Add.data(), Button_New.data(), Button_Edit.data(), Button_Delete.data(),
                           Button_Prior.data(), Button_Next.data(), Button_First.data(), Button_Last.data(),
                           Button_Print.data(), Button_Find.data(), Button_Check.data(), Button_Close.data(),
                           ButtonNew.data(), ButtonAdd.data(), ButtonEdit.data(), ButtonPrint.data(),
                           ButtonCheck.data(), ButtonFind.data(), ButtonOther.data(), ButtonDelete.data(),
                           ButtonPrior.data(), ButtonNext.data(), ButtonFirst.data(), ButtonLast.data(),
                           SpeedButton1.data(), SpeedButton2.data(), SpeedButton3.data(), SpeedButton4.data(),
                           SpeedButton5.data()})
            setEnabledOf(b, browsing);
        for (QObject *b : {Button_Save.data(), Button_Cancel.data(), ButtonCancel.data(), ButtonSave.data()})
            setEnabledOf(b, !browsing);
        ApplyRightsToButtons();
    }
    if (OnStateChange)
        OnStateChange(*this);
}

void TQZDataSource::ApplyRightsToButtons()
{
    const auto limit = [](std::initializer_list<QObject *> buttons, bool right) {
        // A granted right leaves the buttons as the state set them: with RightEdit true, an edit
        // button stays disabled during editing.
        if (right)
            return;
        for (QObject *b : buttons)
            setEnabledOf(b, false);
    };
    limit({ButtonNew.data(), ButtonAdd.data(), Button_Add.data(), Button_New.data()}, RightAdd);
    limit({ButtonEdit.data(), Button_Edit.data()}, RightEdit);
    limit({ButtonPrint.data(), Button_Print.data()}, RightPrint);
    limit({ButtonCheck.data(), Button_Check.data()}, RightCheck);
    limit({ButtonDelete.data(), Button_Delete.data()}, RightDelete);
}

void TQZDataSource::ApplyStateToControls()
{
    // Leaves only the controls alone; the caller still sets the buttons and applies the rights.
    if (IS_MASTER_CHANGE || IS_DETAIL_CHANGE)
        return;
    QWidget *window = OwnerWindow();
    if (!window)
        return;
    const bool browsing = !editing();
    const QColor colour = browsing ? m_browseColor : m_editColor;
    // While browsing, the focus colour equals the browse colour, so a control does not change its
    // look when it is entered.
    const QColor focus = browsing ? m_browseColor : m_colorOnFocus;

    // The search goes down through nested panels and does not ask which data source a control is
    // bound to.
    const QList<QWidget *> controls = window->findChildren<QWidget *>();
    for (QWidget *c : controls) {
        const int tag = qz::tagOf(c);
        if (tag == 100)
            continue;
        const unsigned kinds = kindsOf(c);
        // Runs before the tag branches that skip to the next widget, so a grid with tag 3 or 4 is
        // still disabled during editing.
        if ((kinds & GridKind) && tag != 1)
            c->setEnabled(browsing);
        // Needs no known kind: a plain button or panel with one of these tags is switched too.
        if (tag == 30 || tag == 5) {
            c->setEnabled(browsing);
            continue;
        }
        // Among these tags only data edits are changed. They can still be clicked into, but the
        // Tab key passes them by, and their colours stay.
        if (tag == 3 || tag == 4) {
            if (kinds & DBEditKind) {
                auto *e = static_cast<qz::TQZDBEdit *>(c);
                e->setReadOnly(true);
                e->setFocusPolicy(Qt::ClickFocus);
            }
            continue;
        }
        if (!kinds)
            continue;

        if (kinds & EditKind) {
            auto *e = static_cast<qz::TQZEdit *>(c);
            // Tag 2 blocks typing but not the colours: during editing the control is read-only and
            // still takes the edit colour.
            e->setReadOnly(browsing || tag == 2);
            applyColours(e, colour, focus);
        }
        if (kinds & DBEditKind) {
            auto *e = static_cast<qz::TQZDBEdit *>(c);
            e->setReadOnly(browsing || tag == 2);
            applyColours(e, colour, focus);
        }
        if (kinds & DBComboBoxKind) {
            auto *e = static_cast<qz::TQZDBComboBox *>(c);
            e->setReadOnly(browsing || tag == 2);
            applyColours(e, colour, focus);
        }
        if (kinds & ComboEditKind) {
            auto *e = static_cast<qz::TQZCustomComboEdit *>(c);
            e->setReadOnly(browsing || tag == 2 || tag == 7);
            // With tag 6 or 7 the button works while browsing and is off during editing; with
            // other tags it is the reverse. During editing, tag 6 therefore leaves the text open
            // and the button off, while tag 7 closes both.
            e->setButtonEnabled(tag == 6 || tag == 7 ? browsing : !browsing);
            applyColours(e, colour, focus);
        }
        if (kinds & LComboEditKind) {
            auto *e = static_cast<qz::TQZLCustomComboEdit *>(c);
            e->setReadOnly(browsing || tag == 2 || tag == 7);
            applyColours(e, colour, focus);
        }
        if (kinds & LookupListKind) {
            auto *e = static_cast<qz::TQZDBLookupListBox *>(c);
            // Tags 2 and 200 work the other way round from the edits above: the list is then not
            // read-only in either state, so it can still be used while browsing.
            e->setReadOnly(browsing && tag != 2 && tag != 200);
            applyColours(e, colour, focus);
        }
        if (kinds & LookupComboKind) {
            auto *e = static_cast<qz::TQZDBLookupComboBox *>(c);
            e->setReadOnly(browsing && tag != 2 && tag != 200);
            applyColours(e, colour, focus);
        }
        if (kinds & ComboBoxKind) {
            auto *e = static_cast<qz::TQZComboBox *>(c);
            e->setEnabled(browsing || tag == 2);
            applyColours(e, colour, focus);
        }
    }
}

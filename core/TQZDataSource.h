#pragma once
// The data source of a business window: the link between the window's
// TQZQuery and its data-aware controls. Whenever the data set changes
// between browsing and editing (while ActiveColor is on) it enables the
// window's buttons for the state, limits them by the user's rights, and
// switches every control of the window between its browse appearance
// (read-only, browse colour) and its edit appearance (editable, edit colour,
// focus colour) by the rules its Tag carries:
//
//   Tag 2    never typed into (read-only edits; a lookup list stays usable)
//   Tag 3, 4 never typed into nor tabbed to
//   Tag 5, 30 usable only while browsing
//   Tag 6, 7 button edits whose button works while browsing (7: text read-only)
//   Tag 100  never touched
//   Tag 1    grids that stay enabled while editing
//
// Buttons may be widgets (push buttons, tool buttons) or actions.

#include "platform/data/DataSource.h"

#include <QColor>
#include <QPointer>

#include <functional>

class QWidget;

class TQZDataSource : public platform::DataSource {
    Q_OBJECT
public:
    explicit TQZDataSource(QObject *parent = nullptr);
    explicit TQZDataSource(platform::DataSet *dataSet, QObject *parent = nullptr);

    const QColor &BrowseColor() const { return m_browseColor; }
    void SetBrowseColor(const QColor &color) { m_browseColor = color; }
    const QColor &EditColor() const { return m_editColor; }
    void SetEditColor(const QColor &color) { m_editColor = color; }
    const QColor &ColorOnFocus() const { return m_colorOnFocus; }
    void SetColorOnFocus(const QColor &color) { m_colorOnFocus = color; }
    // Off: state changes leave buttons and controls alone.
    bool ActiveColor() const { return m_activeColor; }
    void SetActiveColor(bool on) { m_activeColor = on; }

    // Tool-bar buttons.
    QPointer<QObject> ButtonNew, ButtonAdd, ButtonEdit, ButtonPrint, ButtonCheck, ButtonDelete, ButtonCancel,
        ButtonSave, ButtonFind, ButtonOther, ButtonPrior, ButtonNext, ButtonFirst, ButtonLast;
    // The window's own buttons.
    QPointer<QObject> Button_Add, Button_New, Button_Edit, Button_Delete, Button_Find, Button_Print, Button_Check,
        Button_Save, Button_Cancel, Button_Close, Button_Prior, Button_Next, Button_First, Button_Last;
    // Further buttons, enabled only while browsing.
    QPointer<QObject> SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5;

    // The user's rights; a right never enables a button.
    bool RightAdd = true;
    bool RightEdit = true;
    bool RightPrint = true;
    bool RightCheck = true;
    bool RightDelete = true;
    // Every window leaves these false; only then the control rules apply.
    bool IS_MASTER_CHANGE = false;
    bool IS_DETAIL_CHANGE = false;

    // The window's own state-change handler, called after the data source's work.
    std::function<void(TQZDataSource &)> OnStateChange;

    // Installs the state-change hook once and runs it for the current state.
    void ActivateDataSource();
    // Keeps each button enabled only when it is and its right is true.
    void ApplyRightsToButtons();
    // The hook: controls, buttons for the state, rights; then the window's handler.
    void DataSourceStateChange();
    // The walk over the window's controls.
    void ApplyStateToControls();
    // The window whose controls the walk covers: the window owning the data source.
    QWidget *OwnerWindow() const;

private:
    bool editing() const;

    QColor m_browseColor;
    QColor m_editColor;
    QColor m_colorOnFocus;
    bool m_activeColor = false;
    bool m_hooked = false;
};

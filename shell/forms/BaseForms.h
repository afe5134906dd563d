#pragma once
// The base forms every business window derives from:
//
//   TQZBaseForm            per-window component, input method, dates, rights fields,
//                          the main window's command group switched off while shown
//   TQZAppForm             + the tool bar with its function keys
//   TQZDForm               + the window's query, data source and update object, and
//                          the standard add/edit/delete/save/cancel/navigation handlers
//   TQZBasePopEditShowForm single-record edit and show dialogs on the caller's query
//   TQZAnalyzeForm         statistics windows ("统计F5")
//   TQZAppPopForm          pop-up lists and pickers (not a TQZBaseForm)
//   TQZPageControl         page control that refuses a page change while editing
//
// List and statistics windows are owned non-modal top-level windows that
// delete themselves on close; pop-ups and edit dialogs are shown modally
// (platform::DialogPresenter::current().execDialog) and hide on close.
//
// A derived window builds its own controls in its constructor and overrides
// the virtual handlers, calling the base ones where it wants their
// behaviour. FormCreate runs once, just before the window is first shown
// (or when Create() is called), so that it sees every control; FormShow runs
// on the first show only. A handler that ends with platform::Abort stops
// silently.

#include "core/Descriptors.h"
#include "shell/forms/TQZChild.h"

#include <QDialog>
#include <QPointer>
#include <QTabWidget>

#include <QList>

#include <functional>

class QCloseEvent;
class QToolButton;
class QPushButton;
class QFrame;
class TQZDataSource;
class TQZNDBGrid;
class TQZQuery;
namespace platform {
class DataSet;
class UpdateSql;
}

// The function keys of a base form: each presses its button's handler when
// the button is enabled (and visible to the form, unless the form says
// otherwise). The base forms bind them as they make their buttons.
class TQZFunctionKeys {
public:
    bool needVisible = true;

    void bind(int key, QWidget *button, std::function<void()> handler);
    // True when a handler ran.
    bool press(QWidget *form, int key) const;

private:
    struct Binding {
        int key;
        QPointer<QWidget> button;
        std::function<void()> handler;
    };
    QList<Binding> m_bindings;
};

class TQZBaseForm : public QDialog {
    Q_OBJECT
public:
    explicit TQZBaseForm(QWidget *owner = nullptr);
    ~TQZBaseForm() override;

    TQZChild *QZChild;
    TQZSetForm *QZSetForm;

    QString GroupName;
    QString ProgramName;
    TUserRights Rights;
    bool Confirmed = false;
    // The main window's tool bar and menu bar, handed in by the main window.
    QPointer<QWidget> MainToolBar;
    QPointer<QWidget> MainWindowMenu;

    // Runs FormCreate once (also done automatically before the first show).
    void Create();
    bool isClosing() const { return m_closing; }

    void SetupWindowQuery(TQZQuery *query);
    void SetupWindowDataSource(TQZDataSource *dataSource);

    virtual void FormCreate();
    virtual void FormShow();
    // `freeOnClose` is the close action: true frees the window, false hides it.
    virtual void FormClose(bool &freeOnClose);
    // Called when a close is asked for; clear the flag to refuse it.
    virtual void FormCloseQuery(bool &canClose);

    // The function keys of the form's buttons (see each form's buttons). True
    // when a handler ran.
    bool FormKeyDown(int key);

    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    TQZFunctionKeys m_functionKeys;

private:
    bool m_created = false;
    bool m_closing = false;
    bool m_menuSwitched = false;
    bool m_fontSet = false;
};

class TQZAppForm : public TQZBaseForm {
    Q_OBJECT
public:
    explicit TQZAppForm(QWidget *owner = nullptr);

    QWidget *CoolBar1;
    QWidget *ToolBar1;
    QToolButton *button_add, *button_edit, *button_delete, *button_save, *button_cancel, *button_find,
        *button_First, *button_Prior, *button_next, *button_Last, *Button_Other, *button_check, *button_print,
        *button_close;
    // The area below the tool bar for the window's own controls.
    QWidget *ClientArea;

    void FormShow() override;
    void FormClose(bool &freeOnClose) override;

    // Function keys F5, F6, F7, F8, F9, F10, F11 and F12 press their buttons
    // when they are enabled and visible.

    virtual void button_addClick() {}
    virtual void button_editClick() {}
    virtual void button_deleteClick() {}
    virtual void button_saveClick();
    virtual void button_cancelClick() {}
    virtual void button_findClick() {}
    virtual void button_FirstClick() {}
    virtual void Button_PriorClick() {}
    virtual void Button_NextClick() {}
    virtual void button_LastClick() {}
    virtual void Button_OtherClick() {}
    virtual void button_checkClick();
    virtual void button_printClick() {}
    virtual void button_closeClick();
};

class TQZDForm : public TQZAppForm {
    Q_OBJECT
public:
    explicit TQZDForm(QWidget *owner = nullptr);

    TQZQuery *Query;
    TQZDataSource *DS;
    platform::UpdateSql *UpdateSQL1;
    QFrame *Panel1;

    TQZQuery *EditQuery = nullptr;
    platform::DataSet *NavDataSet = nullptr;
    bool Adding = false;
    bool Editing = false;

    void FormCreate() override;
    void FormShow() override;
    void FormClose(bool &freeOnClose) override;

    void button_addClick() override;
    void button_editClick() override;
    void button_deleteClick() override;
    void button_saveClick() override;
    void button_cancelClick() override;
    void button_checkClick() override;
    void button_FirstClick() override;
    void Button_PriorClick() override;
    void Button_NextClick() override;
    void button_LastClick() override;
};

class TQZBasePopEditShowForm : public TQZBaseForm {
    Q_OBJECT
public:
    explicit TQZBasePopEditShowForm(QWidget *owner = nullptr);

    QFrame *Panel1;
    QWidget *Panel2;
    TQZDataSource *DS;
    QPushButton *Button_add, *button_edit, *button_delete, *button_save, *button_cancel, *Button_Print, *button_Ok,
        *button_close, *button1_first, *button1_prior, *button1_next, *button1_last;

    // The caller's query every handler works on; set before showing.
    QPointer<TQZQuery> EditDataSet;
    bool Added = false;

    void FormShow() override;
    void FormClose(bool &freeOnClose) override;
    void FormCloseQuery(bool &canClose) override;
    virtual void FormActivate();
    // Function keys F3, F5, F6, F7, F8, F9, F11 and F12 (no F10).

    virtual void Button_addClick();
    virtual void button_editClick();
    virtual void button_deleteClick();
    virtual void button_saveClick();
    virtual void button_cancelClick();
    virtual void Button_PrintClick() {}
    virtual void button_OkClick();
    virtual void button_closeClick();
    virtual void button1_firstClick();
    virtual void button1_priorClick();
    virtual void button1_nextClick();
    virtual void button1_lastClick();

protected:
    bool event(QEvent *event) override;
};

class TQZAnalyzeForm : public TQZBaseForm {
    Q_OBJECT
public:
    explicit TQZAnalyzeForm(QWidget *owner = nullptr);

    TQZQuery *Query;
    TQZDataSource *DS;
    QWidget *CoolBar1;
    QWidget *ToolBar1;
    QWidget *Panel1000;
    QToolButton *Button_New, *button_analyze, *button_find, *button_First, *button_Prior, *button_next, *button_Last,
        *button_print, *button_close, *button_Other;
    QWidget *ClientArea;
    platform::DataSet *NavDataSet = nullptr;

    void FormCreate() override;
    void FormShow() override;
    void FormClose(bool &freeOnClose) override;
    // Function keys F5 (统计), F10, F11 and F12 when the button is enabled.

    virtual void button_analyzeClick() {}
    virtual void button_findClick() {}
    virtual void button_printClick() {}
    virtual void button_OtherClick() {}
    virtual void button_closeClick();
    virtual void button_FirstClick();
    virtual void button_PriorClick();
    virtual void button_nextClick();
    virtual void button_LastClick();
};

class TQZAppPopForm : public QDialog {
    Q_OBJECT
public:
    explicit TQZAppPopForm(QWidget *owner = nullptr);
    ~TQZAppPopForm() override;

    TQZChild *QZChild;
    QWidget *Panel400, *Panel2, *Panel1;
    QFrame *Panel3, *Panel1000;
    TQZNDBGrid *DBGrid;
    TQZQuery *Query;
    TQZDataSource *DS;
    platform::UpdateSql *UpdateSQL1;
    QPushButton *button_add, *button_edit, *button_delete, *button_save, *button_cancel, *button_find,
        *Button_Print, *button_Ok, *button_close;

    QString GroupName;
    QString ProgramName;
    TUserRights Rights;

    void Create();
    virtual void FormCreate();
    virtual void FormShow();
    virtual void FormCloseQuery(bool &canClose);
    // F5, F7, F9, F8, F12, F6, F10, F11, F3.
    bool FormKeyDown(int key);

    virtual void button_addClick();
    virtual void button_editClick();
    virtual void button_deleteClick();
    virtual void button_saveClick();
    virtual void button_cancelClick();
    virtual void button_findClick() {}
    virtual void Button_PrintClick() {}
    virtual void button_OkClick();
    virtual void button_closeClick();
    virtual void DBGridDblClick() {}

    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    bool m_created = false;
    TQZFunctionKeys m_functionKeys;
};

class TQZPageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit TQZPageControl(QWidget *parent = nullptr);

    QPointer<TQZDataSource> DataSource1, DataSource2, DataSource3, DataSource4, DataSource5, DataSource6,
        DataSource7;
    QPointer<platform::DataSet> QyMaster;
    // The form's own veto; called last, returns whether the change may go on.
    std::function<bool()> OnChanging;

    // Installs the page-change guard (the hand-point cursor on the tabs).
    void HookChanging();
    // Whether a change away from the current page is allowed now (shows the
    // refusal message when not).
    bool CanChangePage();

signals:
    // A change of page that went through (a refused one is not told).
    // Windows follow this signal rather than currentChanged, which also
    // reports the refused change and its undoing.
    void pageChanged(int index);

private:
    bool m_hooked = false;
    bool m_reverting = false;
    int m_page = 0;
};

#pragma once
// The per-window component every business window carries exactly once. It
// places and shows the window over the main window, tells the main window's
// controller (qz::TQZMain) when the window is shown, minimised or closed,
// moves the focus with Enter and the arrow keys, gives the window's controls
// their colours and fonts and its queries their SQL flavour and database,
// refuses to close the window while a data set is being edited, closes the
// data sets and saves the grid layouts when the window goes away, and reads
// the current user's rights for the window's program.
//
//   auto *child = new TQZChild(form);     // a second one on `form` throws
//   child->DataBaseName = qz::QZCardDatabase;
//   child->OnFormShow = [this] { FormShow(); };   // first show only
//   child->Initialize();
//   ...
//   child->FormDestroy();                 // from the form's destructor

#include "core/Descriptors.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QKeyEvent;
class QWidget;

// The user's rights for one program, in this order.
struct TUserRights {
    bool Add = false;
    bool Edit = false;
    bool Delete = false;
    bool Browse = false;
    bool Print = false;
    bool Verify = false;
    bool Currency = false;
    bool Found = false;
};

namespace shell {
// A font for Chinese text: "宋体" at the size when installed, else the
// nearest installed CJK face (Noto Serif/Sans CJK SC), else the default.
QFont songFont(int pointSize = 9);
// The traditional-Chinese face (新細明體), with the same kind of fallback.
QFont mingFont(int pointSize = 10);
} // namespace shell

class TQZChild : public QObject {
    Q_OBJECT
public:
    enum MoveOption { moEnter = 1, moUpDn = 2 };

    // Raises qz::InvalidOperation("TQZChild控件只能有一个") when the form
    // already has one.
    explicit TQZChild(QWidget *owner);
    ~TQZChild() override;

    // ---- Settings (set before Initialize) --------------------------------
    bool EnterMove = true;
    int Options = moEnter | moUpDn;
    bool NotTopShow = false;
    bool MainMenuChange = false;
    QString DataBaseName;
    QColor Color;
    QColor LabelColor;
    QColor EditColor;
    QColor ColorOnFocus;
    QString Language = QStringLiteral("GB");
    qz::TSqlType SqlType = qz::urStandard;
    // When not 0, the top the window takes when it is restored.
    int RestoreTop = 0;
    // The main window the window is placed over and posts its messages to;
    // the form's parent widget unless set.
    QPointer<QWidget> MainWindow;

    // ---- The form's own handlers, called by the component ----------------
    std::function<void()> OnFormShow;              // first show only
    std::function<void(bool &canClose)> OnCloseQuery;
    std::function<void()> OnFormDestroy;
    std::function<void(QKeyEvent *)> OnKeyDown;    // after the focus keys

    // Takes the window id, hooks the form's events and applies the settings
    // to the form's components.
    void Initialize();
    void ApplyToComponents(QObject *root);

    // Places and shows the window; the window id, or 0 when showing failed.
    quintptr ShowChildWindow(int showMode);

    // Rights of the current window's program (bound parameters throughout).
    void LoadUserRights(const QString &groupName, const QString &programName, TUserRights &rights,
                        const QString &userId);
    // One right column by index 0..6 (ADD, EDIT, DELETE, BROWSE, PRINT,
    // VERIFY, CURRENCY); other indexes read "否" and write nothing.
    void GetRightValue(const QString &userId, const QString &groupId, const QString &programId, int index,
                       QString &value);
    void SetRightValue(const QString &userId, const QString &groupId, const QString &programId, int index,
                       const QString &value);
    static QString RightColumnName(int index);

    // Closes the form's data sets, saves its list grids' layouts, then runs
    // OnFormDestroy. Safe to call more than once; only the first runs.
    void FormDestroy();

    QWidget *form() const { return m_form; }
    quintptr windowId() const { return m_windowId; }
    int showMode() const { return m_showMode; }
    int computedLeft() const { return m_left; }
    int computedTop() const { return m_top; }

    // The component of a form, nullptr when it has none.
    static TQZChild *of(const QWidget *form);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handleKey(QKeyEvent *event);
    bool handleClose(QEvent *event);
    void handleStateChange(QEvent *event);
    void post(int which);
    QFont languageFont() const;
    QWidget *mainWindow() const;

    QWidget *m_form;
    quintptr m_windowId = 0; // 0: not initialised, or the close message was posted
    bool m_initialized = false;
    const QEvent *m_keyHandled = nullptr; // the key press handled last, until another event
    bool m_shownOnce = false;
    bool m_destroyed = false;
    int m_showMode = 0;
    int m_left = 0;
    int m_top = 0;
};

// Gives the edit controls of the form the chosen input method: kept as the
// dynamic property "ImeName" (text edits only; others cleared), which the
// desktop's input method framework is left to honour.
class TQZSetForm : public QObject {
    Q_OBJECT
public:
    explicit TQZSetForm(QWidget *owner);
    QString DataBaseName;
    QColor EditColor;
    QColor ColorOnFocus;
    int ScreenWidth = 0;
    void SetImeName(const QString &name);

private:
    QWidget *m_form;
};

#pragma once
// One interface through which every message box and common dialog is shown.
// The program uses the Qt presenter; tests install a presenter that records
// what would be shown and answers it, so no test blocks on a modal window.

#include <QColor>
#include <QFont>
#include <QMessageBox>
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace platform {

enum class MessageKind { Information, Warning, Error, Question };

struct MessageRequest {
    MessageKind kind = MessageKind::Information;
    QString title;
    QString text;
    QWidget *owner = nullptr;
    bool topmost = false;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

struct FileRequest {
    QWidget *owner = nullptr;
    QString caption;
    QString directory;
    QString filter;
};

class DialogPresenter {
public:
    virtual ~DialogPresenter() = default;

    virtual QMessageBox::StandardButton message(const MessageRequest &request) = 0;
    virtual QString openFileName(const FileRequest &request) = 0;
    virtual QStringList openFileNames(const FileRequest &request) = 0;
    virtual QString saveFileName(const FileRequest &request) = 0;
    virtual QString existingDirectory(const FileRequest &request) = 0;
    virtual bool chooseFont(QFont &font, QWidget *owner) = 0;
    virtual bool chooseColor(QColor &color, QWidget *owner) = 0;
    // Runs one of the program's own modal dialogs and returns its result
    // (QDialog::Accepted or Rejected).
    virtual int execDialog(QDialog *dialog) = 0;

    // The presenter in use; the Qt presenter unless one was installed.
    static DialogPresenter &current();
    // Installs a presenter (not owned); nullptr goes back to the Qt one.
    static void install(DialogPresenter *presenter);
};

// Shows real Qt dialogs.
class QtDialogPresenter : public DialogPresenter {
public:
    QMessageBox::StandardButton message(const MessageRequest &request) override;
    QString openFileName(const FileRequest &request) override;
    QStringList openFileNames(const FileRequest &request) override;
    QString saveFileName(const FileRequest &request) override;
    QString existingDirectory(const FileRequest &request) override;
    bool chooseFont(QFont &font, QWidget *owner) override;
    bool chooseColor(QColor &color, QWidget *owner) override;
    int execDialog(QDialog *dialog) override;
};

// Records every request and answers from queues, for tests. A dialog is
// answered by the handler installed for it (it may fill the dialog's
// controls and press its buttons) or rejected when there is none.
class RecordingDialogPresenter : public DialogPresenter {
public:
    RecordingDialogPresenter();
    ~RecordingDialogPresenter() override;

    QList<MessageRequest> messages;   // every message box asked for
    QList<QMessageBox::StandardButton> answers; // taken in order; default: Yes for questions, Ok else
    QStringList fileAnswers;          // taken in order by the file dialogs; empty means cancelled
    QList<QDialog *> dialogsShown;    // the dialogs run through execDialog (pointers may be gone)
    std::function<int(QDialog *)> dialogHandler;

    QStringList texts() const;        // the texts of the messages, in order
    void clear();

    QMessageBox::StandardButton message(const MessageRequest &request) override;
    QString openFileName(const FileRequest &request) override;
    QStringList openFileNames(const FileRequest &request) override;
    QString saveFileName(const FileRequest &request) override;
    QString existingDirectory(const FileRequest &request) override;
    bool chooseFont(QFont &font, QWidget *owner) override;
    bool chooseColor(QColor &color, QWidget *owner) override;
    int execDialog(QDialog *dialog) override;

private:
    QString nextFileAnswer();
};

} // namespace platform

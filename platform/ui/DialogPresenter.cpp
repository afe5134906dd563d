/*
 * Sends message boxes, file, font and colour pickers and modal dialogs through one global
 * presenter pointer, with a presenter built on Qt's own dialogs standing in while the pointer is
 * null. The recording presenter puts itself into that pointer when constructed and takes itself
 * out when destroyed. In between it answers from its queues and handler without opening a window.
 * The pointer does not own its target, so an installed presenter must outlive its time in use.
 */
#include "platform/ui/DialogPresenter.h"

#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>

namespace platform {

namespace {
DialogPresenter *g_installed = nullptr;
QtDialogPresenter &qtPresenter()
{
    static QtDialogPresenter presenter;
    return presenter;
}
} // namespace

DialogPresenter &DialogPresenter::current()
{
    return g_installed ? *g_installed : qtPresenter();
}

void DialogPresenter::install(DialogPresenter *presenter)
{
    g_installed = presenter;
}

QMessageBox::StandardButton QtDialogPresenter::message(const MessageRequest &r)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (r.kind) {
    case MessageKind::Information: icon = QMessageBox::Information; break;
    case MessageKind::Warning: icon = QMessageBox::Warning; break;
    case MessageKind::Error: icon = QMessageBox::Critical; break;
    case MessageKind::Question: icon = QMessageBox::Question; break;
    }
    QMessageBox box(icon, r.title, r.text, r.buttons, r.owner);
    // With NoButton, QMessageBox picks its default button itself.
    if (r.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(r.defaultButton);
    // Must come before exec(), because changing window flags hides a widget that is already
    // visible.
    if (r.topmost)
        box.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

QString QtDialogPresenter::openFileName(const FileRequest &r)
{
    return QFileDialog::getOpenFileName(r.owner, r.caption, r.directory, r.filter);
}

QStringList QtDialogPresenter::openFileNames(const FileRequest &r)
{
    return QFileDialog::getOpenFileNames(r.owner, r.caption, r.directory, r.filter);
}

QString QtDialogPresenter::saveFileName(const FileRequest &r)
{
    return QFileDialog::getSaveFileName(r.owner, r.caption, r.directory, r.filter);
}

QString QtDialogPresenter::existingDirectory(const FileRequest &r)
{
    return QFileDialog::getExistingDirectory(r.owner, r.caption, r.directory);
}

bool QtDialogPresenter::chooseFont(QFont &font, QWidget *owner)
{
    bool ok = false;
    // On cancel getFont() hands back the initial font, so only ok tells the outcomes apart.
    QFont chosen = QFontDialog::getFont(&ok, font, owner);
    if (ok)
        font = chosen;
    return ok;
}

bool QtDialogPresenter::chooseColor(QColor &color, QWidget *owner)
{
    // Cancelling yields an invalid colour; the caller's colour then stays as it was.
    QColor chosen = QColorDialog::getColor(color, owner);
    if (!chosen.isValid())
        return false;
    color = chosen;
    return true;
}

int QtDialogPresenter::execDialog(QDialog *dialog)
{
    return dialog->exec();
}

RecordingDialogPresenter::RecordingDialogPresenter()
{
    install(this);
}

RecordingDialogPresenter::~RecordingDialogPresenter()
{
    // If another presenter was installed since, that one stays in use. The presenter before this
    // one is not remembered, so removal leads back to the Qt one.
    if (&current() == this)
        install(nullptr);
}

QStringList RecordingDialogPresenter::texts() const
{
    QStringList out;
    for (const auto &m : messages)
        out << m.text;
    return out;
}

// Leaves dialogHandler set and the presenter installed.
void RecordingDialogPresenter::clear()
{
    messages.clear();
    answers.clear();
    fileAnswers.clear();
    dialogsShown.clear();
}

QMessageBox::StandardButton RecordingDialogPresenter::message(const MessageRequest &r)
{
    messages << r;
    // A queued answer is returned without checking that r.buttons offers it.
    if (!answers.isEmpty())
        return answers.takeFirst();
    // A question with Yes|No gives Yes, one with Ok|Cancel gives Ok; a warning with only Yes|No
    // falls through to Yes below.
    if (r.kind == MessageKind::Question)
        return (r.buttons & QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
    return (r.buttons & QMessageBox::Ok) ? QMessageBox::Ok : QMessageBox::Yes;
}

QString RecordingDialogPresenter::nextFileAnswer()
{
    // The file dialogs share this queue, so answers must be queued in the order the dialogs will
    // open.
    return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
}

QString RecordingDialogPresenter::openFileName(const FileRequest &) { return nextFileAnswer(); }

QStringList RecordingDialogPresenter::openFileNames(const FileRequest &)
{
    QString a = nextFileAnswer();
    // One queue entry holds a whole selection: "a\nb" gives two names. The empty case is split off
    // because splitting an empty string would give a list of one empty name.
    return a.isEmpty() ? QStringList() : a.split(QLatin1Char('\n'));
}

QString RecordingDialogPresenter::saveFileName(const FileRequest &) { return nextFileAnswer(); }
QString RecordingDialogPresenter::existingDirectory(const FileRequest &) { return nextFileAnswer(); }
bool RecordingDialogPresenter::chooseFont(QFont &, QWidget *) { return false; }
bool RecordingDialogPresenter::chooseColor(QColor &, QWidget *) { return false; }

int RecordingDialogPresenter::execDialog(QDialog *dialog)
{
    // Recorded before the handler runs, so a dialog opened from within the handler is listed after
    // its parent.
    dialogsShown << dialog;
    if (dialogHandler)
        return dialogHandler(dialog);
    return QDialog::Rejected;
}

} // namespace platform

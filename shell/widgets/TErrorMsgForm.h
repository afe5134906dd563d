#pragma once
// The message list ("信息显示窗口"): a longer operation adds lines to it while
// it runs, and the caller shows it at the end only when there is something to
// say. "保存" writes the lines to a text file in GBK, "关闭" closes it.
//
//   TErrorMsgForm msgs;            // owner: the application
//   adjuster.run(&msgs);           // operations call msgs.addLine(...)
//   msgs.showIfAny();              // modal, only with at least one line

#include "platform/data/Errors.h"

#include <QDialog>
#include <QStringList>

namespace Ui {
class TErrorMsgForm;
}
class QPlainTextEdit;

// A file that cannot be created or written; the application error handler
// reports it like any other error of the program.
class FileCreateError : public platform::Error {
public:
    using platform::Error::Error;
    QString kindName() const override { return QStringLiteral("EFCreateError"); }
};

class TErrorMsgForm : public QDialog {
    Q_OBJECT
public:
    explicit TErrorMsgForm(QWidget *parent = nullptr);
    ~TErrorMsgForm() override;

    // Appends one line to Memo1.
    void addLine(const QString &line);
    const QStringList &lines() const { return m_lines; }
    int lineCount() const { return m_lines.size(); }
    void clearLines();

    // When there is at least one line: brings the window to the foreground
    // and runs it modally, then true. Without lines nothing is shown.
    bool showIfAny();

    // "保存": asks for a file name (filter "txt") and writes every line to it
    // as GBK text. Cancelling writes nothing. Throws FileCreateError when the
    // file cannot be written.
    void saveLines();
    // Writes the lines to `path` as GBK text, one line per row.
    void saveLinesTo(const QString &path) const;

    QPlainTextEdit *memo() const;

private:
    Ui::TErrorMsgForm *ui;
    QStringList m_lines;
};

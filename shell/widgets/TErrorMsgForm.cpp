/*
 * Collects message lines, shows them in a modal dialog and saves them on request. m_lines decides
 * whether the dialog opens and what is saved, while the memo is only the display copy. addLine and
 * clearLines change both together; text put straight into the memo would not reach the file.
 */
#include "shell/widgets/TErrorMsgForm.h"

#include "ui_TErrorMsgForm.h"

#include "core/Gbk.h"
#include "platform/ui/DialogPresenter.h"

#include <QFile>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

TErrorMsgForm::TErrorMsgForm(QWidget *parent) : QDialog(parent), ui(new Ui::TErrorMsgForm)
{
    ui->setupUi(this);
    // System menu and maximise, no help button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    connect(ui->Button_Save, &QPushButton::clicked, this, &TErrorMsgForm::saveLines);
    connect(ui->Button_Close, &QPushButton::clicked, this, &QDialog::reject);
    // Centres on the available area, which leaves out task bars; without a primary screen the
    // position stays as it was.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = geometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

TErrorMsgForm::~TErrorMsgForm()
{
    delete ui;
}

QPlainTextEdit *TErrorMsgForm::memo() const
{
    return ui->Memo1;
}

void TErrorMsgForm::addLine(const QString &line)
{
    m_lines << line;
    ui->Memo1->appendPlainText(line);
}

void TErrorMsgForm::clearLines()
{
    m_lines.clear();
    ui->Memo1->clear();
}

bool TErrorMsgForm::showIfAny()
{
    if (m_lines.isEmpty())
        return false;
    raise();
    activateWindow();
    platform::DialogPresenter::current().execDialog(this);
    return true;
}

void TErrorMsgForm::saveLines()
{
    platform::FileRequest request;
    request.owner = this;
    request.filter = QStringLiteral("txt (*.txt)");
    const QString path = platform::DialogPresenter::current().saveFileName(request);
    if (path.isEmpty())
        return;
    saveLinesTo(path);
}

void TErrorMsgForm::saveLinesTo(const QString &path) const
{
    QByteArray bytes;
    for (const QString &line : m_lines) {
        // Each line, the last included, ends in a bare line feed, as the file is opened without
        // text translation: "a" and "b" give four bytes.
        bytes += qz::toGbk(line);
        bytes += '\n';
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw FileCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()));
    // QFile buffers writes, so a full disk may show only at the flush.
    if (file.write(bytes) != bytes.size() || !file.flush())
        throw FileCreateError(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()));
}

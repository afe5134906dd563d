/*
 * Edits one attachment row together with its file. Choosing a file copies it at once, while the
 * row is saved later, and m_pending ties the two together. QZDBComboEdit1ButtonClick sets it,
 * commitPending brings the copy to its final name after a save, and discardPending deletes it
 * after a cancel, on an activation with no edit running, or when the window goes. A new row's file
 * is written straight to its final path; a replacement waits beside the old file, which stays
 * until the row is saved.
 */
#include "records/TQZAttachmentEditForm.h"

#include "ui_TQZAttachmentEditForm.h"

#include "core/Common.h"
#include "core/QZDBEdits.h"
#include "core/TQZDataSource.h"
#include "core/TQZQuery.h"
#include "platform/data/Errors.h"
#include "platform/ui/DialogPresenter.h"
#include "core/Guarded.h"
#include "shell/widgets/TQZ3DLabel.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>

#include <filesystem>

TQZAttachmentEditForm::TQZAttachmentEditForm(const records::AttachmentKind &kind, QWidget *owner)
    : TQZBasePopEditShowForm(owner), m_kind(kind), ui(std::make_unique<Ui::TQZAttachmentEditForm>())
{
    setWindowTitle(m_kind.dialogCaption);
    // The designed controls go on a page of their own inside the base window's panel, so setupUi
    // does not touch the base window's layout.
    auto *page = new QWidget(Panel1);
    ui->setupUi(page);
    Panel1->layout()->addWidget(page);
    QZ3DLabel1 = ui->QZ3DLabel1;
    QZDBComboEdit1 = ui->QZDBComboEdit1;
    QZDBEdit1 = ui->QZDBEdit1;
    QZDBEdit2 = ui->QZDBEdit2;
    QZ3DLabel1->SetAlignment(Qt::AlignCenter);
    ui->Label2->setText(m_kind.titleCaption());

    QZDBEdit1->setEditType(qz::etInteger);
    QZDBEdit1->setDataSource(DS);
    QZDBEdit1->setDataField(m_kind.orderColumn());
    QZDBEdit1->setMaxLength(m_kind.orderLength());
    QZDBComboEdit1->SetDataSource(DS);
    QZDBComboEdit1->SetDataField(m_kind.titleColumn());
    QZDBComboEdit1->setDirectInput(false); // the title comes only from the file choice
    QZDBEdit2->setDataSource(DS);
    QZDBEdit2->setDataField(QStringLiteral("NOTE"));
    // Lets eventFilter see the combo's key presses before the combo does.
    QZDBComboEdit1->installEventFilter(this);
    connect(QZDBComboEdit1, &qz::TQZCustomComboEdit::buttonClicked, this,
            [this] { qz::guarded(this, [this] { QZDBComboEdit1ButtonClick(); }); });

    Button_Print->hide();
    button_Ok->hide();
    // The data source enables the button only while editing; kinds whose
    // button also exports or browses keep it enabled after each change.
    if (m_kind.fileButtonAlways)
        DS->OnStateChange = [this](TQZDataSource &) { QZDBComboEdit1->setButtonEnabled(true); };
}

TQZAttachmentEditForm::~TQZAttachmentEditForm()
{
    // A copy whose row was never saved does not stay behind.
    if (!m_pending.staged.isEmpty()) {
        // The row is cancelled before its file is deleted, so no edit is left whose title names a
        // file that is gone. Errors are dropped because a destructor must not throw.
        if (EditDataSet && EditDataSet->isActive() && EditDataSet->isEditing()) {
            try {
                EditDataSet->CancelData();
            } catch (...) {
            }
        }
        discardPending();
    }
}

void TQZAttachmentEditForm::FormCreate()
{
    TQZBasePopEditShowForm::FormCreate();
    QZChild->RestoreTop = 160;
}

void TQZAttachmentEditForm::FormShow()
{
    TQZBasePopEditShowForm::FormShow();
    // Set here as well because OnStateChange runs on a change, and the window may open without
    // one.
    if (m_kind.fileButtonAlways)
        QZDBComboEdit1->setButtonEnabled(true);
    move(x(), 50);
    QZ3DLabel1->SetCaption(HeaderText);
    // The edit starts after the base window has been shown, and the focus is set below only if it
    // really started.
    if (OpenedForAdd)
        Button_addClick();
    else if (OpenedForEdit)
        button_editClick();
    if (EditDataSet && EditDataSet->isActive() && EditDataSet->isEditing())
        QZDBComboEdit1->setFocus();
}

void TQZAttachmentEditForm::FormActivate()
{
    TQZBasePopEditShowForm::FormActivate();
    // An edit can end without this window's save or cancel button; a copy still pending then
    // belongs to no edit.
    if (!m_pending.staged.isEmpty() && !(EditDataSet && EditDataSet->isActive() && EditDataSet->isEditing()))
        discardPending();
}

void TQZAttachmentEditForm::Button_addClick()
{
    // The base step starts the new row; the owner can be set only after that.
    TQZBasePopEditShowForm::Button_addClick();
    EditDataSet->setFieldValue(m_kind.ownerColumn, OwnerRecordID);
}

void TQZAttachmentEditForm::button_editClick()
{
    TQZBasePopEditShowForm::button_editClick();
    QZDBComboEdit1->setFocus();
}

void TQZAttachmentEditForm::button_deleteClick()
{
    if (!EditDataSet || !EditDataSet->GetActive())
        throw platform::Abort();
    records::DeleteAttachmentRow(m_kind, EditDataSet.data());
}

void TQZAttachmentEditForm::button_saveClick()
{
    // Tested before the base step so that a row without a file is not written; the edit goes on.
    if (EditDataSet && EditDataSet->isActive() && EditDataSet->isEditing() &&
        EditDataSet->fieldByName(m_kind.titleColumn())->text().trimmed().isEmpty()) {
        qz::ShowWarningMessage(m_kind.picture ? QStringLiteral("必须选择要保存的图片文件")
                                              : QStringLiteral("必须选择要保存的电子文档"));
        QZDBComboEdit1->setFocus();
        return;
    }
    TQZBasePopEditShowForm::button_saveClick();
    // The base step can return with the row still in edit. The copy then stays pending for the
    // next try.
    if (EditDataSet && !EditDataSet->isEditing() && EditDataSet->SaveDone())
        commitPending();
}

void TQZAttachmentEditForm::button_cancelClick()
{
    // The row first, then the file: if cancelling throws, the copy is still there for the running
    // edit.
    TQZBasePopEditShowForm::button_cancelClick();
    discardPending();
}

bool TQZAttachmentEditForm::recordIdTaken(const QString &recordId) const
{
    // Any value found means the id is in use. Table and column names are joined into the text
    // because SQL cannot bind them; the id is bound.
    return !qz::GetSQLValue(qz::QZCardDatabase,
                            QStringLiteral("SELECT ") + m_kind.idColumn() + QStringLiteral(" FROM ") + m_kind.table +
                                QStringLiteral(" WHERE ") + m_kind.idColumn() + QStringLiteral(" = ?"),
                            {recordId})
                .isEmpty();
}

void TQZAttachmentEditForm::QZDBComboEdit1ButtonClick()
{
    TQZQuery *query = EditDataSet.data();
    // Outside an edit the same button opens or exports the stored file, for the kinds that keep it
    // enabled.
    if (query && query->isActive() && !query->isEditing() && m_kind.fileButtonAlways) {
        OpenOrExport();
        return;
    }
    if (!query || !query->isActive() || !query->isEditing())
        return;
    const QString thing = m_kind.thing();
    const QString oldTitle = query->fieldByName(m_kind.titleColumn())->text();
    // Asked before the file dialog; a refusal leaves the title and any copy already waiting as
    // they are.
    if (!oldTitle.isEmpty() &&
        !qz::ConfirmMessage(QStringLiteral("以前保存的") + thing + QLatin1Char('"') + oldTitle + QLatin1Char('"') +
                            QStringLiteral("将被新选的") + thing + QStringLiteral("替换，是否继续")))
        return;

    platform::FileRequest request;
    request.owner = this;
    if (m_kind.picture)
        request.filter = records::kPictureFilter;
    const QString chosen = platform::DialogPresenter::current().openFileName(request);
    if (chosen.isEmpty())
        return;
    const QString bare = records::bareFileName(chosen);
    if (bare.isEmpty()) {
        qz::ShowWarningMessage(QStringLiteral("必须选择要保存的") + thing);
        return;
    }
    if (m_kind.picture && !records::isPictureFileName(chosen)) {
        qz::ShowWarningMessage(QStringLiteral("图片格式必须是: BMP 、JPG 或 JPEG 格式"));
        return;
    }
    const QString folder = records::attachmentFolder();
    // mkdir creates just the last folder of the path, so its parent has to exist.
    if (!qz::IsDirectory(folder) && !QDir().mkdir(folder)) {
        qz::ShowWarningMessage(QStringLiteral("文件夹 ") + folder + QStringLiteral(" 建立过程发生错误"));
        return;
    }

    // A row being inserted has no stored file yet, which decides below where the copy goes and
    // what a failure undoes.
    const bool newRow = query->state() == platform::DataSet::State::Insert;
    QString recordId = query->fieldByName(m_kind.idColumn())->text();
    if (newRow && recordIdTaken(recordId)) {
        // Never copy over the file of a row that already has this id.
        query->RegenerateInsertValue(m_kind.idColumn());
        recordId = query->fieldByName(m_kind.idColumn())->text();
        // One new id is tried; if that is taken too, the choice is given up before any file is
        // touched.
        if (recordIdTaken(recordId)) {
            qz::ShowWarningMessage(QStringLiteral("纪录编号重复"));
            return;
        }
    }
    const QString saveError = thing + QStringLiteral("保存过程发生错误");
    const QString target = records::storedFilePath(recordId);
    if (target.isEmpty()) {
        qz::ShowErrorMessage(saveError);
        return;
    }
    // Must come before the copying: a second choice in the same edit can use the same path, and
    // discarding afterwards would delete the new file.
    discardPending();
    // For a stored path P, a new row is copied to P and a stored row to P.new, so cancelling the
    // latter leaves P unchanged.
    const QString staged = newRow ? target : target + QStringLiteral(".new");
    if (!records::copyReplacing(chosen, staged)) {
        // Removes what a broken copy may have left. A row that was already stored stays in edit.
        QFile::remove(staged);
        if (newRow)
            query->CancelData(); // nothing was written, nothing is kept
        qz::ShowErrorMessage(saveError);
        return;
    }
    m_pending = {staged, recordId, newRow};
    // Set last, so the title changes only after the copy has succeeded.
    query->fieldByName(m_kind.titleColumn())->setText(bare);
}

void TQZAttachmentEditForm::commitPending()
{
    if (m_pending.staged.isEmpty())
        return;
    // Emptied before the rename and its message, so an activation after the message box finds
    // nothing to discard.
    const Pending done = m_pending;
    m_pending = {};
    // The row is saved now; its file takes the id the row was saved with.
    const QString savedId = EditDataSet ? EditDataSet->fieldByName(m_kind.idColumn())->text() : done.recordId;
    const QString target = records::storedFilePath(savedId);
    // Usual for a new row, whose copy already lies under its id. If the save gave the row another
    // id, or the copy is a P.new, it is renamed below.
    if (target == done.staged)
        return;
    std::error_code error;
    // With the error code rename() reports a failure instead of throwing; an existing file at the
    // target is replaced.
    if (!target.isEmpty())
        std::filesystem::rename(std::filesystem::path(done.staged.toStdString()),
                                std::filesystem::path(target.toStdString()), error);
    if (target.isEmpty() || error) {
        QFile::remove(done.staged);
        qz::ShowErrorMessage(m_kind.thing() + QStringLiteral("保存过程发生错误"));
    }
}

void TQZAttachmentEditForm::discardPending()
{
    // Does nothing without a pending copy, so callers need not test first.
    if (m_pending.staged.isEmpty())
        return;
    QFile::remove(m_pending.staged);
    m_pending = {};
}

void TQZAttachmentEditForm::OpenOrExport()
{
    records::OpenOrExportAttachment(m_kind, EditDataSet.data(), records::ExportPlace::Dialog);
}

bool TQZAttachmentEditForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == QZDBComboEdit1 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool editing = EditDataSet && EditDataSet->isActive() && EditDataSet->isEditing();
        // Outside an edit the combo's click key opens or exports the file directly; during an edit
        // the key goes on to the combo. Only the first key of the sequence is compared.
        if (!editing && !QZDBComboEdit1->clickKey().isEmpty() &&
            QKeyCombination(key->modifiers(), Qt::Key(key->key())) == QZDBComboEdit1->clickKey()[0]) {
            qz::guarded(this, [this] { OpenOrExport(); });
            // Ends the key press here, so the combo does not act on it a second time.
            return true;
        }
    }
    return TQZBasePopEditShowForm::eventFilter(watched, event);
}

/*
 * Lets the user pick an existing folder from a drive box and an indented folder list. Each change
 * of folder rebuilds the list in setCurrentDirectory, and the entries carry their full paths as
 * item data. The selected path is copied from the list into the folder edit; confirm reads it back
 * from there and checks it on disk before the dialog closes. The wrapper class keeps one form for
 * its whole life, so the last folder is still current at the next Execute.
 */
#include "core/OpenDirDialog.h"

#include "core/Common.h"
#include "platform/ui/DialogPresenter.h"
#include "ui_DirOpenForm.h"

#include <QCollator>
#include <QDir>
#include <QKeyEvent>
#include <QStorageInfo>

namespace qz {

namespace {
// Holds an entry's full path, since the visible text is indented and cannot serve as a path.
constexpr int PathRole = Qt::UserRole;

// Adds a slash only when it is missing, so "/" stays "/". Prefix tests use it to compare whole
// path parts: "/mnt" becomes "/mnt/", which "/mnt2" does not start with.
QString withSlash(const QString &path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}
} // namespace

TDirOpenForm::TDirOpenForm(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TDirOpenForm>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowStaysOnTopHint);
    ui->DriveComboBox1->addItems(mountPoints());
    // The activated signal comes only from a choice by the user, so the setCurrentIndex call in
    // setCurrentDirectory does not lead back into driveChosen.
    connect(ui->DriveComboBox1, &QComboBox::activated, this, &TDirOpenForm::driveChosen);
    connect(ui->DirectoryListBox1, &QListWidget::itemSelectionChanged, this,
            &TDirOpenForm::showSelectedPath);
    // A click on the entry that is already selected changes no selection, so this signal refreshes
    // the folder edit in that case.
    connect(ui->DirectoryListBox1, &QListWidget::itemClicked, this, &TDirOpenForm::showSelectedPath);
    connect(ui->DirectoryListBox1, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        // The path is copied first because setCurrentDirectory clears the list and so deletes the
        // item. The rebuild leaves nothing selected, so the opened folder is selected again to
        // fill the edit.
        const QString path = item->data(PathRole).toString();
        setCurrentDirectory(path);
        selectPath(path);
    });
    // The folder name (read-only, by click only) stays out of the tab order.
    setTabOrder(ui->DirectoryListBox1, ui->Button1);
    setTabOrder(ui->Button1, ui->Button2);
    setTabOrder(ui->Button2, ui->DriveComboBox1);
    setTabOrder(ui->DriveComboBox1, ui->SpeedButton1);
    connect(ui->SpeedButton1, &QToolButton::clicked, this, &TDirOpenForm::selectAbove);
    connect(ui->Button1, &QPushButton::clicked, this, &TDirOpenForm::confirm);
    connect(ui->Button2, &QPushButton::clicked, this, &QDialog::reject);
    // Needs the drive box filled, because the mount point of the folder is looked up there.
    setCurrentDirectory(QDir::homePath());
}

TDirOpenForm::~TDirOpenForm() = default;

QComboBox *TDirOpenForm::driveBox() const { return ui->DriveComboBox1; }
QListWidget *TDirOpenForm::folderList() const { return ui->DirectoryListBox1; }
QLineEdit *TDirOpenForm::folderEdit() const { return ui->Edit1; }
QToolButton *TDirOpenForm::upButton() const { return ui->SpeedButton1; }
QPushButton *TDirOpenForm::okButton() const { return ui->Button1; }
QPushButton *TDirOpenForm::cancelButton() const { return ui->Button2; }

// The tests run in order: "/" passes even when read-only, then read-only volumes and the listed
// types are refused, then the system folders. A tmpfs below /run/media is therefore refused by its
// type, while an ext4 volume there passes.
bool TDirOpenForm::offersMountPoint(const QString &root, const QByteArray &fileSystemType, bool readOnly)
{
    // The machine's own file systems (processes, devices, memory, kernel
    // interfaces, packaged images) and what cannot be written hold no backup.
    static const QList<QByteArray> machineTypes = {
        "proc",     "sysfs",      "devtmpfs", "devpts",     "tmpfs",     "ramfs",  "cgroup",  "cgroup2",
        "securityfs", "debugfs",  "tracefs",  "configfs",   "fusectl",   "mqueue", "hugetlbfs", "pstore",
        "bpf",      "autofs",     "binfmt_misc", "nsfs",    "efivarfs",  "rpc_pipefs", "selinuxfs",
        "squashfs", "fuse.gvfsd-fuse", "fuse.portal", "overlay"};
    if (root == QLatin1String("/"))
        return true;
    if (readOnly || machineTypes.contains(fileSystemType.toLower()))
        return false;
    // A path below /run/media leaves the loop at the "/run" entry and still has to pass the folder
    // test at the end.
    for (const char *machine : {"/proc", "/sys", "/dev", "/run", "/boot", "/snap", "/var/lib", "/etc"}) {
        const QString m = QString::fromLatin1(machine);
        // Matches the folder itself or whole parts below it: "/dev/shm" is refused, "/development"
        // is not.
        if (root == m || root.startsWith(m + QLatin1Char('/'))) {
            // Removable media are mounted below /run/media.
            if (root.startsWith(QLatin1String("/run/media/")))
                break;
            return false;
        }
    }
    // A mount point can also be a single file, which is not offered.
    return QFileInfo(root).isDir();
}

QStringList TDirOpenForm::mountPoints()
{
    QStringList out{QStringLiteral("/")};
    for (const QStorageInfo &s : QStorageInfo::mountedVolumes()) {
        if (!s.isValid() || !s.isReady())
            continue;
        const QString root = s.rootPath();
        // The contains test drops a root that is reported twice, and the "/" that is already in
        // front.
        if (!out.contains(root) && offersMountPoint(root, s.fileSystemType(), s.isReadOnly()))
            out << root;
    }
    return out;
}

// Finds the longest offered mount point that contains the path. With "/" and "/mnt/usb" in the
// box, "/mnt/usb/a" gives "/mnt/usb", but "/mnt/usb2" gives "/".
QString TDirOpenForm::mountPointOf(const QString &path) const
{
    QString best = QStringLiteral("/");
    for (int i = 0; i < ui->DriveComboBox1->count(); ++i) {
        const QString m = ui->DriveComboBox1->itemText(i);
        if ((path == m || path.startsWith(withSlash(m))) && m.size() > best.size())
            best = m;
    }
    return best;
}

void TDirOpenForm::setCurrentDirectory(const QString &path)
{
    // Relative paths are resolved against the working directory and ".." parts removed, because
    // mountPointOf compares plain text.
    QString dir = QDir::cleanPath(QDir(path).absolutePath());
    if (!QFileInfo(dir).isDir())
        dir = QStringLiteral("/");
    m_current = dir;
    const QString mount = mountPointOf(dir);
    const int driveIndex = ui->DriveComboBox1->findText(mount);
    if (driveIndex >= 0)
        ui->DriveComboBox1->setCurrentIndex(driveIndex);

    QListWidget *list = ui->DirectoryListBox1;
    // Keeps the list from signalling selection changes while it is half built; the direct
    // showSelectedPath call at the end stands in for them.
    const QSignalBlocker block(list);
    list->clear();

    // The path from the mount point down to the current folder.
    QStringList chain{mount};
    // For mount "/" and folder "/home/data" the chain becomes "/", "/home", "/home/data".
    if (dir != mount) {
        const QString rest = dir.mid(withSlash(mount).size());
        QString at = mount;
        for (const QString &part : rest.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            at = withSlash(at) + part;
            chain << at;
        }
    }
    int level = 0;
    for (const QString &p : chain) {
        // The mount point shows its whole path, as "/" has no last part to show.
        const QString name = level == 0 ? p : QDir(p).dirName();
        auto *item = new QListWidgetItem(QString(level * 2, QLatin1Char(' ')) + name, list);
        item->setData(PathRole, p);
        ++level;
    }
    // The folders in the current one, sorted as the user reads them.
    QStringList subs = QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(subs.begin(), subs.end(), collator);
    for (const QString &s : subs) {
        // The level is not raised here, so the sub-folders line up one step below the current
        // folder: with "/home" current they get four spaces.
        auto *item = new QListWidgetItem(QString(level * 2, QLatin1Char(' ')) + s, list);
        item->setData(PathRole, withSlash(dir) + s);
    }
    list->setCurrentRow(-1);
    list->clearSelection();
    // Empties the folder edit, so after a change of drive confirm warns until an entry is
    // selected.
    showSelectedPath();
}

// A row outside the list gives an empty string.
QString TDirOpenForm::itemPath(int row) const
{
    const QListWidgetItem *item = ui->DirectoryListBox1->item(row);
    return item ? item->data(PathRole).toString() : QString();
}

bool TDirOpenForm::selectPath(const QString &path)
{
    QListWidget *list = ui->DirectoryListBox1;
    const QString clean = QDir::cleanPath(path);
    for (int i = 0; i < list->count(); ++i) {
        if (QDir::cleanPath(itemPath(i)) == clean) {
            list->setCurrentRow(i);
            // Called directly because selecting a row that is already current sends no signal.
            showSelectedPath();
            return true;
        }
    }
    return false;
}

void TDirOpenForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    showSelectedPath();
    ui->DirectoryListBox1->setFocus();
}

void TDirOpenForm::keyPressEvent(QKeyEvent *event)
{
    // Return opens the highlighted folder (the list); only the OK button
    // chooses, so Return reaches a button only when it has the focus.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !qobject_cast<QPushButton *>(focusWidget())) {
        // Accepting the key keeps QDialog from pressing its default button, which could close the
        // window.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

QString TDirOpenForm::shownFolder() const
{
    const QString text = ui->Edit1->text().trimmed();
    if (text.isEmpty() || !QDir::isAbsolutePath(text))
        return {};
    const QFileInfo info(text);
    return info.isDir() ? QDir::cleanPath(info.absoluteFilePath()) : QString();
}

void TDirOpenForm::showSelectedPath()
{
    const QList<QListWidgetItem *> sel = ui->DirectoryListBox1->selectedItems();
    ui->Edit1->setText(sel.isEmpty() ? QString() : sel.first()->data(PathRole).toString());
}

// Moves the selection up one entry without changing the current folder; on the first row it stays
// put.
void TDirOpenForm::selectAbove()
{
    QListWidget *list = ui->DirectoryListBox1;
    const int row = list->currentRow();
    if (row > 0)
        list->setCurrentRow(row - 1);
    showSelectedPath();
}

void TDirOpenForm::confirm()
{
    // The folder shown must (still) exist.
    const QString folder = shownFolder();
    if (folder.isEmpty()) {
        ShowWarningMessage(QStringLiteral("必须选择一个目录"));
        return;
    }
    // GetDirectory reads its result from the edit, so the cleaned path is written back before
    // closing.
    ui->Edit1->setText(folder);
    accept();
}

void TDirOpenForm::driveChosen(int index)
{
    setCurrentDirectory(ui->DriveComboBox1->itemText(index));
}

// The form gets no Qt parent; the unique_ptr alone owns it.
TOpenDirDialog::TOpenDirDialog(QObject *owner) : QObject(owner), m_form(std::make_unique<TDirOpenForm>())
{
}

TOpenDirDialog::~TOpenDirDialog() = default;

bool TOpenDirDialog::Execute()
{
    m_form->setWindowTitle(m_type == Open ? QStringLiteral("选择要保存的目录")
                                          : QStringLiteral("选择要存放的目录"));
    QFont f = m_form->font();
    if (m_language == GB) {
        f.setFamily(QStringLiteral("宋体"));
        f.setPointSize(9);
    } else {
        f.setFamily(Big5FontName);
        f.setPointSize(11);
    }
    m_form->setFont(f);
    return platform::DialogPresenter::current().execDialog(m_form.get()) == QDialog::Accepted;
}

// Reads the edit whatever Execute returned, so callers test that result first. An empty edit stays
// empty, because adding a slash would turn it into the root folder.
QString TOpenDirDialog::GetDirectory() const
{
    const QString dir = m_form->folderEdit()->text().trimmed();
    return dir.isEmpty() ? dir : withSlash(dir);
}

} // namespace qz

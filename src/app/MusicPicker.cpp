/*
 * Builds the song picker overlay, fills it from a folder scan run on a pool thread, and reports
 * the ticked songs to the delegate. The scan's result comes back to the main thread through
 * setSongs, which stores it and calls relist. relist merges the scanned songs with the hand-added
 * ones into songs_ and rebuilds the list rows, taking each row's tick from picked_. Ticking a box
 * updates picked_ through itemChanged, and the filter only hides rows. done turns picked_ back
 * into songs in the order they were ticked.
 */
#include "app/MusicPicker.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QThreadPool>
#include <QVBoxLayout>

#include <algorithm>

#include "app/AppResources.h"
#include "app/MusicLibrary.h"

namespace zv::app {

namespace {

// Each row keeps its song's file path under this role; setPicked, itemChanged and visiblePaths
// find rows by it.
constexpr int kPathRole = Qt::UserRole;

QString itemText(const MusicSong& song) {
    // Song without an artist shows the title alone, otherwise "title — artist"; the filter matches
    // against this text, not the path.
    return song.artist.isEmpty() ? song.title : song.title + QStringLiteral(" — ") + song.artist;
}

}  // namespace

MusicPicker::MusicPicker(QString folder, QString cacheFile, QWidget* parent)
    : QWidget(parent),
      folder_(std::move(folder)),
      cacheFile_(std::move(cacheFile)),
      prompt_(new QLabel(this)),
      filter_(new QLineEdit(this)),
      list_(new QListWidget(this)),
      status_(new QLabel(this)),
      addFiles_(new QPushButton(AppResources::text("MUSIC_ADD_FILES"), this)),
      ok_(new QPushButton(AppResources::text("MUSIC_PICKER_OK"), this)),
      cancel_(new QPushButton(AppResources::text("MUSIC_PICKER_CANCEL"), this)) {
    setObjectName("MusicPicker");
    // With autoFill and an opaque window colour, the overlay hides the parent widgets it covers.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(24, 24, 26));
    palette.setColor(QPalette::WindowText, Qt::white);
    setPalette(palette);
    prompt_->setWordWrap(true);
    prompt_->setAlignment(Qt::AlignCenter);
    filter_->setPlaceholderText(AppResources::text("MUSIC_FILTER_HINT"));
    filter_->setAccessibleName(AppResources::text("MUSIC_FILTER_HINT"));
    filter_->setClearButtonEnabled(true);
    list_->setAccessibleName(AppResources::text("MEDIA_PICLER_TITLE"));
    status_->setWordWrap(true);
    status_->setAlignment(Qt::AlignCenter);
    ok_->setDefault(true);

    auto* buttons = new QHBoxLayout();
    buttons->addWidget(addFiles_);
    buttons->addStretch(1);
    buttons->addWidget(cancel_);
    buttons->addWidget(ok_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt_);
    layout->addWidget(filter_);
    layout->addWidget(status_);
    // Stretch factor 1 gives the list all the height the other rows leave.
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);

    connect(filter_, &QLineEdit::textChanged, this, &MusicPicker::applyFilter);
    connect(list_, &QListWidget::itemChanged, this, &MusicPicker::itemChanged);
    connect(addFiles_, &QPushButton::clicked, this, &MusicPicker::addFiles);
    connect(ok_, &QPushButton::clicked, this, &MusicPicker::done);
    connect(cancel_, &QPushButton::clicked, this, &MusicPicker::cancel);
    // The overlay copies the parent's rect and follows its resizes through eventFilter, so it
    // keeps covering the parent.
    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
    // The scan starts at once, so the status reads "scanning" from the first frame.
    startScan();
}

bool MusicPicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void MusicPicker::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MusicPicker::startScan() {
    scanning_ = true;
    status_->setText(AppResources::text("MUSIC_SCANNING"));
    status_->show();
    QPointer<MusicPicker> self(this);
    // The worker gets copies of folder and cache path and never touches the picker's members; the
    // QPointer becomes null if the picker is deleted before the scan ends.
    QThreadPool::globalInstance()->start([self, folder = folder_, cacheFile = cacheFile_] {
        MusicLibrary library(cacheFile);
        std::vector<MusicSong> songs = library.scan(folder);
        // Queued to the application object, so the lambda, and with it setSongs, runs on the main
        // thread.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, songs = std::move(songs)]() mutable {
                // When the picker is gone the scanned songs are simply dropped.
                if (self) self->setSongs(std::move(songs));
            },
            Qt::QueuedConnection);
    });
}

void MusicPicker::setSongs(std::vector<MusicSong> songs) {
    scanning_ = false;
    scanned_ = std::move(songs);
    relist();
}

void MusicPicker::relist() {
    // A hand-added file whose path is already in the list is skipped. Because songs grows during
    // the loop, a file added twice is listed once.
    std::vector<MusicSong> songs = scanned_;
    // Files added by hand stay listed after the folder's songs.
    for (const MusicSong& song : added_) {
        if (std::none_of(songs.begin(), songs.end(), [&](const MusicSong& s) { return s.path == song.path; })) {
            songs.push_back(song);
        }
    }
    songs_ = std::move(songs);
    // Blocking the list's signals keeps setCheckState from firing itemChanged, which would
    // otherwise reorder picked_ while the rows are rebuilt.
    const QSignalBlocker blocker(list_);
    list_->clear();
    for (const MusicSong& song : songs_) {
        auto* item = new QListWidgetItem(itemText(song), list_);
        item->setData(kPathRole, song.path);
        item->setToolTip(song.path);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(picked_.contains(song.path) ? Qt::Checked : Qt::Unchecked);
    }
    // While the folder is read, the status says so.
    if (!scanning_ && songs_.empty()) {
        status_->setText(AppResources::format(QFileInfo(folder_).isDir() ? "MUSIC_FOLDER_EMPTY" : "MUSIC_FOLDER_MISSING",
                                              QDir::toNativeSeparators(folder_)));
        status_->show();
    } else if (!scanning_) {
        status_->clear();
        status_->hide();
    }
    // The rebuilt rows start visible, so the current filter is applied to them again.
    applyFilter();
}

void MusicPicker::setPicked(const QString& path, bool picked) {
    for (int i = 0; i < list_->count(); ++i) {
        if (list_->item(i)->data(kPathRole).toString() == path) {
            // Not signal-blocked, so the change reaches itemChanged and updates picked_ exactly as
            // a click would.
            list_->item(i)->setCheckState(picked ? Qt::Checked : Qt::Unchecked);
        }
    }
}

void MusicPicker::itemChanged(QListWidgetItem* item) {
    const QString path = item->data(kPathRole).toString();
    // Removing before appending keeps each path once and moves a re-ticked path to the end.
    // Ticking A, then B, unticking A and ticking A again leaves [B, A].
    picked_.removeAll(path);
    if (item->checkState() == Qt::Checked) picked_.append(path);
}

void MusicPicker::applyFilter() {
    const QString text = filter_->text().trimmed();
    for (int i = 0; i < list_->count(); ++i) {
        QListWidgetItem* item = list_->item(i);
        // A filter that is empty or only spaces shows every row.
        item->setHidden(!text.isEmpty() && !item->text().contains(text, Qt::CaseInsensitive));
    }
}

QStringList MusicPicker::visiblePaths() const {
    QStringList paths;
    for (int i = 0; i < list_->count(); ++i) {
        if (!list_->item(i)->isHidden()) paths.append(list_->item(i)->data(kPathRole).toString());
    }
    return paths;
}

void MusicPicker::addFiles() {
    const QStringList files = QFileDialog::getOpenFileNames(
        this, AppResources::text("MUSIC_ADD_FILES"), folder_,
        AppResources::text("MUSIC_FILE_TYPES") + " (*.mp3 *.ogg *.oga *.opus *.flac *.m4a *.wav)");
    for (const QString& file : files) {
        if (!MusicLibrary::isMusicFile(file)) continue;
        // The path is made absolute before it is compared with picked_ and with the listed paths.
        const QString path = QFileInfo(file).absoluteFilePath();
        added_.push_back(MusicLibrary::readSong(path));
        // Chosen files start ticked. A cancelled dialog yields no files, and the relist that
        // follows leaves the rows as they were.
        if (!picked_.contains(path)) picked_.append(path);
    }
    relist();
}

void MusicPicker::done() {
    std::vector<MusicSong> picked;
    // Ticked paths with no listed song are dropped, and the rest keep their ticking order. The
    // picker does not close itself; the delegate decides.
    for (const QString& path : picked_) {
        const auto song = std::find_if(songs_.begin(), songs_.end(), [&](const MusicSong& s) { return s.path == path; });
        if (song != songs_.end()) picked.push_back(*song);
    }
    if (delegate_) delegate_->mediaPickerDidPickMediaItems(this, std::move(picked));
}

void MusicPicker::cancel() {
    if (delegate_) delegate_->mediaPickerDidCancel(this);
}

}  // namespace zv::app

/*
 * Walks a folder tree for audio files by suffix and reads title, artist, lyrics and length with
 * TagLib. The results are kept in a binary cache file keyed by absolute path, so a file with the
 * same modification time and size skips tag reading. scan first reads the cache, then walks the
 * tree and reuses or rereads each file. It sorts the songs by path and rewrites the cache when
 * anything changed. Artwork is read per container type from ID3v2 frames, FLAC picture blocks,
 * Xiph comments or MP4 cover atoms. Without one, it falls back to a cover image in the song's
 * folder.
 */
#include "app/MusicLibrary.h"

#include <QDataStream>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <unordered_map>

#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/opusfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>

namespace zv::app {

namespace {

// The cache file starts with this value; a file that starts with any other value is read as an
// empty cache.
constexpr quint32 kCacheMagic = 0x5a564d31;  // "ZVM1"
// The suffixes are lower case, and every comparison lower-cases the file's suffix first.
const QStringList kSuffixes = {"mp3", "ogg", "oga", "opus", "flac", "m4a", "wav"};

// modified (milliseconds since the epoch) and size (bytes) together decide whether a cached entry
// is still valid.
struct CachedSong {
    qint64 modified = 0;
    qint64 size = 0;
    MusicSong song;
};

// to8Bit(true) gives UTF-8; surrounding whitespace is trimmed.
QString fromTag(const TagLib::String& text) { return QString::fromStdString(text.to8Bit(true)).trimmed(); }

QImage fromBytes(const TagLib::ByteVector& bytes) {
    // QImage::fromData detects the format from the bytes; data it cannot decode gives a null
    // image.
    return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
}

// The front cover when the tag names one, else the first picture.
QImage fromId3v2(TagLib::ID3v2::Tag* tag) {
    if (!tag) return {};
    QImage first;
    // Pictures that fail to decode are skipped, so a broken front cover falls through to the next
    // picture.
    for (TagLib::ID3v2::Frame* frame : tag->frameList("APIC")) {
        auto* picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frame);
        if (!picture) continue;
        QImage image = fromBytes(picture->picture());
        if (image.isNull()) continue;
        if (picture->type() == TagLib::ID3v2::AttachedPictureFrame::FrontCover) return image;
        if (first.isNull()) first = image;
    }
    return first;
}

QImage fromFlacPictures(const TagLib::List<TagLib::FLAC::Picture*>& pictures) {
    QImage first;
    for (TagLib::FLAC::Picture* picture : pictures) {
        QImage image = fromBytes(picture->data());
        if (image.isNull()) continue;
        if (picture->type() == TagLib::FLAC::Picture::FrontCover) return image;
        if (first.isNull()) first = image;
    }
    return first;
}

QImage artworkInTags(TagLib::File* file) {
    // MPEG and WAV files both carry ID3v2; a file without that tag gives a null image.
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file)) return fromId3v2(mpeg->ID3v2Tag());
    if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file)) return fromId3v2(wav->ID3v2Tag());
    if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file)) {
        QImage image = fromFlacPictures(flac->pictureList());
        // The FLAC picture blocks are tried first, then the pictures in the Xiph comment.
        if (image.isNull() && flac->xiphComment()) image = fromFlacPictures(flac->xiphComment()->pictureList());
        return image;
    }
    if (auto* vorbis = dynamic_cast<TagLib::Ogg::Vorbis::File*>(file)) {
        return vorbis->tag() ? fromFlacPictures(vorbis->tag()->pictureList()) : QImage();
    }
    if (auto* opus = dynamic_cast<TagLib::Ogg::Opus::File*>(file)) {
        return opus->tag() ? fromFlacPictures(opus->tag()->pictureList()) : QImage();
    }
    if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file)) {
        // For MP4, the first "covr" item that decodes is used.
        if (!mp4->tag() || !mp4->tag()->contains("covr")) return {};
        for (const TagLib::MP4::CoverArt& cover : mp4->tag()->item("covr").toCoverArtList()) {
            QImage image = fromBytes(cover.data());
            if (!image.isNull()) return image;
        }
    }
    // Other file types, or files without a usable picture, give a null image, and readArtwork then
    // looks in the folder.
    return {};
}

std::unordered_map<QString, CachedSong> readCache(const QString& path) {
    std::unordered_map<QString, CachedSong> cache;
    QFile file(path);
    // A missing or unreadable cache gives an empty map, so every file is read from its tags.
    if (!file.open(QIODevice::ReadOnly)) return cache;
    QDataStream in(&file);
    quint32 magic = 0;
    quint32 count = 0;
    in >> magic >> count;
    if (magic != kCacheMagic) return cache;
    // Reading stops at count or at the first stream error. An entry cut off partway fails the
    // status check and is dropped.
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        CachedSong entry;
        // The fields must be read in exactly the order writeCache writes them, with the duration
        // as qint32.
        qint32 duration = 0;
        in >> entry.song.path >> entry.modified >> entry.size >> entry.song.title >> entry.song.artist >>
            entry.song.lyrics >> duration;
        entry.song.durationSeconds = duration;
        if (in.status() == QDataStream::Ok) cache.emplace(entry.song.path, std::move(entry));
    }
    return cache;
}

void writeCache(const QString& path, const std::vector<CachedSong>& songs) {
    // The parent folder is created first. QSaveFile writes to a temporary file and replaces the
    // old cache only on commit, so an interrupted write keeps the old cache.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return;
    QDataStream out(&file);
    out << kCacheMagic << static_cast<quint32>(songs.size());
    for (const CachedSong& entry : songs) {
        out << entry.song.path << entry.modified << entry.size << entry.song.title << entry.song.artist
            << entry.song.lyrics << static_cast<qint32>(entry.song.durationSeconds);
    }
    file.commit();
}

}  // namespace

MusicLibrary::MusicLibrary(QString cacheFile) : cacheFile_(std::move(cacheFile)) {}

QString MusicLibrary::defaultFolder() { return QStandardPaths::writableLocation(QStandardPaths::MusicLocation); }

bool MusicLibrary::isMusicFile(const QString& path) {
    return kSuffixes.contains(QFileInfo(path).suffix().toLower());
}

std::vector<MusicSong> MusicLibrary::scan(const QString& folder) {
    // The count is reset before the early return, so filesRead() always describes this call.
    filesRead_ = 0;
    std::vector<CachedSong> found;
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return {};
    std::unordered_map<QString, CachedSong> cache = readCache(cacheFile_);
    bool changed = false;
    // The walk descends into subdirectories and follows symbolic links; only readable files are
    // listed.
    QDirIterator files(folder, QDir::Files | QDir::Readable, QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    while (files.hasNext()) {
        files.next();
        const QFileInfo info = files.fileInfo();
        if (!kSuffixes.contains(info.suffix().toLower())) continue;
        const QString path = info.absoluteFilePath();
        // A cache hit needs both values to be equal. A file rewritten to a different size is
        // reread even if the timestamp matches.
        const qint64 modified = info.lastModified().toMSecsSinceEpoch();
        const auto cached = cache.find(path);
        if (cached != cache.end() && cached->second.modified == modified && cached->second.size == info.size()) {
            // The cache entry is moved from, but cache.size() still counts it for the test after
            // the loop.
            found.push_back(std::move(cached->second));
            continue;
        }
        // Every file read from its tags counts toward filesRead_ and marks the cache for
        // rewriting.
        found.push_back({modified, info.size(), readSong(path)});
        ++filesRead_;
        changed = true;
    }
    // Sorting by path makes the result independent of the order in which the directory is walked.
    std::sort(found.begin(), found.end(),
              [](const CachedSong& a, const CachedSong& b) { return a.song.path < b.song.path; });
    // Entries of files gone from the folder are dropped with the next write.
    if (changed || found.size() != cache.size()) writeCache(cacheFile_, found);
    std::vector<MusicSong> songs;
    songs.reserve(found.size());
    for (CachedSong& entry : found) songs.push_back(std::move(entry.song));
    return songs;
}

MusicSong MusicLibrary::readSong(const QString& path) {
    MusicSong song;
    song.path = path;
    const QByteArray name = QFile::encodeName(path);
    // Audio properties are read with Fast accuracy, so the length comes out quickly as an
    // estimate.
    TagLib::FileRef file(name.constData(), true, TagLib::AudioProperties::Fast);
    if (!file.isNull() && file.tag()) {
        song.title = fromTag(file.tag()->title());
        song.artist = fromTag(file.tag()->artist());
        const TagLib::PropertyMap properties = file.file()->properties();
        const auto lyrics = properties.find("LYRICS");
        // Only the first LYRICS value is kept.
        if (lyrics != properties.end() && !lyrics->second.isEmpty()) song.lyrics = fromTag(lyrics->second.front());
    }
    // The length is read even when the file has no tag.
    if (!file.isNull() && file.audioProperties()) song.durationSeconds = file.audioProperties()->lengthInSeconds();
    // The fallback title is the name without its last suffix, so "a.b.mp3" becomes "a.b".
    if (song.title.isEmpty()) song.title = QFileInfo(path).completeBaseName();
    return song;
}

QImage MusicLibrary::readArtwork(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    // Audio properties are not read here, since only the tags are needed.
    TagLib::FileRef file(name.constData(), false);
    QImage image = file.isNull() ? QImage() : artworkInTags(file.file());
    if (!image.isNull()) return image;
    const QDir folder = QFileInfo(path).absoluteDir();
    // The matching names are tried in the listing's order; the first one that loads wins.
    for (const QString& cover : folder.entryList({"cover.jpg", "folder.jpg"}, QDir::Files)) {
        image.load(folder.filePath(cover));
        if (!image.isNull()) return image;
    }
    // At this point the image is null.
    return image;
}

}  // namespace zv::app

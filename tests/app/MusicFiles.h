#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

#include <cmath>
#include <cstdint>

#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/xiphcomment.h>
#include <taglib/id3v2tag.h>
#include <taglib/tpropertymap.h>
#include <taglib/wavfile.h>

namespace zv::testing {

// Short audio files made at test time, so no music has to be fetched.

// A mono 16-bit sine tone of the given length as a WAV file.
inline bool writeWav(const QString& path, double seconds, double hertz = 440.0) {
    constexpr int kRate = 8000;
    const auto frames = static_cast<std::uint32_t>(seconds * kRate);
    QByteArray data;
    data.reserve(static_cast<int>(frames * 2));
    for (std::uint32_t i = 0; i < frames; ++i) {
        const auto sample = static_cast<std::int16_t>(8000.0 * std::sin(2.0 * M_PI * hertz * i / kRate));
        data.append(static_cast<char>(sample & 0xff)).append(static_cast<char>((sample >> 8) & 0xff));
    }
    auto le32 = [](std::uint32_t v) {
        QByteArray b(4, '\0');
        for (int k = 0; k < 4; ++k) b[k] = static_cast<char>((v >> (8 * k)) & 0xff);
        return b;
    };
    auto le16 = [](std::uint16_t v) { return QByteArray(1, static_cast<char>(v & 0xff)) + QByteArray(1, static_cast<char>(v >> 8)); };
    QByteArray file = "RIFF" + le32(36 + static_cast<std::uint32_t>(data.size())) + "WAVEfmt " + le32(16) + le16(1) +
                      le16(1) + le32(kRate) + le32(kRate * 2) + le16(2) + le16(16) + "data" +
                      le32(static_cast<std::uint32_t>(data.size())) + data;
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(file) == file.size();
}

inline QByteArray pngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Writes an ID3v2 tag into a WAV file; a null artwork leaves the picture out.
inline bool tagWav(const QString& path, const QString& title, const QString& artist, const QString& lyrics,
                   const QImage& artwork = QImage()) {
    const QByteArray name = QFile::encodeName(path);
    TagLib::RIFF::WAV::File file(name.constData());
    if (!file.isValid()) return false;
    TagLib::ID3v2::Tag* tag = file.ID3v2Tag();
    tag->setTitle(TagLib::String(title.toStdString(), TagLib::String::UTF8));
    tag->setArtist(TagLib::String(artist.toStdString(), TagLib::String::UTF8));
    if (!lyrics.isEmpty()) {
        TagLib::PropertyMap properties = tag->properties();
        properties.replace("LYRICS", TagLib::StringList(TagLib::String(lyrics.toStdString(), TagLib::String::UTF8)));
        tag->setProperties(properties);
    }
    if (!artwork.isNull()) {
        // The tag takes the frame over.
        auto* picture = new TagLib::ID3v2::AttachedPictureFrame();
        const QByteArray bytes = pngBytes(artwork);
        picture->setMimeType("image/png");
        picture->setType(TagLib::ID3v2::AttachedPictureFrame::FrontCover);
        picture->setPicture(TagLib::ByteVector(bytes.constData(), static_cast<unsigned>(bytes.size())));
        tag->addFrame(picture);
    }
    return file.save();
}

// A tagged song: a WAV tone of the given length with title, artist and, when given, artwork.
inline bool writeSong(const QString& path, const QString& title, const QString& artist, double seconds = 1.0,
                      const QImage& artwork = QImage()) {
    return writeWav(path, seconds) && tagWav(path, title, artist, QString(), artwork);
}

// A FLAC file of the given length in its stream information and no audio frames, with a
// Vorbis comment and, when given, a front cover picture: enough for the tags, not for a player.
inline bool writeFlac(const QString& path, double seconds, const QString& title, const QString& artist,
                      const QImage& artwork = QImage()) {
    constexpr std::uint64_t kRate = 8000;
    const auto samples = static_cast<std::uint64_t>(seconds * kRate);
    const std::uint64_t packed = (kRate << 44) | (std::uint64_t{15} << 36) | samples;  // mono, 16 bits
    QByteArray info = QByteArray::fromHex("10001000000000000000");
    for (int k = 7; k >= 0; --k) info.append(static_cast<char>((packed >> (8 * k)) & 0xff));
    info.append(QByteArray(16, '\0'));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write("fLaC" + QByteArray::fromHex("80000022") + info) != 42) return false;
    out.close();
    const QByteArray name = QFile::encodeName(path);
    TagLib::FLAC::File file(name.constData());
    if (!file.isValid()) return false;
    file.xiphComment(true)->setTitle(TagLib::String(title.toStdString(), TagLib::String::UTF8));
    file.xiphComment(true)->setArtist(TagLib::String(artist.toStdString(), TagLib::String::UTF8));
    if (!artwork.isNull()) {
        // The file takes the picture over.
        auto* picture = new TagLib::FLAC::Picture();
        const QByteArray bytes = pngBytes(artwork);
        picture->setMimeType("image/png");
        picture->setType(TagLib::FLAC::Picture::FrontCover);
        picture->setData(TagLib::ByteVector(bytes.constData(), static_cast<unsigned>(bytes.size())));
        file.addPicture(picture);
    }
    return file.save();
}

// Bytes no decoder takes for audio, under a music file's name.
inline bool writeCorrupt(const QString& path) {
    QFile out(path);
    return out.open(QIODevice::WriteOnly) && out.write(QByteArray(4096, '\x5a')) == 4096;
}

}  // namespace zv::testing

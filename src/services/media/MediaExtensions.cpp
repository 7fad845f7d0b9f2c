// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/MediaExtensions.h"

#include <QFileInfo>

#include <algorithm>

namespace qm {

// Decides whether a path names media purely from its extension, without opening the file. The
// audio and video lists are merged once into a single set, and both the path check and the
// downloader's accessors read that set, so an entry added to either list reaches them all. Entries
// must be lower case and without a dot, because lookups lower only the path's side.
const QSet<QString>& audioFileExtensions()
{
    static const QSet<QString> extensions{
        u"aac"_qs,  u"ac3"_qs,  u"adts"_qs, u"aif"_qs,  u"aifc"_qs, u"aiff"_qs, u"alac"_qs, u"amr"_qs,  u"ape"_qs,
        u"au"_qs,   u"awb"_qs,  u"bwf"_qs,  u"caf"_qs,  u"eac3"_qs, u"flac"_qs, u"m1a"_qs,  u"m2a"_qs,  u"m4a"_qs,
        u"m4b"_qs,  u"m4r"_qs,  u"mka"_qs,  u"mp1"_qs,  u"mp2"_qs,  u"mp3"_qs,  u"mpa"_qs,  u"mpga"_qs, u"oga"_qs,
        u"ogg"_qs,  u"opus"_qs, u"ra"_qs,   u"snd"_qs,  u"w64"_qs,  u"wav"_qs,  u"wave"_qs, u"weba"_qs, u"wma"_qs,
    };
    return extensions;
}

const QSet<QString>& videoFileExtensions()
{
    static const QSet<QString> extensions{
        u"3g2"_qs, u"3gp"_qs, u"3gpp"_qs, u"asf"_qs,  u"avi"_qs, u"divx"_qs, u"dv"_qs,   u"f4v"_qs,
        u"flv"_qs, u"m2p"_qs, u"m2t"_qs,  u"m2ts"_qs, u"m2v"_qs, u"m4v"_qs,  u"mkv"_qs,  u"mod"_qs,
        u"mov"_qs, u"mp4"_qs, u"mpe"_qs,  u"mpeg"_qs, u"mpg"_qs, u"mts"_qs,  u"mxf"_qs,  u"ogv"_qs,
        u"qt"_qs,  u"rm"_qs,  u"rmvb"_qs, u"tod"_qs,  u"ts"_qs,  u"vob"_qs,  u"webm"_qs, u"wmv"_qs,
    };
    return extensions;
}

const QSet<QString>& mediaFileExtensions()
{
    // Set union keeps one copy of an extension listed on both sides.
    static const QSet<QString> extensions = audioFileExtensions() | videoFileExtensions();
    return extensions;
}

bool hasMediaExtension(const QString& path)
{
    // Only the part after the last dot counts: "talk.backup.MP3" gives "MP3", which is looked up
    // as "mp3".
    const QString suffix = QFileInfo(path).suffix();
    return !suffix.isEmpty() && mediaFileExtensions().contains(suffix.toLower());
}

namespace MediaDownloader {

const QSet<QString>& mediaExtensions()
{
    return mediaFileExtensions();
}

const QStringList& sortedMediaExtensions()
{
    static const QStringList sorted = [] {
        // A QSet has no dependable order, so the values are copied out and sorted to give the same
        // list on each run.
        QStringList entries = mediaFileExtensions().values();
        std::sort(entries.begin(), entries.end());
        return entries;
    }();
    return sorted;
}

} // namespace MediaDownloader

} // namespace qm

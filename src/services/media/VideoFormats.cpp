// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/VideoFormats.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"

#include <QJsonValue>

#include <cmath>
#include <limits>
#include <set>

namespace qm::MediaDownloader {

namespace {

// Turns the JSON format list of a link into the choices offered to the user and, for a chosen one,
// into the format ids to fetch. Small readers interpret one JSON object, filters built on them
// decide which tracks qualify, and highestBitrate or bestPicture picks one of those. The size
// shown for a picture choice goes through the same selectFormats call as the later fetch, so it
// belongs to the same tracks. No state is kept between calls; a missing or unusable field becomes
// a default or nullopt.
QString lowerText(const QJsonObject& format, QLatin1StringView key, const QString& fallback)
{
    const QJsonValue value = format.value(key);
    return value.isString() ? value.toString().toLower() : fallback;
}

// A missing codec field reads as "none". A format that gives only "vcodec": "avc1.640028"
// therefore has a picture and no sound.
QString vcodec(const QJsonObject& f) { return lowerText(f, QLatin1StringView("vcodec"), QStringLiteral("none")); }
QString acodec(const QJsonObject& f) { return lowerText(f, QLatin1StringView("acodec"), QStringLiteral("none")); }
QString extension(const QJsonObject& f) { return lowerText(f, QLatin1StringView("ext"), QString()); }

bool hasPicture(const QJsonObject& f) { return vcodec(f) != u"none"; }
bool hasSound(const QJsonObject& f) { return acodec(f) != u"none"; }

bool usesHttp(const QJsonObject& f)
{
    // A format that names no protocol counts as https. Any other named protocol, such as
    // "m3u8_native", rules the format out.
    const QString protocol = lowerText(f, QLatin1StringView("protocol"), QStringLiteral("https"));
    return protocol == u"https" || protocol == u"http";
}

double bitrate(const QJsonObject& f)
{
    // "abr" is read only when "tbr" is not a number. With neither, the rate is 0 and the format
    // loses to any positive rate.
    for (const char* key : {"tbr", "abr"}) {
        const QJsonValue value = f.value(QLatin1StringView(key));
        if (value.isDouble())
            return value.toDouble();
    }
    return 0;
}

// A JSON number without a fraction that fits 64 bits.
std::optional<qint64> wholeNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    // The bound lies just under 2^63, which keeps the cast below defined. 1080.0 gives 1080, while
    // 1080.5 gives nullopt.
    if (!std::isfinite(number) || number != std::trunc(number) || std::abs(number) >= 9.2e18)
        return std::nullopt;
    return static_cast<qint64>(number);
}

std::optional<qint64> heightOf(const QJsonObject& f) { return wholeNumber(f.value(QLatin1StringView("height"))); }

std::optional<QString> formatIdOf(const QJsonObject& f)
{
    const QJsonValue value = f.value(QLatin1StringView("format_id"));
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

bool startsWithAny(const QString& text, std::initializer_list<const char*> prefixes)
{
    for (const char* prefix : prefixes) {
        if (text.startsWith(QLatin1StringView(prefix)))
            return true;
    }
    return false;
}

bool isCompatibleVideo(const QJsonObject& f)
{
    const QString ext = extension(f);
    // Codec names carry a profile after the family, as in "avc1.640028", so only the beginning is
    // compared. Sound is not tested here; the callers add that condition themselves.
    return hasPicture(f) && usesHttp(f) && (ext == u"mp4" || ext == u"m4v" || ext == u"mov")
        && startsWithAny(vcodec(f), {"avc1", "h264", "hev", "hvc", "av01"});
}

bool isCompatibleAudio(const QJsonObject& f)
{
    const QString ext = extension(f);
    // An "mp4" without a picture counts as a sound file. A webm track with Opus fails here but
    // still passes isSoundOnly.
    return hasSound(f) && !hasPicture(f) && usesHttp(f)
        && (ext == u"m4a" || ext == u"mp4" || ext == u"mp3" || ext == u"aac");
}

// This is isCompatibleAudio without the container test, so whenever a compatible track exists,
// bestAudio finds one too.
bool isSoundOnly(const QJsonObject& f) { return hasSound(f) && !hasPicture(f) && usesHttp(f); }

// The highest bitrate among the formats that pass; the earliest on a tie.
template <typename Predicate>
std::optional<QJsonObject> highestBitrate(const QList<QJsonObject>& formats, Predicate passes)
{
    std::optional<QJsonObject> best;
    for (const QJsonObject& f : formats) {
        if (passes(f) && (!best || bitrate(f) > bitrate(*best)))
            best = f;
    }
    return best;
}

std::optional<QJsonObject> bestCompatibleAudio(const QList<QJsonObject>& formats)
{
    return highestBitrate(formats, isCompatibleAudio);
}

std::optional<QJsonObject> bestAudio(const QList<QJsonObject>& formats)
{
    return highestBitrate(formats, isSoundOnly);
}

bool isBetterPicture(const QJsonObject& candidate, const QJsonObject& current)
{
    const qint64 a = heightOf(candidate).value_or(0);
    const qint64 b = heightOf(current).value_or(0);
    // Height decides first and bitrate only breaks a tie: 1080 at 2000 beats 720 at 5000. Both
    // comparisons are strict, so of two equal formats bestPicture keeps the earlier. An unknown
    // height counts as 0.
    return a > b || (a == b && bitrate(candidate) > bitrate(current));
}

template <typename Predicate>
std::optional<QJsonObject> bestPicture(const QList<QJsonObject>& formats, Predicate passes)
{
    std::optional<QJsonObject> best;
    for (const QJsonObject& f : formats) {
        if (passes(f) && (!best || isBetterPicture(f, *best)))
            best = f;
    }
    return best;
}

std::optional<FormatSelection> soundOnly(const std::optional<QJsonObject>& sound)
{
    if (!sound)
        return std::nullopt;
    const auto id = formatIdOf(*sound);
    // The height 0 goes with a selection that has no picture. A track without a text id cannot be
    // requested, so it gives no selection.
    return id ? std::optional(FormatSelection{std::nullopt, id, 0}) : std::nullopt;
}

std::optional<FormatSelection> combinedChoice(const std::optional<QJsonObject>& combined)
{
    if (!combined)
        return std::nullopt;
    const auto id = formatIdOf(*combined);
    // One format holds both tracks, so only the picture id is set and formatIdArgument yields a
    // single id.
    return id ? std::optional(FormatSelection{id, std::nullopt, heightOf(*combined).value_or(0)}) : std::nullopt;
}

std::optional<FormatSelection> separateChoice(const std::optional<QJsonObject>& picture,
                                              const std::optional<QJsonObject>& sound)
{
    if (!picture || !sound)
        return std::nullopt;
    const auto pictureId = formatIdOf(*picture);
    const auto soundId = formatIdOf(*sound);
    if (!pictureId || !soundId)
        return std::nullopt;
    return FormatSelection{pictureId, soundId, heightOf(*picture).value_or(0)};
}

std::optional<qint64> wavBytes(std::optional<double> durationSeconds)
{
    if (!durationSeconds || !std::isfinite(*durationSeconds))
        return std::nullopt;
    // The factors come to 176,400 bytes for each second, so 60 s give 10,584,000 bytes.
    const double bytes = std::trunc(*durationSeconds * 44'100 * 2 * 2);
    // A duration too long for a 64-bit size has no estimate.
    if (std::abs(bytes) >= 9.2e18)
        return std::nullopt;
    return static_cast<qint64>(bytes);
}

} // namespace

std::optional<FormatSelection> selectFormats(const QList<QJsonObject>& formats, qint64 height)
{
    if (height == 0) {
        const auto compatible = bestCompatibleAudio(formats);
        return soundOnly(compatible ? compatible : bestAudio(formats));
    }
    // A negative height, as in "Best available", means no upper limit.
    const qint64 limit = height < 0 ? std::numeric_limits<qint64>::max() : height;
    const auto fits = [limit](const QJsonObject& f) {
        const auto h = heightOf(f);
        // A format without a usable height never fits, not even when there is no limit.
        return h && *h >= 1 && *h <= limit;
    };
    // A format that already holds both tracks may have any codec and container. The picture to be
    // joined with a separate sound track must also pass isCompatibleVideo.
    const auto combined = bestPicture(formats, [&](const QJsonObject& f) {
        return hasPicture(f) && hasSound(f) && usesHttp(f) && fits(f);
    });
    const auto picture = bestPicture(formats, [&](const QJsonObject& f) {
        return !hasSound(f) && isCompatibleVideo(f) && fits(f);
    });
    const auto sound = bestCompatibleAudio(formats);
    // Separate tracks win only by a greater height. With a combined 720 and a picture of 1080 they
    // are preferred; at 1080 on both sides the combined format is taken.
    const bool preferSeparate = picture && sound
        && (!combined || heightOf(*combined).value_or(0) < heightOf(*picture).value_or(0));
    const auto first = preferSeparate ? separateChoice(picture, sound) : combinedChoice(combined);
    if (first)
        return first;
    // Reached when the preferred choice is absent or lacks an id. If the separate sound track has
    // no id, for example, the combined format is used after all.
    return preferSeparate ? combinedChoice(combined) : separateChoice(picture, sound);
}

std::optional<FormatSelection> formatSelection(const QList<QJsonObject>& formats, const VideoFormat& format)
{
    switch (format.kind) {
    case VideoFormat::Kind::video:
        return selectFormats(formats, format.height);
    case VideoFormat::Kind::audioOriginal:
        // Takes the highest bitrate in any container, whereas M4A and WAV look for a compatible
        // track first and fall back to this one.
        return soundOnly(bestAudio(formats));
    case VideoFormat::Kind::audioM4A:
    case VideoFormat::Kind::audioWAV:
        break;
    }
    const auto compatible = bestCompatibleAudio(formats);
    return soundOnly(compatible ? compatible : bestAudio(formats));
}

std::optional<qint64> formatSize(const QJsonObject& format)
{
    // The exact size is tried before the approximate one. A positive size with a fraction is cut
    // to whole bytes, so 1234.7 gives 1234.
    for (const char* key : {"filesize", "filesize_approx"}) {
        const QJsonValue value = format.value(QLatin1StringView(key));
        if (const auto whole = wholeNumber(value))
            return whole;
        if (value.isDouble() && value.toDouble() > 0 && value.toDouble() < 9.2e18)
            return static_cast<qint64>(value.toDouble());
    }
    return std::nullopt;
}

std::optional<qint64> estimatedBytes(qint64 height, const QList<QJsonObject>& formats)
{
    const auto selection = selectFormats(formats, height);
    if (!selection)
        return std::nullopt;
    qint64 total = 0;
    for (const auto& id : {selection->pictureFormatId, selection->soundFormatId}) {
        if (!id)
            continue;
        const auto match = std::find_if(formats.begin(), formats.end(),
                                        [&](const QJsonObject& f) { return formatIdOf(f) == id; });
        const auto size = match == formats.end() ? std::nullopt : formatSize(*match);
        // One track of unknown size voids the whole estimate, because a partial sum would look
        // like the full size. With both known, 50,000,000 and 4,000,000 give 54,000,000.
        if (!size)
            return std::nullopt;
        total += *size;
    }
    return total;
}

QString audioLabel(const QJsonObject& format)
{
    const QJsonValue codecValue = format.value(QLatin1StringView("acodec"));
    const QString codec = codecValue.isString() ? codecValue.toString().toUpper() : QString();
    QString label;
    // Only the beginning of the upper-case codec name counts, so "mp4a.40.2" is labelled "AAC". An
    // unrecognised codec falls back to the file extension, so "webm" becomes "WEBM".
    if (codec.startsWith(u"MP4A") || codec.startsWith(u"AAC"))
        label = QStringLiteral("AAC");
    else if (codec.startsWith(u"OPUS"))
        label = QStringLiteral("Opus");
    else if (codec.startsWith(u"MP3"))
        label = QStringLiteral("MP3");
    else if (codec.startsWith(u"VORBIS"))
        label = QStringLiteral("Vorbis");
    else if (codec.startsWith(u"FLAC"))
        label = QStringLiteral("FLAC");
    else {
        const QJsonValue ext = format.value(QLatin1StringView("ext"));
        label = ext.isString() ? ext.toString().toUpper() : QStringLiteral("AUDIO");
    }
    // A rate of 129.5 is shown as "130 kbps". One of 0.4 rounds to 0, and the label then has no
    // rate.
    const double kbps = std::round(bitrate(format));  // halves away from zero
    // A rate too large for a 64-bit number ("abr": 1e308) is shown as none.
    if (kbps >= 1 && kbps < 9.2e18)
        label += u' ' + QString::number(static_cast<qint64>(kbps)) + QStringLiteral(" kbps");
    return label;
}

QList<VideoFormat> formatChoices(const QList<QJsonObject>& formats, std::optional<double> durationSeconds)
{
    const bool anyCompatibleSound = std::any_of(formats.begin(), formats.end(), isCompatibleAudio);
    // Sorted from the tallest down and free of duplicates, so two 1080 formats give a single
    // "1080p" choice.
    std::set<qint64, std::greater<>> heights;
    for (const QJsonObject& f : formats) {
        const bool bothTracks = hasPicture(f) && hasSound(f) && usesHttp(f);
        // A picture without sound is offered only if there is a compatible track to join it with,
        // since selectFormats could not pair it otherwise.
        const bool joinablePicture = !hasSound(f) && isCompatibleVideo(f) && anyCompatibleSound;
        const auto h = heightOf(f);
        if ((bothTracks || joinablePicture) && h && *h >= 1)
            heights.insert(*h);
    }
    QList<VideoFormat> choices;
    if (!heights.empty()) {
        choices.append({-1, QStringLiteral("Best available"), VideoFormat::Kind::video, estimatedBytes(-1, formats)});
        for (const qint64 h : heights)
            choices.append({h, QString::number(h) + u'p', VideoFormat::Kind::video, estimatedBytes(h, formats)});
    }
    const auto compatible = bestCompatibleAudio(formats);
    if (compatible)
        choices.append({0, QStringLiteral("M4A"), VideoFormat::Kind::audioM4A, formatSize(*compatible)});
    const auto best = bestAudio(formats);
    if (!best)
        return choices;  // without any sound-only track there is no sound choice, not even WAV
    const auto compatibleId = compatible ? formatIdOf(*compatible) : std::nullopt;
    // When the best track is the one already offered as M4A, it is not listed twice. The ids are
    // compared, and two missing ids count as equal.
    if (formatIdOf(*best) != compatibleId)
        choices.append({0, audioLabel(*best), VideoFormat::Kind::audioOriginal, formatSize(*best)});
    choices.append({0, QStringLiteral("WAV"), VideoFormat::Kind::audioWAV, wavBytes(durationSeconds)});
    return choices;
}

std::optional<QString> resolutionNotice(qint64 requestedHeight, qint64 selectedHeight)
{
    // A notice needs a definite request and a lower result: 1080 asked and 720 selected gives one,
    // while "Best available" with its -1 never does.
    if (requestedHeight <= 0 || selectedHeight <= 0 || selectedHeight >= requestedHeight)
        return std::nullopt;
    return formatPlaceholders(
        localizedFromDefaults(QStringLiteral(
            "This site does not have %1$dp for this video, so Quillmarsh will save %2$dp — the best it really offers.")),
        {QString::number(requestedHeight), QString::number(selectedHeight)});
}

QString formatIdArgument(const FormatSelection& selection)
{
    QStringList ids;
    // The picture id always comes before the sound id, as in "137,140"; a selection with one id
    // gives just that id, without a comma.
    if (selection.pictureFormatId)
        ids << *selection.pictureFormatId;
    if (selection.soundFormatId)
        ids << *selection.soundFormatId;
    return ids.join(u',');
}

} // namespace qm::MediaDownloader

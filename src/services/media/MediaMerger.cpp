// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/MediaMerger.h"

#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "services/media/internal/LibavMedia.h"

#include <QDir>
#include <QFileInfo>

#include <stdexcept>

namespace qm::MediaMerger {
namespace {

using internal::MediaToolError;
using internal::StreamSource;

// Runs the track copying and decoding for downloaded media and settles how each failure reaches
// the caller. Each operation first makes the output folder, then hands the work to the internal
// media functions and returns the output path it was given. Joining turns a tool failure into a
// sentence for the user, while the two audio operations answer with an empty optional, so their
// callers must test the result.
MergeError mergeError(const char* key)
{
    return MergeError(localizedFromDefaults(key));
}

// An existing folder counts as success for mkpath, so only a folder that is absent and cannot be
// made throws.
void createOutputFolder(const QString& output)
{
    const QString folder = QFileInfo(output).absolutePath();
    if (!QDir().mkpath(folder))
        throw std::runtime_error("Could not create the folder " + folder.toStdString());
}

// Picks the user's sentence by the kind of failure. Only the kinds without a sentence of their own
// are logged, as their detail would otherwise be lost.
MergeError joinFailure(const MediaToolError& error)
{
    switch (error.kind()) {
    case MediaToolError::Kind::noStream:
        // The source number is the position in the list that merge passes: 0 is the picture,
        // anything else the sound.
        return error.source() == 0 ? mergeError("The picture file the site sent could not be read.")
                                   : mergeError("The sound file the site sent could not be read.");
    case MediaToolError::Kind::empty: return mergeError("The downloaded files turned out to be empty.");
    case MediaToolError::Kind::unsupportedCodec:
        return mergeError("This computer cannot save that combination of video and sound.");
    case MediaToolError::Kind::failed:
    case MediaToolError::Kind::changedWhileRead: break;
    }
    QuillmarshLog::transcribe.error(QStringLiteral("Media join failed: ") + QString::fromStdString(error.what()));
    return mergeError("The video and the sound could not be joined on this computer.");
}

} // namespace

QString merge(const QString& picture, const QString& sound, const QString& output,
              std::optional<double> expectedSeconds, std::stop_token token)
{
    createOutputFolder(output);
    try {
        // The picture must stay first, since joinFailure tells the two files apart by this order.
        internal::copyStreams({{picture, StreamSource::Kind::video}, {sound, StreamSource::Kind::audio}}, output,
                              "mp4", expectedSeconds, token);
    } catch (const MediaToolError& error) {
        throw joinFailure(error);
    }
    return output;
}

std::optional<QString> prepareAudioM4A(const QString& source, const QString& output,
                                       std::optional<double> expectedSeconds, std::stop_token token)
{
    try {
        createOutputFolder(output);
        internal::copyStreams({{source, StreamSource::Kind::audio}}, output, "ipod", expectedSeconds, token);
    } catch (const MediaToolError& error) {
        // Of the tool errors only a general failure is logged; the other kinds, such as a source
        // without sound, quietly give no result.
        if (error.kind() == MediaToolError::Kind::failed)
            QuillmarshLog::transcribe.error(QStringLiteral("Media join failed: ") + QString::fromStdString(error.what()));
        return std::nullopt;
    } catch (const std::runtime_error&) {
        // A folder that cannot be made ends here too, so unlike merge this gives no result instead
        // of throwing.
        return std::nullopt;
    }
    return output;
}

std::optional<QString> convertToWAV(const QString& source, const QString& output,
                                    std::optional<double> expectedSeconds, std::stop_token token)
{
    try {
        createOutputFolder(output);
        // The empty braces ask for no particular rate or channel count, which keeps those of the
        // source.
        internal::decodeToWav(source, output, {}, expectedSeconds, token);
    } catch (const MediaToolError& error) {
        // Every kind of tool error is logged here, unlike in the M4A copy.
        QuillmarshLog::transcribe.error(QStringLiteral("WAV conversion failed: ") + QString::fromStdString(error.what()));
        return std::nullopt;
    } catch (const std::runtime_error&) {
        return std::nullopt;
    }
    return output;
}

} // namespace qm::MediaMerger

// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/MediaInputPreparer.h"

#include "base/CancellationError.h"
#include "core/AppFolders.h"
#include "core/FailureCause.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "core/TemporaryItemPrefix.h"
#include "resources/LocalComputeCoordinator.h"
#include "services/media/internal/DocumentsPermit.h"
#include "services/media/internal/LibavMedia.h"

#include <QFile>
#include <QFileInfo>

namespace qm {
namespace {

// Finds the cheapest way to hand over a local file as readable audio: the input itself, then a
// copy of its audio track, then a full decode to WAV. Each result must pass the same readability
// check before it is returned. A failed copy usually just leads on to the decode, but a stop or a
// file that changed while being read ends the whole preparation. Both working steps take a new
// temporary path and run their media work under the coordinator's permit.
QString temporaryMediaPath(const QString& extension)
{
    const QString path = appTemporaryFilePath(TemporaryItemPrefix::mediaPreparation.toString(), u'.' + extension);
    if (path.isEmpty())
        throw MediaPreparationError(localizedFromDefaults(QStringLiteral("The temporary folder could not be created.")));
    return path;
}

// A file another program cut, grew or wrote to while it was copied or
// converted: the copy is not the recording, and no other way of reading it
// is tried.
MediaPreparationError changedWhileRead()
{
    return MediaPreparationError(localizedFromDefaults(QStringLiteral("the file changed while it was read")));
}

// Logs the file name without its folder and at most the last 600 characters of the detail; a blank
// detail logs nothing.
void logDecoderFailure(const QString& input, const QString& detail)
{
    const QString trimmed = detail.trimmed();
    if (trimmed.isEmpty())
        return;
    QuillmarshLog::transcribe.error(QStringLiteral("Built-in media decoder failed for ") + QFileInfo(input).fileName()
                                    + QStringLiteral(": ") + trimmed.right(600));
}

} // namespace

MediaInputPreparer::MediaInputPreparer(LocalComputeCoordinator& coordinator) : m_coordinator(coordinator) {}

PreparedMediaInput MediaInputPreparer::prepare(const QString& input, std::stop_token token,
                                               const StatusCallback& status) const
{
    const QFileInfo file(input);
    // A folder fails here just as a missing path does, since isFile is true for regular files
    // only.
    if (!file.isFile())
        throw PreparationError(localizedFromDefaults(QStringLiteral("The selected media file is no longer available.")));
    // The decoder would say only that it found no audio track in both.
    if (!file.isReadable())
        throw PreparationError(FailureCause::fileNotReadable);
    if (file.size() == 0)
        throw PreparationError(FailureCause::fileEmpty);
    // With no temporary file in the result, a later cleanup leaves the caller's own file alone.
    if (isReadableAudio(input))
        return {input, input, std::nullopt};

    if (status)
        status(QStringLiteral("Preparing the audio track locally…"));
    try {
        const QString exported = exportAudioTrack(input, token);
        // A copy can finish without an error and still not read as audio, so it is checked before
        // it is handed out.
        if (isReadableAudio(exported))
            return {exported, input, exported};
        // The rejected copy goes now, because the decode below writes to a path of its own and
        // nothing would refer to this one again.
        QFile::remove(exported);
    } catch (const CancellationError&) {
        // This handler stands ahead of the general one so that a stop is passed on and not taken
        // as a reason to start the longer conversion.
        throw;
    } catch (const internal::MediaToolError& error) {
        // Decoding would read the same altered file, so this kind of failure must not fall through
        // to the conversion.
        if (error.kind() == internal::MediaToolError::Kind::changedWhileRead)
            throw changedWhileRead();
        // Otherwise only a reason to decode the file instead.
    } catch (const std::exception&) {
        // Only a reason to decode the file instead.
    }

    if (status)
        status(QStringLiteral("Converting this format locally…"));
    // The last resort: its errors are not caught here and reach the caller as they are.
    const QString converted = convertToSpeechWav(input, token);
    return {converted, input, converted};
}

bool MediaInputPreparer::isReadableAudio(const QString& path)
{
    return internal::readsAsAudio(path);
}

QString MediaInputPreparer::exportAudioTrack(const QString& input, std::stop_token token) const
{
    throwIfCancelled(token);
    const QString output = temporaryMediaPath(QStringLiteral("m4a"));
    internal::withDocumentsPermit(m_coordinator, token, [&] {
        // "ipod" is the FFmpeg muxer name for M4A output. The missing length means the track is
        // not cut to an expected duration.
        internal::copyStreams({{input, internal::StreamSource::Kind::audio}}, output, "ipod", std::nullopt, token,
                              m_betweenPackets);
    });
    return output;
}

QString MediaInputPreparer::convertToSpeechWav(const QString& input, std::stop_token token) const
{
    const QString output = temporaryMediaPath(QStringLiteral("wav"));
    throwIfCancelled(token);
    try {
        internal::withDocumentsPermit(m_coordinator, token, [&] {
            // 16000 is the sample rate in Hz and 1 the channel count.
            internal::decodeToWav(input, output, {16000, 1}, std::nullopt, token, m_betweenPackets);
        });
    } catch (const internal::MediaToolError& error) {
        // Tested before the logging so that a changed file gets its own sentence and is not
        // reported as a damaged codec.
        if (error.kind() == internal::MediaToolError::Kind::changedWhileRead)
            throw changedWhileRead();
        logDecoderFailure(input, QString::fromStdString(error.what()));
        throw PreparationError(
            localizedFromDefaults(QStringLiteral("This file does not contain a readable audio track, or its codec is damaged.")));
    }
    // The caller learns the path only on success, so an unreadable result has to be deleted here.
    if (!isReadableAudio(output)) {
        QFile::remove(output);
        throw PreparationError(localizedFromDefaults(QStringLiteral("The converted file contains no readable audio.")));
    }
    return output;
}

} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/LinkProbe.h"

#include "services/media/helper/HelperLinkArgument.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "library/VideoMetadata.h"
#include "services/media/DownloadError.h"
#include "services/media/helper/HelperFailure.h"
#include "services/media/helper/HelperLocation.h"
#include "services/media/helper/HelperLinkRun.h"
#include "services/media/VideoFormats.h"
#include "services/media/WebLink.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace qm::MediaDownloader {

namespace {

// Asks the helper for a link's info JSON and turns the answer into format choices.
// availableFormats checks the link, obtains the helper and calls probeInfo, which runs it with
// probeArguments and gives the output to parseProbeOutput. probeInfo sorts failed runs by cause,
// each with its own sentence for the user, while the log gets the site and, for an ordinary
// failure, at most this many characters of error text.
constexpr qsizetype loggedErrorCharacters = 400;

} // namespace

QStringList probeArguments(const QUrl& url)
{
    // The "--" stays directly before the link, so the helper cannot take the link for an option.
    return {QStringLiteral("-J"), QStringLiteral("--no-warnings"), QStringLiteral("--no-playlist"),
            QStringLiteral("--socket-timeout"), QStringLiteral("20"), QStringLiteral("--"),
            helperLinkArgument(url)};
}

std::optional<ProbeInfo> parseProbeOutput(const QByteArray& output)
{
    // Broken or empty JSON gives a null document, which isObject() rejects like an array.
    const QJsonDocument document = QJsonDocument::fromJson(output);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject info = document.object();
    ProbeInfo probe;
    // A missing "formats" reads as an empty array, and entries that are not objects are skipped:
    // [{"a":1}, 3] yields one format.
    for (const QJsonValue& format : info.value(QLatin1StringView("formats")).toArray()) {
        if (format.isObject())
            probe.formats.append(format.toObject());
    }
    if (const QJsonValue title = info.value(QLatin1StringView("title")); title.isString())
        probe.title = title.toString();
    if (const QJsonValue id = info.value(QLatin1StringView("id")); id.isString())
        probe.id = id.toString();
    // A field of the wrong type keeps its default: "duration": 12.5 is taken, "duration": "12.5"
    // is not.
    if (const QJsonValue duration = info.value(QLatin1StringView("duration")); duration.isDouble())
        probe.duration = duration.toDouble();
    return probe;
}

ProbeInfo probeInfo(const QUrl& url, const QString& executable, const ChildProcessRunner::StartCallback& onStart,
                    std::stop_token token, std::chrono::milliseconds limit)
{
    HelperLinkRun helper(url);
    const ChildProcessResult result = helper.run(
        executable, probeArguments(url),
        {.timeLimit = limit, .outputCap = qsizetype(VideoMetadata::maximumInfoJsonBytes), .stopToken = token}, onStart);
    // The time-out and the output cap are tested before the exit status, since a helper stopped
    // for either could otherwise be reported as a crash.
    if (result.timedOut) {
        QuillmarshLog::transcribe.error(QStringLiteral("yt-dlp probe timed out for ") + siteOf(url));
        throw DownloadError(localizedFromDefaults(
            QStringLiteral("This site did not answer in time. Check the connection and try the link again.")));
    }
    // The helper was stopped for writing too much; what it wrote is cut short.
    if (result.outputOverflowed) {
        QuillmarshLog::transcribe.error(QStringLiteral("yt-dlp probe wrote more than the output limit for ") + siteOf(url));
        throw DownloadError(localizedFromDefaults(QStringLiteral("Couldn't read available formats for this URL.")));
    }
    // Only a stop someone asked for is a cancellation; any other death by a
    // signal is a crash of the helper.
    if (result.status.signaled() || result.status.exitCode() == 15) {
        if (result.stopRequested)
            throw DownloadError::cancelled();
        QuillmarshLog::transcribe.error(QStringLiteral("yt-dlp died on a signal for ") + siteOf(url));
        throw DownloadError(
            localizedFromDefaults(QStringLiteral("The download helper stopped unexpectedly. Try the link again.")));
    }
    if (result.status.exitCode() != 0) {
        // The link run may throw its own error first; only when it does not is the error text
        // logged and translated.
        helper.throwIfRefused();
        const QString errorText = QString::fromUtf8(result.errors);
        QuillmarshLog::transcribe.error(QStringLiteral("yt-dlp probe failed for ") + siteOf(url) + QStringLiteral(": ")
                                        + errorText.left(loggedErrorCharacters));
        // The whole error text is judged here, not the shortened log copy.
        throw DownloadError(friendlyFailure(errorText));
    }
    // A zero exit code is not enough: the output must also be a JSON object.
    if (auto probe = parseProbeOutput(result.output))
        return *probe;
    throw DownloadError(localizedFromDefaults(QStringLiteral("Couldn't read available formats for this URL.")));
}

AvailableFormats availableFormats(const QUrl& url, const ChildProcessRunner::StartCallback& onStart,
                                  std::stop_token token)
{
    if (!isWebLink(url))
        throw DownloadError(localizedFromDefaults(QStringLiteral("Only web links (http or https) can be downloaded.")));
    const QString executable = requireHelper({}, token);
    const ProbeInfo probe = probeInfo(url, executable, onStart, token);
    return {probe.title, formatChoices(probe.formats, probe.duration)};
}

} // namespace qm::MediaDownloader

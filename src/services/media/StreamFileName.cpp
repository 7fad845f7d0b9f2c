// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/media/StreamFileName.h"

#include "services/media/helper/HelperLinkArgument.h"
#include "platform/process/ChildProcessRunner.h"
#include "services/media/helper/HelperLocation.h"
#include "services/media/helper/HelperLinkRun.h"
#include "services/media/helper/HelperOutput.h"
#include "services/media/WebLink.h"

namespace qm::MediaDownloader {

// Asks the helper for the direct media addresses of a link and takes a file name from the first
// one, as a hint that may be absent. streamFileName leads through it: it checks the link, finds
// the installed helper, runs it with these arguments and hands the output to
// fileNameFromStreamAddresses. A failed step gives no value rather than an error.
QStringList streamFileNameArguments(const QUrl& url)
{
    return {QStringLiteral("-g"), QStringLiteral("--no-warnings"), QStringLiteral("--no-playlist"),
            QStringLiteral("--socket-timeout"), QStringLiteral("15"), QStringLiteral("--"),
            helperLinkArgument(url)};
}

std::optional<QString> fileNameFromStreamAddresses(const QByteArray& output)
{
    const auto text = decodeChunk(output);
    if (!text)
        return std::nullopt;
    const QStringList lines = splitLines(*text);
    if (lines.isEmpty())
        return std::nullopt;
    // "a/b/clip.mp4?x=1" is cut to "a/b/clip.mp4" and gives "clip.mp4"; empty parts are skipped,
    // so a slash at the end yields no empty name.
    const QStringList beforeQuery = lines.first().split(u'?', Qt::SkipEmptyParts);
    const QString address = beforeQuery.isEmpty() ? lines.first() : beforeQuery.first();
    const QStringList segments = address.split(u'/', Qt::SkipEmptyParts);
    if (segments.isEmpty())
        return std::nullopt;
    return segments.last();
}

std::optional<QString> streamFileName(const QUrl& url, std::stop_token token)
{
    if (!isWebLink(url))
        return std::nullopt;
    const auto executable = ytDlpPath();
    if (!executable)
        return std::nullopt;
    ChildProcessResult result;
    try {
        HelperLinkRun helper(url);
        result = helper.run(*executable, streamFileNameArguments(url),
                            {.timeLimit = streamFileNameLimit, .outputCap = streamAddressesOutputCap, .stopToken = token});
    } catch (...) {
        // A stop or a failed launch only means there is no hint.
        return std::nullopt;
    }
    // Output of a run that failed, timed out or overflowed may be cut short, so it is not read
    // even when it holds a line.
    if (!result.status.exited() || result.status.exitCode() != 0 || result.timedOut || result.outputOverflowed)
        return std::nullopt;
    return fileNameFromStreamAddresses(result.output);
}

} // namespace qm::MediaDownloader

// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/sources/HelperCommentsDownloader.h"

#include "core/TemporaryItemPrefix.h"
#include "services/media/helper/HelperLinkArgument.h"
#include "base/BoundedRead.h"
#include "base/CancellationError.h"
#include "core/AppFolders.h"
#include "core/Localization.h"
#include "services/media/helper/HelperLocation.h"
#include "services/media/helper/HelperLinkRun.h"
#include "services/media/RefusedRedirectError.h"
#include "services/sources/CommentsDocument.h"

#include <QDir>
#include <QStringDecoder>

#include <mutex>
#include <system_error>

namespace qm {

namespace {

QString unavailableMessage()
{
    return localizedFromDefaults(QStringLiteral("Quillmarsh's managed URL helper is unavailable or could not be verified."));
}

QString noMetadataMessage(const QString& tail)
{
    return localizedFromDefaults(QStringLiteral("yt-dlp returned no metadata for comments. ")) + tail;
}

// Removes the run's temporary folder however the fetch ends.
class ScratchFolder {
public:
    explicit ScratchFolder(QString path) : m_path(std::move(path)) {}
    ~ScratchFolder() { QDir(m_path).removeRecursively(); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

// The tail of the helper's error output, at most `cap` bytes; written on the
// runner's reader thread, read once the run has ended.
class ErrorTail {
public:
    explicit ErrorTail(qsizetype cap) : m_cap(cap) {}
    void append(const QByteArray& chunk)
    {
        std::lock_guard lock(m_lock);
        m_bytes += chunk;
        if (m_bytes.size() > m_cap)
            m_bytes.remove(0, m_bytes.size() - m_cap);
    }
    QByteArray bytes() const
    {
        std::lock_guard lock(m_lock);
        return m_bytes;
    }

private:
    const qsizetype m_cap;
    mutable std::mutex m_lock;
    QByteArray m_bytes;
};

QString defaultHelper(std::stop_token token)
{
    return MediaDownloader::requireHelper({}, std::move(token));
}

} // namespace

HelperCommentsDownloader::HelperCommentsDownloader(HelperLocator locate, std::chrono::milliseconds timeLimit)
    : m_locate(locate ? std::move(locate) : HelperLocator(defaultHelper)), m_timeLimit(timeLimit)
{
}

QStringList HelperCommentsDownloader::arguments(const QUrl& link, qint64 cap, const QString& outputBase)
{
    const QString limit = cap > 0 ? QString::number(cap) : QStringLiteral("all");
    return {QStringLiteral("--skip-download"),
            QStringLiteral("--no-playlist"),
            QStringLiteral("--write-info-json"),
            QStringLiteral("--write-comments"),
            QStringLiteral("--no-warnings"),
            QStringLiteral("--extractor-args"),
            QStringLiteral("youtube:max_comments=") + limit + QStringLiteral(",all,all,50;comment_sort=top"),
            QStringLiteral("-o"),
            outputBase,
            QStringLiteral("--"),
            MediaDownloader::helperLinkArgument(link)};
}

QString HelperCommentsDownloader::errorTail(const QByteArray& errors)
{
    QByteArray bytes = errors;
    // A tail cut from a longer output may start inside a character.
    while (!bytes.isEmpty() && (static_cast<unsigned char>(bytes.front()) & 0xC0) == 0x80)
        bytes.remove(0, 1);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return {};
    QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    while (lines.size() > 2)
        lines.removeFirst();
    return lines.join(u' ');
}

CommentsDownloader::FetchResult HelperCommentsDownloader::fetch(const QUrl& link, const QString& title, qint64 cap,
                                                                const ChildProcessRunner::StartCallback& processSink)
{
    return fetch(link, title, cap, processSink, {});
}

CommentsDownloader::FetchResult HelperCommentsDownloader::fetch(const QUrl& link, const QString& title, qint64 cap,
                                                                const ChildProcessRunner::StartCallback& processSink,
                                                                std::stop_token token)
{
    QString helper;
    try {
        helper = m_locate(token);
    } catch (const CancellationError&) {
        throw;
    } catch (...) {
        // The installer's own reason is its row's business; here only the outcome counts.
        throw CommentsError(unavailableMessage());
    }
    const QString folderPath = createAppTemporaryFolder(TemporaryItemPrefix::helperComments.toString());
    if (folderPath.isEmpty())
        throw std::runtime_error("Could not create a temporary folder for the comments download.");
    const ScratchFolder folder(folderPath);

    auto errors = std::make_shared<ErrorTail>(errorOutputCap);
    ChildProcessOptions options;
    options.timeLimit = m_timeLimit;
    // Standard output is thrown away and the error output trimmed as it
    // arrives, so no cap on their total is needed beyond a runaway's.
    options.outputCap = qsizetype(1) << 30;
    options.stopToken = token;
    options.onStandardOutput = [](const QByteArray&) {};
    options.onStandardError = [errors](const QByteArray& chunk) { errors->append(chunk); };
    MediaDownloader::HelperLinkRun run(link);
    ChildProcessResult result;
    try {
        result = run.run(helper, arguments(link, cap, folder.path() + QStringLiteral("/c")), std::move(options), processSink);
    } catch (const MediaDownloader::DownloadError& error) {
        throw CommentsError(error.message());
    } catch (const std::system_error& error) {
        throw CommentsError(localizedFromDefaults(QStringLiteral("Could not start yt-dlp: "))
                            + QString::fromLocal8Bit(error.what()));
    }
    throwIfCancelled(token);
    if (result.timedOut) {
        // Whatever a killed helper left is not trusted.
        throw CommentsError(noMetadataMessage(
            localizedFromDefaults(QStringLiteral("The comments download ran out of time and was stopped."))));
    }
    const std::optional<QByteArray> bytes =
        readRegularFile(folder.path() + QStringLiteral("/c.info.json"), infoFileCap, FinalLink::refuse);
    const std::optional<QJsonObject> info = bytes ? CommentsDocument::parseInfo(*bytes) : std::nullopt;
    if (!info && run.refusedTarget())
        throw CommentsError(MediaDownloader::RefusedRedirectError(MediaDownloader::RefusedRedirectError::Way::page).message());
    if (!info)
        throw CommentsError(noMetadataMessage(errorTail(errors->bytes())));
    return CommentsDocument::render(*info, link, title, cap);
}

} // namespace qm

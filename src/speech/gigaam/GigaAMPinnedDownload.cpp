// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/gigaam/GigaAMPinnedDownload.h"
#include "base/RequiredCollaborator.h"

#include "base/CancellationError.h"
#include "core/Localization.h"
#include "core/QuillmarshLog.h"
#include "models/ArtifactIntegrity.h"
#include "models/ModelDownloadCenter.h"
#include "platform/http/FileDescriptorSink.h"
#include "platform/http/HttpClient.h"
#include "speech/gigaam/GigaAMError.h"
#include "base/MainThread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSet>
#include <QUuid>

#include <cerrno>
#include <cmath>
#include <exception>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace qm {

using Artifact = SupplyChainManifest::Artifact;

namespace {

// Downloads a model's pinned files one after another, skipping those that already verify. run()
// hands each remaining artifact to fetch(), which streams the response through a BodyWriter into a
// partial file, checks it and renames it into place. BodyWriter keeps exceptions raised in the
// HTTP callbacks until finish() rethrows them. For model files, progress also reaches the download
// centre, through work posted to the main thread.
bool isPinnedRevision(const QString& revision)
{
    return revision.size() == 40
        && std::all_of(revision.begin(), revision.end(),
                       [](QChar c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'); });
}

// Lets an origin with or without a trailing slash join the same way: "/a//" gives "a".
QString trimmedSlashes(QString text)
{
    while (text.startsWith(u'/'))
        text.remove(0, 1);
    while (text.endsWith(u'/'))
        text.chop(1);
    return text;
}

// Partial files a download that stopped midway left behind.
void removeOrphanedPartials(const QString& folder)
{
    QDir dir(folder);
    // Without the Hidden filter, entryList() would leave out names that begin with a dot.
    const auto names = dir.entryList({QString::fromLatin1(GigaAMPinnedDownload::partialPrefix) + u"*.part"_qs},
                                     QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names)
        ::unlink(QFile::encodeName(dir.filePath(name)).constData());
}

int createPartialFile(const QString& path)
{
    // O_EXCL fails on an existing name and O_NOFOLLOW on a symbolic link, so the writer fills only
    // a file it has just created. Mode 0600 limits it to the current user, and O_CLOEXEC keeps the
    // descriptor out of programs started meanwhile.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0600);
    if (fd < 0)
        throw std::system_error(errno, std::generic_category(), "cannot create " + path.toStdString());
    return fd;
}

} // namespace

// Receives one file's response: checks its head, then buffers the body and
// writes it out in whole MiB, stopping once the bytes exceed the pin.
class GigaAMPinnedDownload::BodyWriter : public HttpResponseSink {
public:
    BodyWriter(const GigaAMPinnedDownload& owner, const Artifact& artifact, QString partialPath, bool modelFile,
               const Progress& progress)
        : m_owner(owner)
        , m_artifact(artifact)
        , m_partialPath(std::move(partialPath))
        , m_modelFile(modelFile)
        , m_progress(progress)
    {
        m_buffer.reserve(bufferSize);
    }

    // Closes the file on the paths that never reach the close in finish(), such as send()
    // throwing.
    ~BodyWriter() override { closeQuietly(); }

    bool onResponse(const HttpResponse& response) override
    {
        // The partial file is created only after status and length pass, so a 404 leaves nothing
        // on disk.
        return guarded([&] {
            if (response.status != 200)
                throw GigaAMError::downloadFailed(m_artifact.remotePath);
            // A length below 1 counts as not announced and passes; the bytes are then counted in
            // flush().
            if (response.contentLength >= 1 && response.contentLength != m_artifact.byteCount)
                throw ArtifactIntegrity::VerificationError::byteCountMismatch(m_artifact.byteCount,
                                                                              response.contentLength);
            m_announced = response.contentLength;
            m_fd = createPartialFile(m_partialPath);
            m_opened = true;
        });
    }

    bool onData(const char* data, qsizetype size) override
    {
        return guarded([&] {
            while (size > 0) {
                // With a buffer of 1,048,576 bytes that holds 1,000,000, a block of 100,000 is
                // split: 48,576 bytes fill the buffer, which is flushed, and 51,424 start the next
                // one.
                const qsizetype room = bufferSize - m_buffer.size();
                const qsizetype take = std::min(room, size);
                m_buffer.append(data, take);
                data += take;
                size -= take;
                if (m_buffer.size() >= bufferSize)
                    flush(true);
            }
        });
    }

    // The end of the body: the remainder, then the close.
    void finish()
    {
        // A failure kept by a callback goes first: it is the cause, and after a rejected head
        // there is no open file to flush into.
        rethrow();
        flush(false);
        // The member is cleared before the result of close() is known, so the destructor does not
        // close the same descriptor again when close() reports an error.
        const int fd = std::exchange(m_fd, -1);
        if (::close(fd) != 0)
            throw std::system_error(errno, std::generic_category(), "cannot close " + m_partialPath.toStdString());
    }

    void rethrow() const
    {
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

    bool opened() const { return m_opened; }

private:
    // Turns an exception into the false that the callbacks return, and keeps it for rethrow(), so
    // that it does not travel through the HTTP client's code.
    template <typename Step>
    bool guarded(Step step)
    {
        try {
            step();
            return true;
        } catch (...) {
            m_failure = std::current_exception();
            return false;
        }
    }

    void flush(bool reportProgress)
    {
        // Checked before the write, so the file never grows past the pin. With a pin of 1,500,000
        // bytes the first full MiB is written and the second fails, at 2,097,152.
        if (m_written + m_buffer.size() > m_artifact.byteCount)
            throw ArtifactIntegrity::VerificationError::byteCountMismatch(m_artifact.byteCount,
                                                                          m_written + m_buffer.size());
        FileDescriptorSink::writeAll(m_fd, m_buffer.constData(), m_buffer.size());
        m_written += m_buffer.size();
        // resize(0) keeps the reserved capacity for the next block, where clear() would free it.
        m_buffer.resize(0);
        if (reportProgress && m_modelFile && m_announced >= 1)
            report();
    }

    void report()
    {
        const double fraction = double(m_written) / double(m_announced);
        // Rounded down, and a repeated percentage is dropped. For a file of 224,893,347 bytes the
        // first MiB reports 0%, the second (0.93%) is skipped, and the third (1.4%) reports 1%.
        const int percent = int(std::floor(fraction * 100));
        if (percent == m_lastPercent)
            return;
        m_lastPercent = percent;
        m_progress(u"Downloading "_qs + m_owner.m_target.displayName + u"… "_qs + QString::number(percent) + u'%');
        m_owner.updateEntry(fraction);
    }

    void closeQuietly()
    {
        if (m_fd >= 0)
            ::close(std::exchange(m_fd, -1));
    }

    const GigaAMPinnedDownload& m_owner;
    const Artifact& m_artifact;
    const QString m_partialPath;
    const bool m_modelFile;
    const Progress& m_progress;
    QByteArray m_buffer;
    qint64 m_announced = -1;
    qint64 m_written = 0;
    // -1 differs from any real percentage, so a first report of 0% is shown too.
    int m_lastPercent = -1;
    int m_fd = -1;
    bool m_opened = false;
    std::exception_ptr m_failure;
};

GigaAMPinnedDownload::GigaAMPinnedDownload(const HttpClient& http, Target target, ModelDownloadCenter* center)
    : m_http(http)
    , m_target(std::move(target))
    , m_center(center)
{
}

ModelDownloadCenter& GigaAMPinnedDownload::center() const
{
    return requiredCollaborator(m_center, "GigaAMPinnedDownload", "center");
}

bool GigaAMPinnedDownload::isModelFile(const QString& remotePath) const
{
    // The ".data" companion holds weights stored outside the ONNX graph. These two paths alone get
    // a download-centre entry and percentages.
    return remotePath == m_target.modelFile || remotePath == m_target.modelFile + u".data"_qs;
}

std::optional<QUrl> GigaAMPinnedDownload::downloadURL(const Artifact& artifact) const
{
    const QString& repository = m_target.repository;
    // There is no address unless everything is pinned: a branch name such as "main" fails the
    // revision test, as does a shortened or upper-case hash.
    if (!isPinnedRevision(m_target.revision) || repository.isEmpty() || artifact.remotePath.isEmpty()
        || artifact.sha256.isEmpty() || repository.contains(u".."))
        return std::nullopt;
    // Compared by whole segments: "a/../b" is refused, while "a..b/c" passes.
    if (artifact.remotePath.split(u'/').contains(u".."_qs))
        return std::nullopt;
    const QString text = trimmedSlashes(m_target.hubOrigin) + u'/' + repository + u"/resolve/"_qs + m_target.revision
                         + u'/' + artifact.remotePath + u"?download=true"_qs;
    // StrictMode rejects malformed text, which the default mode would try to correct. The scheme
    // and host tests then catch an origin that parses as a relative address.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

void GigaAMPinnedDownload::run(const QString& directory, const Progress& progress, std::stop_token token) const
{
    QList<Artifact> ordered(m_target.artifacts.begin(), m_target.artifacts.end());
    // Sorted by path, so the files are fetched in the same order on each run.
    std::sort(ordered.begin(), ordered.end(),
              [](const Artifact& a, const Artifact& b) { return a.remotePath < b.remotePath; });
    QSet<QString> tidied;
    for (const Artifact& artifact : ordered) {
        // Stands outside the try block, whose catch would take a cancellation for a file that
        // needs fetching.
        throwIfCancelled(token);
        const QString destination = QDir(directory).filePath(artifact.localFileName);
        try {
            // Throws when the file is missing or does not match; the empty catch then lets the
            // loop go on to the download.
            ArtifactIntegrity::verify(destination, artifact.byteCount, artifact.sha256);
            continue;
        } catch (const std::exception&) {
        }
        // A missing file is an ordinary first download; only one that is present and fails is
        // logged.
        if (QFileInfo::exists(destination))
            QuillmarshLog::transcribe.error(u"GigaAM cached artifact failed integrity verification: "_qs
                                            + artifact.remotePath);
        progress(u"Downloading "_qs + m_target.displayName + u"…"_qs);
        const auto url = downloadURL(artifact);
        if (!url)
            throw GigaAMError::invalidPinnedModelURL(artifact.remotePath);
        const QString folder = QFileInfo(destination).path();
        // Each folder is tidied once per run, before its first fetch.
        if (!tidied.contains(folder)) {
            removeOrphanedPartials(folder);
            tidied.insert(folder);
        }
        fetch(artifact, directory, destination, *url, progress, token);
    }
}

void GigaAMPinnedDownload::fetch(const Artifact& artifact, const QString& directory, const QString& destination,
                                 const QUrl& url, const Progress& progress, std::stop_token token) const
{
    const bool modelFile = isModelFile(artifact.remotePath);
    // Shown before the transfer and removed on both ways out of fetch(), so the entry does not
    // outlive it.
    if (modelFile)
        showEntry(directory);
    const QString folder = QFileInfo(destination).path();
    // Placed in the destination's folder, because rename() cannot move a file between file
    // systems; the random id keeps the names of separate fetches apart.
    const QString partial = QDir(folder).filePath(QString::fromLatin1(partialPrefix)
                                                  + QUuid::createUuid().toString(QUuid::WithoutBraces) + u".part"_qs);
    try {
        if (!QDir().mkpath(folder))
            throw std::system_error(EACCES, std::generic_category(), "cannot create " + folder.toStdString());
        HttpRequest request;
        request.url = url;
        // Redirects are followed only to https addresses.
        request.redirectGuard = [](const RedirectTarget& target) { return target.url.scheme() == u"https"; };
        BodyWriter writer(*this, artifact, partial, modelFile, progress);
        m_http.send(request, writer, token);
        // Has to come before the check: it rethrows a callback's failure, writes the buffered
        // remainder and closes the file, so that verifyFile() reads the whole body.
        writer.finish();
        ArtifactIntegrity::verifyFile(partial, artifact.byteCount, artifact.sha256);
        // One rename replaces a damaged file only once its successor verified.
        if (::rename(QFile::encodeName(partial).constData(), QFile::encodeName(destination).constData()) != 0)
            throw std::system_error(errno, std::generic_category(), "cannot move " + destination.toStdString());
        ArtifactIntegrity::verifyFile(destination, artifact.byteCount, artifact.sha256);
    } catch (...) {
        ::unlink(QFile::encodeName(partial).constData());
        if (modelFile)
            removeEntry();
        // Ends run() at the first failed file. Files already in place stay, and the next run skips
        // them once they verify.
        throw;
    }
    ::unlink(QFile::encodeName(partial).constData());
    if (modelFile)
        removeEntry();
}

// The entry changes are posted, never waited for: the download runs on the
// engine's pool, which the main thread may be draining. Posted work runs in
// order, and the centre may have gone by the time it does.
void GigaAMPinnedDownload::showEntry(const QString& directory) const
{
    ModelDownloadCenter::Item item{m_target.tag, QString(), std::nullopt, QString(), directory, {}};
    // The work captures copies instead of this object, which may be gone when it runs; the
    // QPointer turns null if the centre is destroyed first.
    postToMainThread([center = QPointer(&center()), item, displayName = m_target.displayName]() mutable {
        if (!center)
            return;
        // Translated when the posted work runs, so the main thread does the lookup.
        item.displayName = localized(displayName);
        center->start(std::move(item));
    });
}

void GigaAMPinnedDownload::removeEntry() const
{
    postToMainThread([center = QPointer(&center()), tag = m_target.tag] {
        if (center)
            center->removeAll(tag);
    });
}

void GigaAMPinnedDownload::updateEntry(double fraction) const
{
    postToMainThread([center = QPointer(&center()), tag = m_target.tag, fraction] {
        if (center)
            center->update(tag, fraction, QString());
    });
}

} // namespace qm

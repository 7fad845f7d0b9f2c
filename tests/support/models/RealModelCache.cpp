// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/models/RealModelCache.h"

#include "platform/FileLock.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpError.h"
#include "platform/http/HttpRequest.h"
#include "platform/http/HttpResponse.h"
#include "platform/http/HttpResponseSink.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <chrono>
#include <cstdio>
#include <mutex>

namespace qm::test {
namespace {

using namespace std::chrono_literals;

// Writes a 200 answer's body into the file; any other answer writes nothing.
// A write that fails (a full disk above all) ends the exchange and is kept:
// the bytes on disk are then short, and that is not the hub's doing.
class PartialFileSink final : public HttpResponseSink {
public:
    explicit PartialFileSink(QFile& file) : m_file(file) {}

    bool onResponse(const HttpResponse& response) override
    {
        m_status = response.status;
        return true;
    }
    bool onData(const char* data, qsizetype size) override
    {
        if (m_status != 200)
            return true;
        // The system takes what room is left and refuses only the write after
        // it, which is the one that says why.
        for (qsizetype written = 0; written < size;) {
            const qint64 taken = m_file.write(data + written, size - written);
            if (taken <= 0) {
                m_writeFailed = true;
                return false;
            }
            written += qsizetype(taken);
        }
        return true;
    }

    bool writeFailed() const { return m_writeFailed; }

private:
    QFile& m_file;
    int m_status = 0;
    bool m_writeFailed = false;
};

// Why `file` could not be written, with its path: "No space left on device"
// for a full cache, as the system says it.
QString writeFailure(const QFile& file)
{
    return u"cannot write "_qs + file.fileName() + u": "_qs + file.errorString();
}

// Flushes and closes `file`, which holds a finished download: false when
// the bytes QFile still held could not be written.
bool closedWhole(QFile& file)
{
    const bool flushed = file.flush();
    file.close();
    return flushed && file.error() == QFileDevice::NoError;
}

QString digestOf(const QString& path, const RealModelFile& file)
{
    QFile input(path);
    if (!input.open(QIODevice::ReadOnly))
        return {};
    const bool inGit = file.sha256.isEmpty();
    QCryptographicHash hash(inGit ? QCryptographicHash::Sha1 : QCryptographicHash::Sha256);
    if (inGit)
        hash.addData("blob " + QByteArray::number(input.size()) + '\0');
    if (!hash.addData(&input))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

// The record that the file at `path` was checked as it is now (size and time),
// so that a gigabyte is not hashed again by every test process.
QString checkedStamp(const QString& path)
{
    const QFileInfo info(path);
    return QString::number(info.size()) + u' '
           + QString::number(info.lastModified().toMSecsSinceEpoch());
}

bool stampIsCurrent(const QString& path)
{
    QFile stamp(path + u".checked"_qs);
    return stamp.open(QIODevice::ReadOnly) && QString::fromLatin1(stamp.readAll()) == checkedStamp(path);
}

// A stamp that cannot be written whole (a full cache) never matches, so the
// file is only hashed again the next time.
void writeStamp(const QString& path)
{
    QFile stamp(path + u".checked"_qs);
    if (stamp.open(QIODevice::WriteOnly | QIODevice::Truncate))
        stamp.write(checkedStamp(path).toLatin1());
}

const HttpClient& hubClient()
{
    static const HttpClient client;
    return client;
}

// Why the hub is known not to answer before anything is asked: scripts/test
// asks it once for the whole run and names what it found here, so that each
// test process skips at once instead of waiting out its own time-outs.
QString silenceFoundForTheRun()
{
    return qEnvironmentVariable("QM_MODEL_HUB_UNREACHABLE");
}

// Asked once per process: a hub that does not answer skips every real-model test.
bool hubAnswers()
{
    static std::once_flag asked;
    static bool answers = false;
    std::call_once(asked, [] {
        HttpRequest request;
        request.url = QUrl(realModelHub() + u'/');
        request.method = "HEAD";
        request.stallTimeout = 15s;
        request.totalTimeout = 30s;
        try {
            answers = hubClient().fetch(request, 0).status > 0;
        } catch (const HttpError&) {
            answers = false;
        }
    });
    return answers;
}

RealModelFetch skipped(const QString& reason)
{
    return {std::nullopt, reason, false};
}

RealModelFetch download(const RealModelFile& file, const QString& destination)
{
    const QString partial = destination + u".part"_qs;
    QFile output(partial);
    // Unbuffered: each piece goes to the system as it arrives, so a refused
    // write is seen, with the system's reason, at the piece it refused.
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return {std::nullopt, writeFailure(output), true};
    HttpRequest request;
    request.url = QUrl(realModelHub() + u'/' + file.repository + u"/resolve/"_qs + file.revision + u'/' + file.path);
    request.stallTimeout = 60s;
    request.redirectGuard = [](const RedirectTarget& target) { return target.url.scheme() == u"https"_qs; };
    PartialFileSink sink(output);
    HttpResponse response;
    try {
        response = hubClient().send(request, sink);
    } catch (const HttpError& error) {
        QFile::remove(partial);
        return skipped(u"skipped: the model hub is not reachable ("_qs + QString::fromUtf8(error.what()) + u')');
    }
    if (sink.writeFailed() || !closedWhole(output)) {
        const QString reason = writeFailure(output);
        QFile::remove(partial);
        return {std::nullopt, reason, true};
    }
    if (response.status != 200) {
        QFile::remove(partial);
        return skipped(u"skipped: the model hub does not serve "_qs + file.label() + u" at "_qs + file.revision
                       + u" here (HTTP "_qs + QString::number(response.status) + u')');
    }
    if (!RealModelCache::matches(partial, file)) {
        QFile::remove(partial);
        return {std::nullopt, file.label() + u" as downloaded is not the pinned file"_qs, true};
    }
    QFile::remove(destination);
    if (!QFile::rename(partial, destination))
        return {std::nullopt, u"cannot move "_qs + partial + u" into place"_qs, true};
    writeStamp(destination);
    std::fprintf(stderr, "downloaded and checked %s\n", qPrintable(file.label()));
    return {destination, {}, false};
}

} // namespace

QString realModelCacheFolder()
{
    const QString chosen = qEnvironmentVariable("QM_MODEL_CACHE");
    if (!chosen.isEmpty())
        return chosen;
    // The test process's HOME is a temporary folder it removes at its end.
    const QString home = qEnvironmentVariable("QM_STARTING_HOME", QDir::homePath());
    return home + u"/.cache/quillmarsh-test-models"_qs;
}

QString realModelHub()
{
    const QString chosen = qEnvironmentVariable("QM_MODEL_HUB");
    return chosen.isEmpty() ? u"https://huggingface.co"_qs : chosen;
}

QString RealModelCache::pathOf(const RealModelFile& file)
{
    return realModelCacheFolder() + u'/' + file.repository + u'/' + file.revision + u'/' + file.path;
}

bool RealModelCache::matches(const QString& path, const RealModelFile& file)
{
    const QString expected = file.sha256.isEmpty() ? file.gitObject : file.sha256;
    return QFileInfo(path).size() == file.bytes && !expected.isEmpty() && digestOf(path, file) == expected;
}

RealModelFetch RealModelCache::fetch(const RealModelFile& file)
{
    RealModelFetch fetched = fetchChecked(file);
    // Every real model a test runs comes through here: scripts/test-summary
    // counts the passing cases that printed this line as the ones that proved
    // a real model.
    if (fetched)
        std::fprintf(stderr, "real model: %s at %s\n", qPrintable(file.label()), qPrintable(file.revision));
    return fetched;
}

RealModelFetch RealModelCache::fetchChecked(const RealModelFile& file)
{
    if (file.developerFolder && qEnvironmentVariableIsSet(file.developerFolder)) {
        // The file at its path inside the repository, or by its name alone.
        const QDir folder(qEnvironmentVariable(file.developerFolder));
        for (const QString& mine : {folder.filePath(file.path), folder.filePath(QFileInfo(file.path).fileName())}) {
            if (QFileInfo(mine).isFile() && matches(mine, file))
                return {mine, {}, false};
        }
    }
    const QString destination = pathOf(file);
    if (!QDir().mkpath(QFileInfo(destination).path()))
        return {std::nullopt, u"cannot make the model cache folder "_qs + QFileInfo(destination).path(), true};
    // Test programs run side by side: one downloads, the others wait for it.
    // Not QLockFile's ".lock": a QLockFile of an older build takes the empty
    // file a FileLock leaves for a live holder's, and would wait out its bound.
    FileLock lock(destination + u".flock"_qs);
    if (lock.tryLock(30min) != FileLock::Result::taken)
        return {std::nullopt, u"another run holds "_qs + lock.path(), true};
    if (QFileInfo::exists(destination)) {
        if (stampIsCurrent(destination))
            return {destination, {}, false};
        if (matches(destination, file)) {
            writeStamp(destination);
            return {destination, {}, false};
        }
        QFile::remove(destination);
    }
    if (const QString silence = silenceFoundForTheRun(); !silence.isEmpty())
        return skipped(u"skipped: the model hub is not reachable ("_qs + silence + u')');
    if (!hubAnswers())
        return skipped(u"skipped: the model hub is not reachable"_qs);
    return download(file, destination);
}

} // namespace qm::test

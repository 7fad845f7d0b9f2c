// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/gigaam/GigaAMPinnedDownload.h"

#include "speech/gigaam/GigaAMTestModels.h"
#include "models/ArtifactIntegrity.h"
#include "models/ModelDownloadCenter.h"
#include "platform/http/HttpClient.h"
#include "speech/gigaam/GigaAMError.h"
#include "support/EventLoop.h"
#include "support/https/HttpsTestServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <future>

namespace qm {
namespace {

using test::HttpsTestServer;
using Artifact = SupplyChainManifest::Artifact;

// Forty lower-case hex digits, including letters, so that the bad-pin cases can spoil it by
// upper-casing it or by cutting it to 39.
constexpr auto revision = "0123456789abcdef0123456789abcdef01234567";
constexpr qint64 MiB = 1'048'576;

std::string resolvePath(const QString& remotePath)
{
    return ("/" + test::testRepository + u"/resolve/"_qs + QString::fromLatin1(revision) + u'/' + remotePath)
        .toStdString();
}

// Digest and size are computed from the given contents, so the pin is right for exactly these
// bytes. Tests provoke a mismatch by serving something else.
Artifact artifactOf(const QString& path, const QByteArray& contents)
{
    return {path, path, test::sha256Hex(contents), contents.size()};
}

// Throws the failure, or a plain error when the operation succeeded.
[[noreturn]] void rethrowFailure(const std::exception_ptr& failure)
{
    // Rethrowing a null exception_ptr is undefined, so success becomes a runtime_error. None of
    // the tests' catch clauses takes that type, so it leaves the test body and GoogleTest reports
    // a failure.
    if (!failure)
        throw std::runtime_error("the operation did not fail");
    std::rethrow_exception(failure);
}

QByteArray bytes(qint64 size, char fill)
{
    return QByteArray(size, fill);
}

class GigaAMPinnedDownloadTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    HttpsTestServer server;
    HttpClient http{HttpClient::Configuration{server.certificatePem()}};
    ModelDownloadCenter center;
    QStringList statuses;

    // Each target names v3_e2e_ctc.onnx as the model file, even when that file is not among the
    // artifacts. The origin gets a trailing slash here, while the paths from resolvePath() begin
    // with a single one.
    GigaAMPinnedDownload::Target target(const QList<Artifact>& artifacts, const QString& rev = QString::fromLatin1(revision))
    {
        GigaAMPinnedDownload::Target t{server.origin() + u'/', test::testRepository, rev, u"GigaAM-v3"_qs,
                                       u"gigaam"_qs, u"v3_e2e_ctc.onnx"_qs, {}};
        for (const Artifact& artifact : artifacts)
            t.artifacts.insert(artifact.remotePath, artifact);
        return t;
    }

    // Runs the download on a worker while the main thread serves the
    // download centre's hops; returns the failure, if any.
    std::exception_ptr run(const GigaAMPinnedDownload::Target& t)
    {
        GigaAMPinnedDownload download(http, t, &center);
        // The exception is handed back as a value, so a test can inspect its type and fields after
        // the worker has ended. No lock guards statuses; tests read it only once run() has
        // returned.
        auto done = std::async(std::launch::async, [&] {
            try {
                download.run(folder.path(), [&](const QString& text) { statuses.append(text); });
            } catch (...) {
                return std::current_exception();
            }
            return std::exception_ptr();
        });
        const std::exception_ptr failure = test::serveMainThreadUntilReady(done);
        // Handles what is still queued for the main thread after the worker finished, so that
        // checks of center.items() see the final state.
        test::drainMainThread();
        return failure;
    }

    // A file that cannot be opened reads as empty, the same as an empty file.
    QByteArray contents(const QString& name) const
    {
        QFile file(QDir(folder.path()).filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Hidden files are included because partial downloads have names starting with a dot, such as
    // .gigaam-stale.part; without that flag they would go unnoticed.
    QStringList leftovers() const
    {
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    }
};

TEST_F(GigaAMPinnedDownloadTest, FetchesMissingAndDamagedFilesInPathOrderAndReportsWholePercentsOfModelFiles)
{
    // The ten extra bytes keep the last figure below 100. Of 3,145,738 bytes, 1 MiB is 33.3%, 2
    // MiB 66.7% and 3 MiB 99.9997%, which are cut down to 33, 66 and 99, not rounded.
    const QByteArray model = bytes(3 * MiB + 10, 'm');
    const QByteArray vocab = "▁привет 0\n";
    // The vocabulary already exists with the wrong size and digest, so presence alone must not
    // count as done.
    QFile damaged(QDir(folder.path()).filePath(u"v3_e2e_ctc_vocab.txt"_qs));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write("stale");
    damaged.close();
    server.expect("GET", resolvePath(u"v3_e2e_ctc.onnx"_qs), server.serveFile({model.toStdString()}));
    server.expect("GET", resolvePath(u"v3_e2e_ctc_vocab.txt"_qs), server.serveFile({vocab.toStdString()}));

    // The artifacts are passed with the vocabulary first, yet the first request checked below is
    // for the model: the order comes from the paths, not from the caller. A null exception_ptr
    // tests as false, meaning success.
    ASSERT_FALSE(run(target({artifactOf(u"v3_e2e_ctc_vocab.txt"_qs, vocab), artifactOf(u"v3_e2e_ctc.onnx"_qs, model)})));

    EXPECT_EQ(contents(u"v3_e2e_ctc.onnx"_qs), model);
    EXPECT_EQ(contents(u"v3_e2e_ctc_vocab.txt"_qs), vocab);
    EXPECT_EQ(server.requests()[0].path, resolvePath(u"v3_e2e_ctc.onnx"_qs));
    EXPECT_EQ(server.requests()[0].query, "download=true");
    // Percentages only at whole MiB of the model file, from 0 on; none for the vocabulary.
    EXPECT_EQ(statuses, (QStringList{u"Downloading GigaAM-v3…"_qs, u"Downloading GigaAM-v3… 33%"_qs,
                                     u"Downloading GigaAM-v3… 66%"_qs, u"Downloading GigaAM-v3… 99%"_qs,
                                     u"Downloading GigaAM-v3…"_qs}));
    EXPECT_TRUE(center.items().isEmpty());
    // An exact list, so a partial file left beside the two finished ones would fail here.
    EXPECT_EQ(leftovers(), (QStringList{u"v3_e2e_ctc.onnx"_qs, u"v3_e2e_ctc_vocab.txt"_qs}));
}

TEST_F(GigaAMPinnedDownloadTest, FilesThatVerifyMakeNoRequestAndNoStatus)
{
    const QByteArray license = "licence text";
    QFile file(QDir(folder.path()).filePath(u"LICENSE"_qs));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(license);
    file.close();
    // The file on disk matches its pin in size and digest, and no request was announced to the
    // server.
    EXPECT_FALSE(run(target({artifactOf(u"LICENSE"_qs, license)})));
    EXPECT_TRUE(statuses.isEmpty());
}

TEST_F(GigaAMPinnedDownloadTest, ABodyLongerThanThePinStopsAtTheNextMiBBoundaryAndLeavesNoPartialFile)
{
    // The pin is 1.5 MiB and the body 4 MiB of the same fill. At 1 MiB the count is still within
    // the pin; at 2 MiB it exceeds it, so the error reports 2 MiB, neither the pinned size nor the
    // full body.
    const QByteArray pinned = bytes(MiB + MiB / 2, 'p');
    test::ServedFile longer{bytes(4 * MiB, 'p').toStdString()};
    // Without a declared length the excess cannot be seen up front and has to be found while the
    // bytes arrive.
    longer.declareLength = false;
    server.expect("GET", resolvePath(u"v3_e2e_ctc.onnx"_qs), server.serveFile(longer));
    // A stale partial file of an earlier, interrupted download goes too.
    QFile orphan(QDir(folder.path()).filePath(u".gigaam-stale.part"_qs));
    ASSERT_TRUE(orphan.open(QIODevice::WriteOnly));
    orphan.close();

    const auto failure = run(target({artifactOf(u"v3_e2e_ctc.onnx"_qs, pinned)}));
    try {
        rethrowFailure(failure);
    } catch (const ArtifactIntegrity::VerificationError& error) {
        EXPECT_EQ(error.kind(), ArtifactIntegrity::VerificationError::Kind::byteCountMismatch);
        EXPECT_EQ(error.expectedByteCount(), pinned.size());
        EXPECT_EQ(error.actualByteCount(), 2 * MiB);
    }
    EXPECT_TRUE(leftovers().isEmpty());
    EXPECT_TRUE(center.items().isEmpty());
}

TEST_F(GigaAMPinnedDownloadTest, AnAnnouncedLengthOtherThanThePinFailsBeforeAnyByteIsKept)
{
    // The pin is 12 bytes and the body 13. Here the error's actual count is the announced length,
    // not a count of bytes received.
    const QByteArray pinned = "twelve bytes";
    server.expect("GET", resolvePath(u"README.md"_qs), server.serveFile({"thirteen byte"}));
    try {
        rethrowFailure(run(target({artifactOf(u"README.md"_qs, pinned)})));
    } catch (const ArtifactIntegrity::VerificationError& error) {
        EXPECT_EQ(error.kind(), ArtifactIntegrity::VerificationError::Kind::byteCountMismatch);
        EXPECT_EQ(error.actualByteCount(), 13);
    }
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(GigaAMPinnedDownloadTest, ANonOKAnswerFailsWithCode1NamingTheFile)
{
    server.expect("GET", resolvePath(u"README.md"_qs), HttpsTestServer::respond(404, "missing"));
    try {
        rethrowFailure(run(target({artifactOf(u"README.md"_qs, "readme")})));
        FAIL();
    } catch (const GigaAMError& error) {
        EXPECT_EQ(error.code(), 1);
        // The message carries the file's remote path, not the status code or the URL.
        EXPECT_EQ(error.message(), u"download failed: README.md"_qs);
    }
}

TEST_F(GigaAMPinnedDownloadTest, BadPinsFailWithCode3AfterTheAnnouncementAndBeforeAnyRequest)
{
    struct Case {
        QString revision;
        QString path;
        QString digest;
    };
    const QString good = QString::fromLatin1(revision);
    // This digest and the byte count of 1 used below are a valid pair for "x", so each case has a
    // single fault: an upper-case revision, a short revision, a path with "..", or an empty
    // digest.
    const QString digest = test::sha256Hex("x");
    const std::vector<Case> cases{
        {good.toUpper(), u"README.md"_qs, digest},
        {good.left(39), u"README.md"_qs, digest},
        {good, u"ctc/../x"_qs, digest},
        {good, u"README.md"_qs, QString()},
    };
    for (const Case& c : cases) {
        // The cases share one fixture, so texts of the previous case would otherwise spoil the
        // exact comparison below.
        statuses.clear();
        const auto failure = run(target({Artifact{c.path, c.path, c.digest, 1}}, c.revision));
        try {
            rethrowFailure(failure);
        } catch (const GigaAMError& error) {
            EXPECT_EQ(error.code(), 3) << c.path.toStdString();
            // The message names the path even when the revision or the digest is at fault.
            EXPECT_EQ(error.message(), u"invalid pinned model URL: "_qs + c.path);
        }
        EXPECT_EQ(statuses, QStringList{u"Downloading GigaAM-v3…"_qs});
    }
    // Checked once after the loop, so it covers all four cases together.
    EXPECT_TRUE(server.requests().empty());
}

} // namespace
} // namespace qm

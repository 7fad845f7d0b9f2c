// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/internal/RegionalStreamingDownload.h"

#include "base/CancellationError.h"
#include "models/ModelTestSupport.h"
#include "models/RegionalModelDownloader.h"
#include "platform/http/HttpClient.h"
#include "platform/http/HttpError.h"
#include "support/https/HttpsTestServer.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {
namespace {

using DownloadError = RegionalModelDownloader::DownloadError;
using test::HttpsTestServer;
using test::ServedFile;
using namespace std::chrono_literals;

// Byte i is (i * 31 + 7) mod 256, so the data starts 7, 38, 69 and, 31 being odd, runs through all
// 256 values before it repeats. Two offsets compare equal only when they differ by a multiple of
// 256. The resume points 1000 and 200000 leave remainders 232 and 64, so a tail written from the
// wrong offset shows up in the comparison.
std::string fileBytes(std::size_t size)
{
    std::string data(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        data[i] = char((i * 31 + 7) & 0xff);
    return data;
}

// The size is passed along because the pattern contains zero bytes, and a conversion that took the
// text as a C string would stop at the first one.
QByteArray bytes(const std::string& text)
{
    return QByteArray(text.data(), qsizetype(text.size()));
}

// What one attempt hands to the next is the partial on disk. The progress list, the validator and
// the server's request log also live on between transfers in one test, so a test that loops has to
// clear or index them itself.
class RegionalStreamingDownloadTest : public ::testing::Test {
protected:
    // The client is built from the server's certificate, so the server must stay declared before
    // it: members are initialised in declaration order, whatever the order of this list.
    RegionalStreamingDownloadTest()
        : client({server.certificatePem()})
        , partial(test::freshFolder(QStringLiteral("payload")) + QStringLiteral("/model.bin.partial"))
    {
    }

    // Runs one transfer of `/model.bin` expecting `expected` bytes; records progress.
    void download(qint64 expected, const QString& extension = QStringLiteral("bin"), std::stop_token token = {})
    {
        // A new transfer object is made for each call, so a resumed download can learn about
        // earlier bytes only from the partial. The validator is read at this point, which lets a
        // test replace it between two calls.
        RegionalStreamingDownload transfer(partial, expected, extension, validator,
                                           [this](qint64 bytes) { progress.push_back(bytes); });
        HttpRequest request;
        request.url = server.url("/model.bin");
        transfer.start(request, client, token);
    }

    // Catches DownloadError alone. An HttpError or a CancellationError passes through and fails
    // the test, so a refusal by the transfer can't be mixed up with a broken connection.
    DownloadError downloadError(qint64 expected, const QString& extension = QStringLiteral("bin"))
    {
        try {
            download(expected, extension);
        } catch (const DownloadError& error) {
            return error;
        }
        ADD_FAILURE() << "the transfer did not fail with a DownloadError";
        // ADD_FAILURE records the failure without leaving the function, so a value is still
        // needed. No test here expects this one, so the caller's comparison fails too.
        return DownloadError::manifestNotReleased();
    }

    void writePartial(const std::string& data) { test::writeFile(partial, bytes(data)); }
    QByteArray partialBytes() const { return test::readFile(partial); }

    HttpsTestServer server;
    HttpClient client;
    QString partial;
    // Reports are appended in call order across transfers, so front() belongs to the first
    // transfer since the last clear().
    std::vector<qint64> progress;
    // Refuses every redirect unless a test puts another validator in its place.
    RegionalStreamingDownload::RedirectValidator validator = [](const QUrl&) { return false; };
};

TEST_F(RegionalStreamingDownloadTest, AFreshTransferWritesAPrivateFileAndReportsProgress)
{
    const std::string data = fileBytes(300000);
    server.expect("GET", "/model.bin", server.serveFile({.data = data}));

    download(qint64(data.size()));

    EXPECT_EQ(partialBytes(), bytes(data));
    struct stat status {};
    // ASSERT, since the mode below means nothing if stat failed.
    ASSERT_EQ(::stat(QFile::encodeName(partial).constData(), &status), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for group and others.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    // front() and back() on an empty vector are undefined, so this check has to stop the test.
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.front(), 0);
    EXPECT_EQ(progress.back(), qint64(data.size()));
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    const auto request = server.requests("/model.bin").at(0);
    // Sizes and resume offsets count bytes of the file itself; a compressed body would have a
    // different length.
    EXPECT_EQ(request.header("Accept-Encoding"), "identity");
    EXPECT_EQ(request.header("Range"), "");
}

TEST_F(RegionalStreamingDownloadTest, ACompletePartialNeedsNoRequest)
{
    // One partial of exactly the expected size and one a byte over it. Both count as complete and
    // give a single report of 5000, the expected size and not the 5001 found on disk.
    for (std::size_t size : {5000u, 5001u}) {
        SCOPED_TRACE(size);
        writePartial(fileBytes(size));
        progress.clear();
        download(5000);
        EXPECT_EQ(progress, std::vector<qint64>{5000});
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(RegionalStreamingDownloadTest, APartialIsResumedOnlyWithAMatchingContentRange)
{
    const std::string data = fileBytes(5000);
    // With 1000 bytes on disk, the answer has to cover 1000-4999 of 5000. The unit is matched
    // without regard to case, and the error carries the header's text as it was received.
    const struct {
        const char* name;
        std::optional<std::string> contentRange;
        bool resumes;
        QString reportedRange;
    } cases[] = {
        {"correct range", std::nullopt, true, {}},
        {"range in capitals", std::string("BYTES 1000-4999/5000"), true, {}},
        {"range from the start", std::string("bytes 0-4999/5000"), false, QStringLiteral("bytes 0-4999/5000")},
        {"range without the header", std::string(), false, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case: a resumed case leaves all 5000 bytes behind, and a complete
        // partial would send no request.
        writePartial(data.substr(0, 1000));
        ServedFile served{.data = data};
        served.contentRange = c.contentRange;
        server.expect("GET", "/model.bin", server.serveFile(served));
        if (c.resumes) {
            download(5000);
            EXPECT_EQ(partialBytes(), bytes(data));
        } else {
            EXPECT_EQ(downloadError(5000), DownloadError::invalidContentRange(c.reportedRange));
            // The bytes already there stay for the next attempt.
            EXPECT_EQ(partialBytes(), bytes(data.substr(0, 1000)));
        }
        // The offset is the partial's size and the range is open-ended. The request log grows with
        // each case, so back() is the current one.
        EXPECT_EQ(server.requests("/model.bin").back().header("Range"), "bytes=1000-");
    }
}

TEST_F(RegionalStreamingDownloadTest, AWholeAnswerToARangedRequestRestartsFromTheFirstByte)
{
    const std::string data = fileBytes(5000);
    // The filler differs from the real data, so any old byte kept in front of the new body breaks
    // the comparison.
    writePartial(std::string(1000, 'x'));
    server.expect("GET", "/model.bin", server.serveFile({.data = data, .honourRange = false}));
    download(5000);
    EXPECT_EQ(partialBytes(), bytes(data));
    EXPECT_EQ(progress.front(), 0);

    // A 206 to a request without a range is a fresh start as well.
    QFile::remove(partial);
    server.expect("GET", "/model.bin", server.serveFile({.data = data, .partialWithoutRange = true}));
    download(5000);
    EXPECT_EQ(partialBytes(), bytes(data));
}

TEST_F(RegionalStreamingDownloadTest, AnswersThatCannotBeTheFileAreRefused)
{
    const std::string data = fileBytes(4000);
    // The two cases without a declared length can be caught only by counting the body: 4001 bytes
    // against 4000 exceeds the manifest, 2500 is a size mismatch. The content type is reported in
    // lower case.
    const struct {
        const char* name;
        HttpsTestServer::Handler handler;
        QString extension;
        DownloadError expected;
    } cases[] = {
        {"not found", HttpsTestServer::respond(404, "missing"), QStringLiteral("bin"), DownloadError::httpStatus(404)},
        {"server error", HttpsTestServer::respond(503), QStringLiteral("bin"), DownloadError::httpStatus(503)},
        {"a login page", server.serveFile({.data = data, .contentType = "Text/HTML; charset=UTF-8"}), QStringLiteral("bin"),
         DownloadError::unexpectedContentType(QStringLiteral("text/html; charset=utf-8"))},
        {"JSON for a weights file", server.serveFile({.data = data, .contentType = "application/json"}),
         QStringLiteral("safetensors"), DownloadError::unexpectedContentType(QStringLiteral("application/json"))},
        {"a declared length one byte short", server.serveFile({.data = data, .declaredLength = 3999}), QStringLiteral("bin"),
         DownloadError::responseSizeMismatch(4000, 3999)},
        {"a body one byte too long", server.serveFile({.data = data + "!", .declareLength = false}), QStringLiteral("bin"),
         DownloadError::downloadExceededManifest(4000, 4001)},
        {"a body that ends early", server.serveFile({.data = data.substr(0, 2500), .declareLength = false}),
         QStringLiteral("bin"), DownloadError::responseSizeMismatch(4000, 2500)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Bytes left by one case would turn the next into a resume, or with 4000 bytes into a
        // complete file that asks for nothing.
        QFile::remove(partial);
        server.expect("GET", "/model.bin", c.handler);
        EXPECT_EQ(downloadError(4000, c.extension), c.expected);
        // Nothing past the manifest's size ever reaches the disk.
        EXPECT_LE(QFileInfo(partial).size(), 4000);
    }
}

TEST_F(RegionalStreamingDownloadTest, JsonIsAcceptedForAJsonFileAndAnUndeclaredLengthPasses)
{
    const std::string data = "{\"vocab\": [1, 2, 3]}";
    server.expect("GET", "/model.bin", server.serveFile({.data = data, .contentType = "application/json", .declareLength = false}));
    download(qint64(data.size()), QStringLiteral("json"));
    EXPECT_EQ(partialBytes(), bytes(data));
}

TEST_F(RegionalStreamingDownloadTest, ACutTransferKeepsItsBytesForTheNextAttempt)
{
    const std::string data = fileBytes(400000);
    server.expect("GET", "/model.bin", server.serveFile({.data = data, .cutAfter = 200000}));
    // A broken connection surfaces as HttpError, not DownloadError, so downloadError() can't be
    // used here.
    EXPECT_THROW(download(400000), HttpError);
    EXPECT_EQ(partialBytes(), bytes(data.substr(0, 200000)));

    server.expect("GET", "/model.bin", server.serveFile({.data = data}));
    download(400000);
    EXPECT_EQ(server.requests("/model.bin").back().header("Range"), "bytes=200000-");
    EXPECT_EQ(partialBytes(), bytes(data));
}

TEST_F(RegionalStreamingDownloadTest, RedirectsFollowTheValidator)
{
    const std::string data = fileBytes(1000);
    // Both downloads below start at the original address, hence two redirects; the target is
    // served once, for the accepted attempt.
    server.expect("GET", "/model.bin", HttpsTestServer::redirectTo("/cdn/model.bin")).times(2);
    server.expect("GET", "/cdn/model.bin", server.serveFile({.data = data}));

    // Refused: reported with the target's host, and the target is never asked.
    EXPECT_EQ(downloadError(1000), DownloadError::untrustedRedirectHost(QStringLiteral("127.0.0.1")));
    EXPECT_TRUE(server.requests("/cdn/model.bin").empty());
    EXPECT_FALSE(QFileInfo::exists(partial));

    std::vector<QUrl> offered;
    // The validator sees the full target address, although the redirect named just a path.
    validator = [&](const QUrl& url) {
        offered.push_back(url);
        return true;
    };
    download(1000);
    EXPECT_EQ(offered, std::vector<QUrl>{server.url("/cdn/model.bin")});
    EXPECT_EQ(partialBytes(), bytes(data));
}

TEST_F(RegionalStreamingDownloadTest, APartialThatIsALinkOrHasASecondNameIsRefused)
{
    const QString elsewhere = test::freshFolder(QStringLiteral("elsewhere")) + QStringLiteral("/target");
    test::writeFile(elsewhere, QByteArray(100, 'e'));
    const struct {
        const char* name;
        // ASSERT macros return from the enclosing function, which must therefore return void.
        std::function<void()> arrange;
    } cases[] = {
        {"symbolic link", [&] { ASSERT_TRUE(QFile::link(elsewhere, partial)); }},
        {"second hard link", [&] { ASSERT_EQ(::link(QFile::encodeName(elsewhere).constData(), QFile::encodeName(partial).constData()), 0); }},
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(partial)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // QFile::remove takes away a link and leaves its target alone, but it doesn't remove a
        // folder; the next line does that.
        QFile::remove(partial);
        QDir(partial).removeRecursively();
        c.arrange();
        EXPECT_EQ(downloadError(1000),
                  DownloadError::unsafeLocalPath(partial + QStringLiteral(": existing partial is not a unique regular file")));
    }
    // The 100 bytes are intact, so nothing was truncated or appended through either kind of link.
    EXPECT_EQ(test::readFile(elsewhere), QByteArray(100, 'e'));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(RegionalStreamingDownloadTest, CancellingStopsTheTransferAndKeepsThePartial)
{
    const std::string data = fileBytes(200000);
    server.expect("GET", "/model.bin", server.serveFile({.data = data, .holdAfter = 50000}));
    std::stop_source stop;
    // download() blocks, so it runs on its own thread while this one cancels it. The stop source
    // is declared first and so outlives the future, whose destructor waits for the thread.
    auto transfer = std::async(std::launch::async, [&] { download(200000, QStringLiteral("bin"), stop.get_token()); });
    // The server pauses after 50000 bytes, which guarantees that the stop arrives in mid-transfer
    // and not before or after it.
    ASSERT_TRUE(server.waitUntilHolding());
    stop.request_stop();
    ASSERT_EQ(transfer.wait_for(10s), std::future_status::ready);
    // get() rethrows on this thread what the transfer threw on the other.
    EXPECT_THROW(transfer.get(), CancellationError);
    // An upper bound only: bytes the server has sent need not all have reached the file when the
    // stop takes effect.
    EXPECT_LE(QFileInfo(partial).size(), 50000);

    // Stopped before it starts: nothing is sent.
    std::stop_source early;
    early.request_stop();
    EXPECT_THROW(download(200000, QStringLiteral("bin"), early.get_token()), CancellationError);
    // The one request is the cancelled transfer's.
    EXPECT_EQ(server.requests().size(), 1u);
}

} // namespace
} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/RegionalPackInstallation.h"

#include "base/CancellationError.h"
#include "models/ModelTestSupport.h"
#include "models/RegionalInstallFlights.h"
#include "models/RegionalMirrorRequests.h"
#include "platform/http/FileDescriptorSink.h"
#include "platform/http/HttpClient.h"
#include "support/https/HttpsTestServer.h"
#include "support/models/LocalMirrors.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <future>
#include <system_error>

namespace qm {
namespace {

using DownloadError = RegionalModelDownloader::DownloadError;
using DownloadProgress = RegionalModelDownloader::DownloadProgress;
using Provider = RegionalModelDistribution::Provider;
using Status = RegionalModelDistribution::ManifestStatus;
using Region = RegionalModelDistribution::RegionPreference;
using test::HttpsTestServer;
using test::ServedFile;
using namespace std::chrono_literals;

// Installs a three-file pack over real HTTPS requests to a local test server that plays every
// mirror. A test lists the answers the server should give per path, runs the install and then
// checks the installed tree, the error or the request headers the server recorded. Files go
// through staging under .incoming, where a partial file lets a later source or a later install
// continue with a Range request. Sources are tried in turn for each file: object storage, cloud
// disk, Google Drive, then the upstream hub. Later tests cover a full disk, cancellation and two
// callers sharing one transfer.
std::string toStd(const QByteArray& data)
{
    return std::string(data.constData(), std::size_t(data.size()));
}

// Every mirror kind served by one local server, with a pack whose middle file
// is large enough to be cut in half.
class RegionalPackInstallationTest : public ::testing::Test {
protected:
    // Members are initialised in the order they are declared, not as listed here: the client needs
    // the server's certificate, the downloader needs root, and the installation needs the
    // downloader, mirrors and client. The key is read through this at each call, so a test can
    // change driveKey after construction.
    RegionalPackInstallationTest()
        : client({server.certificatePem()})
        , root(test::freshFolder(QStringLiteral("models")))
        , downloader(downloaderConfiguration())
        , mirrors(test::localMirrors(server), client, [this] { return driveKey; })
        , installation(downloader, mirrors, client)
    {
        fixture = test::makePack(QStringLiteral("voice-pack"), QStringLiteral("owner/voice"));
        QByteArray large(300'000, '\0');
        // The quotient shifts the pattern by one every 977 bytes, so the content does not simply
        // repeat every 256 bytes and data joined at a wrong offset is likely to change the digest.
        // At i = 977 the value is 12702 & 0xff = 158.
        for (qsizetype i = 0; i < large.size(); ++i)
            large[i] = char((i * 13 + i / 977) & 0xff);
        // Must come before the loop below, which takes digest and size from the contents.
        // Otherwise the pack would describe the smaller file it replaces.
        fixture.contents[1].second = large;
        auto& pack = fixture.pack;
        pack.objectStorageBaseURL = server.origin() + QStringLiteral("/bucket");
        pack.yandexPublicKey = QStringLiteral("https://disk.yandex.ru/d/voice");
        for (std::size_t i = 0; i < pack.files.size(); ++i) {
            auto& file = pack.files[i];
            const QByteArray& data = fixture.contents[i].second;
            file.sha256 = test::sha256Hex(data);
            file.byteCount = data.size();
            file.yandexPath = QStringLiteral("voice/") + file.relativePath;
            // Gives each file its own Drive ID, such as "drive-file-1" for the middle one, so
            // requests to that mirror can be told apart by path.
            file.googleDrive = RegionalModelDistribution::GoogleDriveFile{QStringLiteral("drive-file-%1").arg(i), std::nullopt};
        }
    }

    RegionalModelDownloader::Configuration downloaderConfiguration() const
    {
        RegionalModelDownloader::Configuration configuration;
        configuration.rootURL = root;
        // No local copies to reuse, so every file not already in the root has to come through a
        // request the test can see.
        configuration.localReuseRoots = QStringList();
        return configuration;
    }

    const RegionalModelDistribution::FileArtifact& file(int index) const { return fixture.pack.files[std::size_t(index)]; }
    std::string data(int index) const { return toStd(fixture.contents[std::size_t(index)].second); }

    // These path helpers must match what the mirrors request for the same file. For file 1 object
    // storage is asked for "/bucket/voice/onnx/model.bin".
    std::string objectPath(int index) const { return "/bucket/voice/" + file(index).relativePath.toStdString(); }
    // Not a path of the disk's API but the target that serveDiskLink puts into the API's answer. A
    // download from this mirror thus takes two requests.
    std::string diskPath(int index) const { return "/disk/" + file(index).relativePath.toStdString(); }
    std::string drivePath(int index) const { return "/drive/v3/files/" + file(index).googleDrive->fileID.toStdString(); }
    std::string hubPath(int index) const
    {
        return "/owner/voice/resolve/" + fixture.pack.revision.toStdString() + "/" + file(index).relativePath.toStdString();
    }

    // The object-storage mirror serves every file of the pack.
    void serveAllFromObjectStorage(std::optional<int> except = std::nullopt)
    {
        // Comparing an int with an empty optional always gives unequal, so without an exception
        // every file is served. A test passes an index to set up that file's answers itself.
        for (int i = 0; i < int(fixture.pack.files.size()); ++i) {
            if (i != except)
                server.expect("GET", objectPath(i), server.serveFile({.data = data(i)}));
        }
    }

    // The cloud disk's API hands out a link to /disk/<path> on this server.
    void serveDiskLink(int index)
    {
        const std::string href = server.origin().toStdString() + diskPath(index);
        // The API path is the same for every file, so the index shows only in the link inside the
        // answer. The link is absolute because it carries the server's origin.
        server.expect("GET", "/v1/disk/public/resources/download",
                      HttpsTestServer::respond(200, "{\"href\": \"" + href + "\", \"method\": \"GET\"}", "application/json"));
    }

    // Runs the install on the calling thread and returns the install directory. Reports add up in
    // one vector over all calls in a test, and failures leave as exceptions.
    QString install(Region region = Region::russia, std::stop_token token = {})
    {
        return installation.performInstall(fixture.pack, Status::released, region, std::nullopt,
                                           [this](const DownloadProgress& report) { reports.push_back(report); }, token);
    }

    void expectInstalled(const QString& directory) const
    {
        EXPECT_EQ(directory, downloader.installDirectory(fixture.pack));
        for (const auto& [path, contents] : fixture.contents)
            EXPECT_EQ(test::readFile(directory + u'/' + path), contents) << path.toStdString();
        EXPECT_TRUE(RegionalModelDownloader::receiptMatchesTree(fixture.pack, directory));
        // A finished install must also take its staging folder with it, or the partial files would
        // stay on disk.
        EXPECT_FALSE(QFileInfo::exists(stagingFolder()));
    }

    QString stagingFolder() const
    {
        return root + QStringLiteral("/.incoming/") + RegionalModelDownloader::stagingName(fixture.pack);
    }
    // The finished file in staging. While it is being downloaded, its bytes lie next to it under
    // the same name plus ".partial".
    QString payloadFile(int index) const { return stagingFolder() + QStringLiteral("/payload/") + file(index).relativePath; }

    HttpsTestServer server;
    HttpClient client;
    QString root;
    RegionalModelDownloader downloader;
    std::optional<QString> driveKey = QStringLiteral("drive-key");
    RegionalMirrorRequests mirrors;
    RegionalPackInstallation installation;
    test::PackFixture fixture;
    std::vector<DownloadProgress> reports;
};

TEST_F(RegionalPackInstallationTest, ATransferCutAtHalfResumesFromTheNextSource)
{
    const qint64 half = 150'000;
    server.expect("GET", objectPath(0), server.serveFile({.data = data(0)}));
    // Announces all 300,000 bytes but breaks off after 150,000, so the first source fails with
    // exactly half of the file kept.
    server.expect("GET", objectPath(1), server.serveFile({.data = data(1), .cutAfter = std::size_t(half)}));
    serveDiskLink(1);
    server.expect("GET", diskPath(1), server.serveFile({.data = data(1)}));
    server.expect("GET", objectPath(2), server.serveFile({.data = data(2)}));

    expectInstalled(install());

    // Byte positions start at zero: 0 to 149,999 are on disk, so the first missing one is 150000.
    // The partial file thus carries over from one provider to another.
    EXPECT_EQ(server.requests(diskPath(1)).at(0).header("Range"), "bytes=150000-");
    // The reports of the cut file switch from the first source to the second.
    std::vector<Provider> providers;
    // Only changes of provider are recorded, so many reports from one source collapse into one
    // entry and the result does not depend on how the transfer was split into chunks.
    for (const auto& report : reports) {
        if (report.file == file(1).relativePath && (providers.empty() || providers.back() != report.provider))
            providers.push_back(report.provider);
    }
    EXPECT_EQ(providers, (std::vector<Provider>{Provider::objectStorage, Provider::yandexDisk}));
    // Equal to the pack's size, so the half received from the first source is neither lost nor
    // counted twice.
    EXPECT_EQ(reports.back().completedBytes, RegionalModelDownloader::totalBytes(fixture.pack));
    EXPECT_EQ(reports.back().totalBytes, RegionalModelDownloader::totalBytes(fixture.pack));
    EXPECT_EQ(reports.back().packID, QStringLiteral("voice-pack"));
}

TEST_F(RegionalPackInstallationTest, AWholeAnswerToTheResumedRequestRestartsTheFile)
{
    serveAllFromObjectStorage(1);
    server.expect("GET", objectPath(1), server.serveFile({.data = data(1), .cutAfter = 100'000}));
    serveDiskLink(1);
    // The request asks for the rest, but the server sends the whole file. Appending it would give
    // 100,000 + 300,000 bytes, so the partial has to be emptied first.
    server.expect("GET", diskPath(1), server.serveFile({.data = data(1), .honourRange = false}));

    expectInstalled(install());
    EXPECT_EQ(server.requests(diskPath(1)).at(0).header("Range"), "bytes=100000-");
}

TEST_F(RegionalPackInstallationTest, WrongBytesAreDeletedAndTheNextSourceStartsAfresh)
{
    // A partial of the full size with wrong bytes, left by an earlier flight:
    // it is checked without a request, fails, and is deleted, so the next
    // source downloads from the first byte instead of accepting it again.
    std::string wrong = data(1);
    // XOR with a non-zero value is sure to change the byte, and the size stays the same. Only the
    // digest can reveal the difference.
    wrong[10] ^= 0x55;
    QDir().mkpath(QFileInfo(payloadFile(1)).path());
    test::writeFile(payloadFile(1) + QStringLiteral(".partial"), QByteArray::fromStdString(wrong));
    // File 1 gets no answer at object storage. That source's turn is used up by checking the
    // partial that is already complete, without a request.
    serveAllFromObjectStorage(1);
    serveDiskLink(1);
    // The same wrong bytes arrive again, now from a source. They must be deleted too, so that the
    // Drive request after it also starts without a Range header.
    server.expect("GET", diskPath(1), server.serveFile({.data = wrong}));
    server.expect("GET", drivePath(1), server.serveFile({.data = data(1)}));

    expectInstalled(install());
    EXPECT_EQ(server.requests(diskPath(1)).at(0).header("Range"), "");
    EXPECT_EQ(server.requests(drivePath(1)).at(0).header("Range"), "");
    EXPECT_EQ(server.requests(drivePath(1)).at(0).header("X-Goog-Api-Key"), "drive-key");
}

TEST_F(RegionalPackInstallationTest, RefusedRedirectsFailTheirSourceAndTheErrorListsEverySource)
{
    // A second server on the same host but another port. It has no answers prepared, and its empty
    // request list proves the redirect was not followed.
    HttpsTestServer otherPort;
    server.expect("GET", objectPath(0), server.serveFile({.data = data(0)}));
    // Object storage is never redirected, even to its own host.
    server.expect("GET", objectPath(1), HttpsTestServer::redirectTo(objectPath(1) + "-moved"));
    // The cloud disk's link redirects to plain http.
    serveDiskLink(1);
    server.expect("GET", diskPath(1), HttpsTestServer::redirectTo("http://127.0.0.1:1/x"));
    // The hub redirects to another port of an allowed host.
    server.expect("GET", hubPath(1), HttpsTestServer::redirectTo(otherPort.url("/x").toString().toStdString()));
    // A key of blanks counts as no key at all, so this source fails with a message about
    // configuration and the turn passes to the hub.
    driveKey = QStringLiteral("   ");

    try {
        install();
        ADD_FAILURE() << "installed";
    } catch (const DownloadError& error) {
        EXPECT_EQ(error.kind(), DownloadError::Kind::allSourcesFailed);
        // One entry per source in the order they were tried, each with its own reason, so the text
        // shows why none of them worked.
        EXPECT_EQ(error.message(),
                  QStringLiteral("All sources failed for onnx/model.bin: "
                                 "objectStorage: The mirror redirected to an untrusted host: 127.0.0.1 | "
                                 "yandexDisk: The mirror redirected to an untrusted host: 127.0.0.1 | "
                                 "googleDrive: Google Drive access is not configured in this build. | "
                                 "upstream: The mirror redirected to an untrusted host: 127.0.0.1"));
    }
    EXPECT_TRUE(otherPort.requests().empty());
    EXPECT_FALSE(QFileInfo::exists(downloader.installDirectory(fixture.pack)));
}

TEST_F(RegionalPackInstallationTest, ADiskThatFillsPartWayEndsTheInstallSaysSoAndFreesThePartial)
{
    // The disk has room for the first file and 120 kB of the second: the
    // write after that fails as a full disk's does.
    qint64 room = qint64(data(0).size()) + 120'000;
    // Replaces the function that writes downloaded bytes. A chunk that does not fit throws before
    // any of it is written, with the error code a full disk reports; the others are counted and
    // then written for real.
    RegionalPackInstallation filling(downloader, mirrors, client, [&room](int fd, const char* bytes, qsizetype size) {
        if (size > room)
            throw std::system_error(ENOSPC, std::generic_category(), "write");
        room -= size;
        FileDescriptorSink::writeAll(fd, bytes, size);
    });
    server.expect("GET", objectPath(0), server.serveFile({.data = data(0)}));
    server.expect("GET", objectPath(1), server.serveFile({.data = data(1)}));
    // No other source is asked: each needs the same room.
    try {
        filling.performInstall(fixture.pack, Status::released, Region::russia, std::nullopt, {}, {});
        ADD_FAILURE() << "installed";
    } catch (const DownloadError& error) {
        EXPECT_EQ(error.kind(), DownloadError::Kind::outOfSpace);
        EXPECT_EQ(error.localizedDescription(),
                  u"This computer ran out of free space during the download. Free some space and press Install again."_qs);
    }
    // The partial is given up here, unlike after a broken transfer or a cancellation, because
    // keeping it would hold on to the space the user needs.
    EXPECT_FALSE(QFileInfo::exists(payloadFile(1) + QStringLiteral(".partial")));
    EXPECT_FALSE(QFileInfo::exists(downloader.installDirectory(fixture.pack)));

    // With room again the file starts afresh and the pack installs.
    server.expect("GET", objectPath(1), server.serveFile({.data = data(1)}));
    server.expect("GET", objectPath(2), server.serveFile({.data = data(2)}));
    // Uses the fixture's own installation, which writes normally. The first file has no new answer
    // prepared, so it must still be in staging from the failed attempt.
    expectInstalled(install());
    // Entry 0 is the request of the attempt that ran out of room. Entry 1 carries no Range header,
    // as the partial was removed.
    EXPECT_EQ(server.requests(objectPath(1)).at(1).header("Range"), "");
}

TEST_F(RegionalPackInstallationTest, SourcesThatLackTheFileAreNotOfferedAsResumable)
{
    // The first file arrives once and stays for the second try.
    server.expect("GET", objectPath(0), server.serveFile({.data = data(0)}));
    // Queues one failing answer per source for the middle file, runs the install and hands back
    // the error. Each call queues its answers anew, so only the object storage status differs
    // between calls.
    const auto failure = [this](int objectStorageStatus) {
        server.expect("GET", objectPath(1), HttpsTestServer::respond(objectStorageStatus, "no"));
        serveDiskLink(1);
        server.expect("GET", diskPath(1), HttpsTestServer::respond(404, "no"));
        server.expect("GET", drivePath(1), HttpsTestServer::respond(404, "no"));
        server.expect("GET", hubPath(1), HttpsTestServer::respond(410, "gone"));
        try {
            install();
        } catch (const DownloadError& error) {
            EXPECT_EQ(error.kind(), DownloadError::Kind::allSourcesFailed);
            return error;
        }
        ADD_FAILURE() << "installed";
        // Reached only if the install succeeded, which has already been recorded as a failure. It
        // gives the lambda a value of the same type to return.
        return DownloadError::noSources({});
    };
    // With 404 and 410 from every source, a further try would meet the same answers, so none is
    // offered. Changing a single one to 503 is enough to turn that round.
    EXPECT_FALSE(failure(404).canResume());
    // One busy server is worth another try.
    EXPECT_TRUE(failure(503).canResume());
}

TEST_F(RegionalPackInstallationTest, ARedirectToAnAllowedHostIsFollowed)
{
    serveAllFromObjectStorage(1);
    server.expect("GET", objectPath(1), HttpsTestServer::respond(403, "denied"));
    serveDiskLink(1);
    // A path without a host stays on the same server, so the target is allowed and the download
    // goes on there.
    server.expect("GET", diskPath(1), HttpsTestServer::redirectTo("/disk-node/model.bin"));
    server.expect("GET", "/disk-node/model.bin", server.serveFile({.data = data(1)}));
    expectInstalled(install());
}

TEST_F(RegionalPackInstallationTest, ACompleteTreeWithoutReceiptInstallsWithoutAnyRequest)
{
    // The server expects nothing: any request fails the test.
    const QString destination = downloader.installDirectory(fixture.pack);
    fixture.writeTree(destination);
    // Confirms the starting point: the files are complete, but nothing vouches for them yet, so
    // the install has to check them itself.
    EXPECT_FALSE(RegionalModelDownloader::readReceipt(destination).has_value());

    EXPECT_EQ(install(), destination);
    EXPECT_TRUE(RegionalModelDownloader::receiptMatchesTree(fixture.pack, destination));
    // Progress is reported for transfers, and none took place.
    EXPECT_TRUE(reports.empty());
    // And with its receipt, it is taken as it is.
    EXPECT_EQ(install(), destination);
}

TEST_F(RegionalPackInstallationTest, NothingIsStagedWithoutAReleasedManifestOrASource)
{
    EXPECT_THROW(installation.performInstall(fixture.pack, Status::preparing, Region::russia, std::nullopt, {}, {}),
                 DownloadError);
    // The status is checked before any folder is created, so a refused pack leaves no trace in the
    // root.
    EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/.incoming")));

    // A copy, so the fixture's pack keeps its sources. All four have to go: the bucket address,
    // the disk key, the Drive files and the permission to fall back on upstream.
    auto sourceless = fixture.pack;
    sourceless.objectStorageBaseURL.reset();
    sourceless.yandexPublicKey.reset();
    sourceless.allowsUpstreamFallback = false;
    for (auto& f : sourceless.files)
        f.googleDrive.reset();
    try {
        installation.performInstall(sourceless, Status::released, Region::global, std::nullopt, {}, {});
        ADD_FAILURE() << "installed";
    } catch (const DownloadError& error) {
        EXPECT_EQ(error, DownloadError::noSources(QStringLiteral("voice-pack")));
    }
}

TEST_F(RegionalPackInstallationTest, ACancelledInstallKeepsItsWorkForTheNextOne)
{
    server.expect("GET", objectPath(0), server.serveFile({.data = data(0)}));
    // Sends 120,000 bytes and then keeps the connection open, so the cancellation is sure to meet
    // a transfer in progress.
    server.expect("GET", objectPath(1), server.serveFile({.data = data(1), .holdAfter = 120'000}));
    std::stop_source stop;
    // The install blocks its thread, so it runs on another one while the test waits for the server
    // and then asks it to stop.
    auto first = std::async(std::launch::async, [&] { install(Region::russia, stop.get_token()); });
    ASSERT_TRUE(server.waitUntilHolding());
    stop.request_stop();
    ASSERT_EQ(first.wait_for(10s), std::future_status::ready);
    EXPECT_THROW(first.get(), CancellationError);
    EXPECT_EQ(test::readFile(payloadFile(0)), fixture.contents[0].second);
    // The size is measured and not assumed: how many of the sent bytes had been written when the
    // stop arrived depends on timing. The Range header below must match exactly this number.
    const qint64 kept = QFileInfo(payloadFile(1) + QStringLiteral(".partial")).size();
    EXPECT_GT(kept, 0);

    server.expect("GET", objectPath(1), server.serveFile({.data = data(1)}));
    server.expect("GET", objectPath(2), server.serveFile({.data = data(2)}));
    expectInstalled(install());
    EXPECT_EQ(server.requests(objectPath(1)).back().header("Range"), "bytes=" + std::to_string(kept) + "-");
    // One request over both installs: the first file was complete in staging and was taken from
    // there the second time.
    EXPECT_EQ(server.requests(objectPath(0)).size(), 1u);
}

TEST_F(RegionalPackInstallationTest, TwoCallersShareOneTransferAndOneMayLeave)
{
    RegionalInstallFlights flights(downloader, installation);
    // Each path is answered once, so two callers with separate transfers would ask for something
    // the server has no answer for.
    server.expect("GET", objectPath(0), server.serveFile({.data = data(0)}));
    server.expect("GET", objectPath(1), server.serveFile({.data = data(1), .holdAfter = 120'000}));
    server.expect("GET", objectPath(2), server.serveFile({.data = data(2)}));

    // Guards both the list of seen values and the signalled flag, since the report functions run
    // while the test's own thread is active.
    std::mutex lock;
    std::vector<qint64> seenByStaying;
    std::promise<void> leavingJoined;
    bool leavingSignalled = false;
    std::stop_source leave;
    auto staying = std::async(std::launch::async, [&] {
        return flights.ensureInstalled(fixture.pack, Status::released, Region::russia, std::nullopt,
                                       [&](const DownloadProgress& report) {
                                           std::lock_guard guard(lock);
                                           seenByStaying.push_back(report.completedBytes);
                                       });
    });
    auto leaving = std::async(std::launch::async, [&] {
        return flights.ensureInstalled(fixture.pack, Status::released, Region::russia, std::nullopt,
                                       [&](const DownloadProgress&) {
                                           std::lock_guard guard(lock);
                                           // The flag lets only the first report fulfil the
                                           // promise. Setting a promise's value twice throws
                                           // std::future_error.
                                           if (!std::exchange(leavingSignalled, true))
                                               leavingJoined.set_value();
                                       },
                                       leave.get_token());
    });
    ASSERT_TRUE(server.waitUntilHolding());
    // The leaving caller has joined once it has seen a report of the transfer.
    ASSERT_EQ(leavingJoined.get_future().wait_for(10s), std::future_status::ready);
    // Stops one caller while the transfer is held half-way. Only that caller may end with a
    // cancellation; the shared transfer goes on for the one who stays.
    leave.request_stop();
    ASSERT_EQ(leaving.wait_for(10s), std::future_status::ready);
    EXPECT_THROW(leaving.get(), CancellationError);

    server.release();
    ASSERT_EQ(staying.wait_for(30s), std::future_status::ready);
    expectInstalled(staying.get());
    // A single request for the held file shows that both callers used one transfer and that it was
    // not started again when one left.
    EXPECT_EQ(server.requests(objectPath(1)).size(), 1u);
    std::lock_guard guard(lock);
    // Progress may repeat a value but must not go back, even across the moment the other caller
    // leaves, and it ends at the pack's full size.
    EXPECT_TRUE(std::is_sorted(seenByStaying.begin(), seenByStaying.end()));
    EXPECT_EQ(seenByStaying.back(), RegionalModelDownloader::totalBytes(fixture.pack));
}

} // namespace
} // namespace qm

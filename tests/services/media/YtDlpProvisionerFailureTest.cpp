// SPDX-License-Identifier: GPL-3.0-or-later
// The link helper's failed installs: each leaves the earlier helper and
// nothing else, and is told by its cause, whether the package index serves
// another wheel or refuses, or the system refuses the helper folder; the
// registry tests fail on the one and skip on the other.
#include "services/media/YtDlpProvisionerFixture.h"

#include "services/RealLinkHelper.h"
#include "core/FailureCause.h"
#include "services/media/LocalPackageIndex.h"
#include "support/LoggedText.h"
#include "support/SmallTmpfs.h"

#include <QCryptographicHash>

#include <gtest/gtest-spi.h>

#include <functional>

namespace qm::YtDlpProvisioner {
namespace {

using namespace provisionerTest;

TEST_F(YtDlpProvisionerTest, AFailedInstallationLeavesTheEarlierHelperAndNothingElse)
{
    // An earlier, damaged helper stays in place until a new one can take it.
    QDir().mkpath(helperFolder());
    writeFile(executablePath(), "#!/bin/sh\necho damaged\n");
    // One way for an install to fail: arrange changes the wheel or its pin before the install
    // runs, message is the text the user gets, and logged is a part of the log line that names the
    // cause.
    struct Case {
        const char* what;
        std::function<void(test::FakeHelperWheel&)> arrange;
        QString message;
        QString logged;
    };
    const std::vector<Case> cases{
        // pip's folder answers, without the release: no connection is at fault.
        {"the index offers nothing", [](test::FakeHelperWheel& wheel) { wheel.withdraw(); },
         failureCauseKey(FailureCause::helperNotOnIndex), QStringLiteral("yt-dlp download rejected by pip: ")},
        {"the index offers another file", [](test::FakeHelperWheel& wheel) { test::FakeHelperWheel::pin(wheel.size(), QString(64, u'a')); },
         QStringLiteral("The URL import helper did not arrive complete, so Quillmarsh did not install it. Try the link "
                        "again."),
         QStringLiteral("yt-dlp integrity verification failed: ")},
        {"the file is larger than pinned", [](test::FakeHelperWheel& wheel) { test::FakeHelperWheel::pin(wheel.size() - 1, wheel.sha256()); },
         QStringLiteral("The URL import helper download grew past the size Quillmarsh verified, so it was discarded."),
         QString()},
    };
    for (const Case& failing : cases) {
        // Every round starts from a newly made wheel, since arrange may withdraw it. pin() is
        // static and not tied to one wheel, so what arrange pins is what the install then checks
        // against.
        test::FakeHelperWheel wheel;
        failing.arrange(wheel);
        // This call runs the installation. The checks after it look at what that run left behind
        // and so depend on this order.
        EXPECT_EQ(failure(), failing.message) << failing.what;
        EXPECT_TRUE(test::loggedLines().contains(failing.logged)) << failing.what;
        // Compared byte for byte, because a failed install must not remove, replace or partly
        // overwrite the earlier helper, even a damaged one.
        EXPECT_EQ(readFile(executablePath()), "#!/bin/sh\necho damaged\n") << failing.what;
        EXPECT_TRUE(environments().isEmpty()) << failing.what;
        EXPECT_TRUE(leftovers().isEmpty()) << failing.what << ": " << leftovers().join(u' ').toStdString();
        // The row goes away through the event loop, so the test waits for it instead of looking
        // once.
        EXPECT_TRUE(QM_PUMP_UNTIL(helperRow() == nullptr)) << failing.what;
    }
}

// The wheel's bytes with one changed: what an index that is not to be trusted
// would serve under the pinned name.
std::string tamperedCopy(const QString& wheel)
{
    std::string bytes = readFile(wheel).toStdString();
    // Flipping one bit always changes the byte and keeps the length. A size check therefore still
    // passes and only the digest can tell the copies apart. The wheel must not be empty, as there
    // would be no byte to change.
    bytes[bytes.size() / 2] ^= 0x01;
    return bytes;
}

// Gives the digest as lowercase hexadecimal, the form it has in a package page's link and in pip's
// own messages.
std::string sha256Of(const std::string& bytes)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex().toStdString();
}

using test::HttpsTestServer;
using test::LocalPackageIndex;
using Cause = ProvisionError::Cause;

// An answer of the package index the install meets: what it fails with, by
// which cause, and a part of what pip, or the application's own check, said.
struct IndexAnswer {
    const char* what;
    // Called before the install with a new index, to register the answers that index will give.
    std::function<void(LocalPackageIndex&)> serve;
    Cause cause;
    QString message;
    QString answer;
};

// The link may carry a digest after "#sha256=", which pip reads as the page's own claim about the
// file. By default it points at the pinned wheel's path without such a claim.
HttpsTestServer::Handler page(const std::string& href = LocalPackageIndex::wheelPath)
{
    return HttpsTestServer::respond(200, LocalPackageIndex::pageLinking(href), "text/html");
}

HttpsTestServer::Handler wheelBytes(const std::string& bytes)
{
    return HttpsTestServer::respond(200, bytes, "application/octet-stream");
}

// The index serves a wheel that is not `wheel`, the pinned one, or one that
// is not of the pinned size.
std::vector<IndexAnswer> otherWheels(const test::FakeHelperWheel& wheel)
{
    const QString arrivedBroken = QStringLiteral(
        "The URL import helper did not arrive complete, so Quillmarsh did not install it. Try the link again.");
    // The contents are read here and captured by value, because the lambdas run after this
    // function has returned.
    const std::string pinned = readFile(wheel.path()).toStdString();
    const std::string tampered = tamperedCopy(wheel.path());
    const qint64 size = wheel.size();
    const QString sha256 = wheel.sha256();
    return {
        {"the index serves other bytes under the pinned name",
         [tampered](LocalPackageIndex& index) {
             index.server().expect("GET", LocalPackageIndex::pagePath, page());
             index.server().expect("GET", LocalPackageIndex::wheelPath, wheelBytes(tampered));
         },
         Cause::mismatch, arrivedBroken, QStringLiteral("Expected sha256 ") + sha256},
        {"the index's page vouches for the other bytes with their own digest",
         [tampered](LocalPackageIndex& index) {
             // Here the page's digest agrees with the served bytes, so a check against the page
             // alone would accept them. The install still has to fail on the pinned digest. The
             // expected answer contains the digest of the bytes that arrived.
             index.server().expect("GET", LocalPackageIndex::pagePath,
                                   page(std::string(LocalPackageIndex::wheelPath) + "#sha256=" + sha256Of(tampered)));
             index.server().expect("GET", LocalPackageIndex::wheelPath, wheelBytes(tampered));
         },
         Cause::mismatch, arrivedBroken, QString::fromStdString(sha256Of(tampered))},
        {"the pinned size is not the served wheel's (the application's own check)",
         [pinned, size, sha256](LocalPackageIndex& index) {
             // The served bytes and the pinned digest agree, so pip has nothing to object to and
             // only the comparison of sizes can fail. The expected answer names the true size, one
             // less than the pinned one.
             test::FakeHelperWheel::pin(size + 1, sha256);
             index.server().expect("GET", LocalPackageIndex::pagePath, page());
             index.server().expect("GET", LocalPackageIndex::wheelPath, wheelBytes(pinned));
         },
         Cause::mismatch, arrivedBroken, QString::number(size)},
    };
}

// The index answers without the pinned release (no connection is at fault),
// refuses it, or cannot be reached.
std::vector<IndexAnswer> refusals()
{
    // Shared by a refusal and an unreachable index: the user reads the same text for both, and
    // only the cause keeps them apart.
    const QString notDownloaded
        = QStringLiteral("The URL import helper could not be downloaded. Check the connection and try the link again.");
    const QString notOnIndex = failureCauseKey(FailureCause::helperNotOnIndex);
    // pip says this for a page that does not exist, for a page with other releases and for an
    // index it cannot reach. The sentence alone cannot decide the cause, which is why the rows
    // below expect different causes with the same words.
    const QString noDistribution = QStringLiteral("No matching distribution found for yt-dlp==2026.8.19");
    return {
        {"the index has no page for the helper",
         [](LocalPackageIndex& index) {
             index.server().expect("GET", LocalPackageIndex::pagePath, HttpsTestServer::respond(404, "Not Found"));
         },
         Cause::missing, notOnIndex, noDistribution},
        {"the index's page lists another release only",
         [](LocalPackageIndex& index) {
             // The linked release is not the pinned one, so pip finds nothing to fetch and no
             // answer for a wheel is registered.
             index.server().expect("GET", LocalPackageIndex::pagePath,
                                   page("/files/yt_dlp-2025.1.1-py3-none-any.whl"));
         },
         Cause::missing, notOnIndex, noDistribution},
        {"the index has no such file",
         [](LocalPackageIndex& index) {
             // The page offers the wheel but the file is gone. A 404 for the file counts as
             // missing, just like a 404 for the page.
             index.server().expect("GET", LocalPackageIndex::pagePath, page());
             index.server().expect("GET", LocalPackageIndex::wheelPath, HttpsTestServer::respond(404, "Not Found"));
         },
         Cause::missing, notOnIndex, QStringLiteral("HTTP error 404")},
        {"the index refuses the wheel",
         [](LocalPackageIndex& index) {
             // Differs from the row before only in the status: 403 means that the index has the
             // release in its listing but will not hand it over, so the cause is refused and not
             // missing.
             index.server().expect("GET", LocalPackageIndex::pagePath, page());
             index.server().expect("GET", LocalPackageIndex::wheelPath, HttpsTestServer::respond(403, "Forbidden"));
         },
         Cause::refused, notDownloaded, QStringLiteral("HTTP error 403")},
        {"the index cannot be reached", [](LocalPackageIndex& index) { index.pointAtNothing(); }, Cause::unreachable,
         notDownloaded, noDistribution},
    };
}

TEST_F(YtDlpProvisionerTest, AWheelThatIsNotThePinnedOneFailsWhileTheIndexsRefusalReadsAsOne)
{
    QDir().mkpath(helperFolder());
    writeFile(executablePath(), "#!/bin/sh\necho damaged\n");
    std::vector<IndexAnswer> cases = otherWheels(m_wheel);
    // The temporary vector lives until the loop ends, so its elements can be moved out one by one.
    for (IndexAnswer& refusal : refusals())
        cases.push_back(std::move(refusal));
    for (const IndexAnswer& failing : cases) {
        // A case may change the pin, as the one with the wrong size does. Without this line that
        // pin would still hold in the cases after it, which would then fail for the wrong reason.
        test::FakeHelperWheel::pin(m_wheel.size(), m_wheel.sha256());
        // The index exists only while the install runs. The error is returned by value, so the
        // checks can read it after the index is gone.
        const ProvisionError error = [&] {
            LocalPackageIndex index;
            failing.serve(index);
            return provisionError();
        }();
        EXPECT_EQ(error.message(), failing.message) << failing.what;
        EXPECT_EQ(error.cause(), failing.cause) << failing.what;
        EXPECT_TRUE(error.answer().contains(failing.answer)) << failing.what << ": " << error.answer().toStdString();
        // The registry tests skip on the index's own answer or silence only, with pip's words.
        const auto skipped = test::RealLinkHelper::refusal(error);
        // A mismatch must not become a skip: a registry test that skipped on a wrong wheel would
        // hide exactly what it is there to find.
        EXPECT_EQ(skipped.has_value(), failing.cause != Cause::mismatch) << failing.what;
        // The first half guards the dereference, since a mismatch gives no skip text to look into.
        EXPECT_TRUE(!skipped || skipped->endsWith(QStringLiteral("(pip: ") + error.answer() + u')')) << failing.what;
        EXPECT_EQ(readFile(executablePath()), "#!/bin/sh\necho damaged\n") << failing.what;
        EXPECT_TRUE(environments().isEmpty()) << failing.what;
        EXPECT_TRUE(leftovers().isEmpty()) << failing.what << ": " << leftovers().join(u' ').toStdString();
        EXPECT_TRUE(QM_PUMP_UNTIL(helperRow() == nullptr)) << failing.what;
    }
}
// The system's refusals are told as what they are, never as a missing venv
// module or a lost connection, and leave nothing behind.
TEST_F(YtDlpProvisionerTest, AHelperFolderThatCannotBeWrittenAndAFullDiskAreToldAsSuch)
{
    // The folder has to exist before the round begins, because the small file system is mounted on
    // it.
    ASSERT_TRUE(QDir().mkpath(helperFolder()));
    const struct {
        const char* what;
        test::SmallTmpfs::Kind disk;
        FailureCause cause;
        const char* logged;
    } cases[] = {
        // Its install lock cannot be made there: nothing else is tried.
        {"a read-only helper folder", test::SmallTmpfs::Kind::readOnly, FailureCause::helperFolderLocked,
         "yt-dlp install lock could not be opened: "},
        {"a full disk under the helper folder", test::SmallTmpfs::Kind::full, FailureCause::helperDiskFull,
         "yt-dlp environment could not be created: "},
    };
    for (const auto& failing : cases) {
        // Mounted anew for each round, on the same folder. It has to stay in place until the
        // checks below have looked at what the install left there.
        const test::SmallTmpfs disk(helperFolder(), failing.disk);
        // Without the mount the folder would be an ordinary writable one and the install would not
        // meet the refusal, so the test is skipped instead of failing.
        if (!disk.mounted())
            GTEST_SKIP() << "mounting a tmpfs needs root";
        EXPECT_EQ(failure(), failureCauseKey(failing.cause)) << failing.what;
        // The log line shows how far the install came: on the read-only disk it stops at the lock,
        // while on the full one it gets past the lock and fails at creating the environment.
        EXPECT_TRUE(test::loggedLines().contains(QString::fromUtf8(failing.logged))) << failing.what;
        EXPECT_TRUE(environments().isEmpty()) << failing.what;
        EXPECT_TRUE(leftovers().isEmpty()) << failing.what << ": " << leftovers().join(u' ').toStdString();
        EXPECT_TRUE(QM_PUMP_UNTIL(helperRow() == nullptr)) << failing.what;
    }
}

TEST_F(YtDlpProvisionerTest, TheRegistryTestsFailOnAWheelThatIsNotThePinnedOneAndSkipOnARefusal)
{
    using test::HttpsTestServer;
    using test::LocalPackageIndex;
    // Kept so that it can be put back at the end. A null value means that the variable was not
    // set, which is not the same as set but empty.
    const QByteArray earlierCache = qgetenv("QM_MODEL_CACHE");
    // Points the cache into the test's own folder, so that the check for kept helpers below sees
    // only what this test made and the real cache stays untouched.
    qputenv("QM_MODEL_CACHE", QFile::encodeName(m_scratch.filePath(QStringLiteral("cache"))));
    {
        LocalPackageIndex index;
        index.server().expect("GET", LocalPackageIndex::pagePath,
                              HttpsTestServer::respond(200, LocalPackageIndex::pageLinking(), "text/html"));
        index.server().expect("GET", LocalPackageIndex::wheelPath,
                              HttpsTestServer::respond(200, tamperedCopy(m_wheel.path()), "application/octet-stream"));
        // Declared outside the macro, which takes a statement and gives no value back, so the
        // result can be looked at afterwards.
        std::optional<QString> skipped;
        // Catches the failure that installFresh reports, so it does not fail this test. The macro
        // demands exactly one non-fatal failure containing this text: none at all, or a second
        // one, would fail here.
        EXPECT_NONFATAL_FAILURE(skipped = test::RealLinkHelper::installFresh(), "did not arrive complete");
        EXPECT_FALSE(skipped) << skipped->toStdString();
    }
    {
        // The second index is made after the first one is gone, so the two sets of answers cannot
        // mix.
        LocalPackageIndex index;
        index.server().expect("GET", LocalPackageIndex::pagePath, HttpsTestServer::respond(404, "Not Found"));
        // The whole text is compared, with pip's own line in the brackets. If no skip came back,
        // value_or gives an empty string and the comparison fails instead of dereferencing
        // nothing.
        EXPECT_EQ(test::RealLinkHelper::installFresh().value_or(QString()).toStdString(), "the package index has no "
                  "yt-dlp==2026.8.19 (pip: ERROR: No matching distribution found for yt-dlp==2026.8.19)");
    }
    // Neither outcome may leave a trace: no environment, no helper that the application would
    // find, and no copy in the cache that a later registry test would take for a good one.
    EXPECT_TRUE(environments().isEmpty());
    EXPECT_FALSE(MediaDownloader::ytDlpPath());
    const QDir cache(m_scratch.filePath(QStringLiteral("cache")));
    EXPECT_TRUE(cache.entryList({QStringLiteral("link-helper-*")}, QDir::Dirs).isEmpty())
        << "nothing is kept for the registry tests";
    // Puts the variable back exactly as it was, unset if it was unset. The checks above are
    // EXPECTs, which go on after a failure, so this is reached even when one of them fails.
    if (earlierCache.isNull())
        qunsetenv("QM_MODEL_CACHE");
    else
        qputenv("QM_MODEL_CACHE", earlierCache);
}

} // namespace
} // namespace qm::YtDlpProvisioner

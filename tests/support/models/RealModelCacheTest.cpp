// SPDX-License-Identifier: GPL-3.0-or-later
// The real-model tests' cache against a hub served on this machine: what a
// fetch gives for each answer of the hub, a cache with no room left, and a
// hub that the run already found silent.
#include "services/LocalSite.h"
#include "support/SmallTmpfs.h"
#include "support/models/RealModelCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace qm::test {
namespace {

// Environment variables carry the setup: the fixture points QM_MODEL_CACHE at a temporary folder
// and QM_MODEL_HUB at a LocalSite, and RealModelCache::fetch is then called with nothing but a
// pin. A test builds that pin from bytes it made up and adds a body at the pin's resolve path. It
// then compares the fetch's path, failed flag and reason, and in places the site's request count
// and the partial files left. The environment belongs to the whole process, so it has to be set
// before fetch is called.
const QString repository = QStringLiteral("someone/model");
const QString revision = QStringLiteral("0123456789abcdef0123456789abcdef01234567");

// A file of `bytes` bytes as the hub would pin it.
RealModelFile pinned(const std::string& bytes)
{
    RealModelFile file;
    file.repository = repository;
    file.revision = revision;
    file.path = QStringLiteral("weights.bin");
    // Size and digest come from the same bytes, so serving those bytes satisfies the pin and
    // serving anything else does not.
    file.bytes = qint64(bytes.size());
    file.sha256 = QString::fromLatin1(
        QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256).toHex());
    return file;
}

// The path a pin is served under, here "/someone/model/resolve/<revision>/weights.bin". It has to
// equal the path fetch asks for, or a case meant to succeed would get a 404.
std::string resolvePath(const RealModelFile& file)
{
    return ("/" + file.repository + "/resolve/" + file.revision + "/" + file.path).toStdString();
}

// The files under `folder` whose names end in ".part": downloads left behind.
QStringList partsIn(const QString& folder)
{
    QStringList parts;
    // Searches subfolders too, because a partial file lies beside its final path, which may be
    // deep in the cache. A folder that does not exist yields an empty list.
    QDirIterator found(folder, {QStringLiteral("*.part")}, QDir::Files, QDirIterator::Subdirectories);
    while (found.hasNext())
        parts << found.next();
    return parts;
}

class RealModelCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, so no test works with a cache
        // folder that could not be made.
        ASSERT_TRUE(m_cache.isValid());
        qputenv("QM_MODEL_CACHE", QFile::encodeName(m_cache.path()));
        qputenv("QM_MODEL_HUB", m_site.url(QString()).toString(QUrl::StripTrailingSlash).toUtf8());
        // A value inherited from the surrounding run would make fetch skip without asking the
        // site, as the last test shows.
        qunsetenv("QM_MODEL_HUB_UNREACHABLE");
    }
    void TearDown() override
    {
        qunsetenv("QM_MODEL_CACHE");
        qunsetenv("QM_MODEL_HUB");
        qunsetenv("QM_MODEL_HUB_UNREACHABLE");
    }

    QTemporaryDir m_cache;
    LocalSite m_site;
};

TEST_F(RealModelCacheTest, EachAnswerOfTheHubGivesTheFileASkipOrAFailure)
{
    const std::string weights(200'000, 'w');
    const RealModelFile file = pinned(weights);
    struct Case {
        const char* name;
        std::string served; // empty: the hub has no such file (404)
        bool fetched;
        bool failed;
        const char* reason;
    };
    // Fetched and failed together tell three outcomes apart: true/false is a file, false/true a
    // failure, false/false a skip. The second body keeps the size of 200,000 bytes, so its length
    // cannot give it away.
    const Case cases[] = {
        {"the pinned bytes", weights, true, false, ""},
        {"other bytes of the same size", std::string(weights.size(), 'x'), false, true,
         "someone/model/weights.bin as downloaded is not the pinned file"},
        {"no such file", {}, false, false, "the model hub does not serve someone/model/weights.bin at"},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        // Each case has its own hub, so nothing served for an earlier case is still there; the
        // variable must then be pointed away from the fixture's site.
        LocalSite hub;
        if (!entry.served.empty())
            hub.add(resolvePath(file), "application/octet-stream", entry.served);
        qputenv("QM_MODEL_HUB", hub.url(QString()).toString(QUrl::StripTrailingSlash).toUtf8());
        // Without this, the file kept by the first case would answer the later ones. The cache
        // folder itself goes too, so fetch also has to create it.
        QDir(m_cache.path()).removeRecursively();
        const RealModelFetch fetch = RealModelCache::fetch(file);
        EXPECT_EQ(bool(fetch), entry.fetched) << fetch.reason.toStdString();
        EXPECT_EQ(fetch.failed, entry.failed);
        EXPECT_TRUE(fetch.reason.contains(QLatin1String(entry.reason))) << fetch.reason.toStdString();
        EXPECT_EQ(partsIn(m_cache.path()), QStringList());
        if (entry.fetched) {
            EXPECT_EQ(*fetch.path, RealModelCache::pathOf(file));
            // Kept: a second fetch asks the hub nothing.
            const int asked = hub.requestCount();
            EXPECT_EQ(RealModelCache::fetch(file).path, fetch.path);
            EXPECT_EQ(hub.requestCount(), asked);
        }
    }
}

TEST_F(RealModelCacheTest, ACacheWithNoRoomLeftFailsSayingSoWithThePath)
{
    // Has to be in place before fetch, so that the download meets a full file system.
    const SmallTmpfs full(m_cache.path(), SmallTmpfs::Kind::full);
    if (!full.mounted())
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    const std::string weights(256 * 1024, 'w');
    const RealModelFile file = pinned(weights);
    m_site.add(resolvePath(file), "application/octet-stream", weights);

    const RealModelFetch fetch = RealModelCache::fetch(file);
    EXPECT_FALSE(fetch);
    EXPECT_TRUE(fetch.failed);
    // The message is expected to name the partial file, not the final path, since that is the one
    // being written.
    const QString partial = RealModelCache::pathOf(file) + QStringLiteral(".part");
    EXPECT_EQ(fetch.reason.toStdString(), "cannot write " + partial.toStdString() + ": No space left on device");
    EXPECT_EQ(partsIn(m_cache.path()), QStringList());
}

TEST_F(RealModelCacheTest, AHubTheRunFoundSilentSkipsAtOnceWithWhatWasFound)
{
    const std::string weights(1000, 'w');
    const RealModelFile file = pinned(weights);
    // The file is on offer, so a skip can only come from the variable set next; the zero request
    // count at the end confirms that the site was not asked.
    m_site.add(resolvePath(file), "application/octet-stream", weights);
    qputenv("QM_MODEL_HUB_UNREACHABLE", "http://127.0.0.1:9: the connection was refused");

    const RealModelFetch fetch = RealModelCache::fetch(file);
    EXPECT_FALSE(fetch);
    EXPECT_FALSE(fetch.failed);
    EXPECT_EQ(fetch.reason.toStdString(),
              "skipped: the model hub is not reachable (http://127.0.0.1:9: the connection was refused)");
    EXPECT_EQ(m_site.requestCount(), 0);
}

} // namespace
} // namespace qm::test

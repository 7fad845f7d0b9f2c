// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/ArtifactIntegrity.h"
#include "models/adaptive/BuiltinHubSnapshot.h"
#include "models/adaptive/HubSnapshotCheck.h"
#include "models/adaptive/HuggingFaceCacheRoots.h"
#include "support/EventLoop.h"
#include "support/ResultWithin.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <future>

namespace qm {
namespace {

// Checks how a model snapshot in a Hugging Face cache is judged complete, together with the pin
// list and the cache roots that feed that verdict. A HubFixture builds one small repository in a
// temporary root and records a pin for each file stored through add(). A test then disturbs the
// files, the links or its own copy of the pins and asks isHubSnapshotComplete again. The built-in
// model lookup lays out its own folder, and the final test runs the check on a worker while the
// main thread counts timer ticks.
void writeBytes(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // A failed ASSERT returns from this helper only, so the calling test goes on; it also forces
    // the helper to return void.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The QFile destructor flushes and closes, so the bytes are on disk once the helper returns.
    file.write(content);
}

// The repository id appears on disk as models--org--model and the revision as the folder name
// under snapshots/. The 1,000 expected bytes match the sum that fillComplete() writes.
const BuiltinHubSnapshot fixtureSnapshot{u"org/model"_qs, u"0123456789abcdef0123456789abcdef01234567"_qs, 1'000};

// One repository in a cache root, laid out as the hub's client leaves it:
// content in blobs/, the snapshot's names linked to them.
class HubFixture {
public:
    // Creates the empty folders only. The slash of org/model turns into a double dash in the
    // folder name, which is where the check has to look for fixtureSnapshot.
    explicit HubFixture(const QString& root) : m_repository(root + u"/models--org--model"_qs)
    {
        QDir().mkpath(snapshotFolder());
        QDir().mkpath(m_repository + u"/blobs"_qs);
    }

    QString snapshotFolder() const { return m_repository + u"/snapshots/"_qs + fixtureSnapshot.revision; }

    // Stores `content` as a blob and links `name` in the snapshot to it.
    void add(const QString& name, const QByteArray& content)
    {
        // The blob is named by its digest, so adding equal content under a second name reuses the
        // same blob instead of storing another.
        const QString blob = m_repository + u"/blobs/"_qs + digestOf(content);
        writeBytes(blob, content);
        link(name, blob);
        // Pins keep the order of the add() calls; the cases below rely on it when they change
        // pins[0] and pins[3].
        m_pins.append({name, content.size(), digestOf(content)});
    }

    // Makes a link without recording a pin, so a test can place names in the snapshot that the
    // pins don't mention. The target may be missing or lie outside the repository.
    void link(const QString& name, const QString& target)
    {
        const QString path = snapshotFolder() + u'/' + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        // QFile::link fails when the name already exists, so an earlier link is dropped first.
        // Removing a symbolic link leaves its target alone.
        QFile::remove(path);
        ASSERT_TRUE(QFile::link(target, path));
    }

    // Takes away the snapshot's name only: the blob and the pin both stay, which leaves a pinned
    // file that can no longer be reached.
    void remove(const QString& name) { QFile::remove(snapshotFolder() + u'/' + name); }

    // Returns a copy, so a case can edit its pins without touching the fixture.
    QList<HubSnapshotPins::File> pins() const { return m_pins; }
    QString repository() const { return m_repository; }

    static QString digestOf(const QByteArray& content)
    {
        return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
    }

private:
    QString m_repository;
    QList<HubSnapshotPins::File> m_pins;
};

// A complete fixture: configuration, tokenizer and two weight shards, 1,000
// bytes in all.
void fillComplete(HubFixture& hub)
{
    hub.add(u"config.json"_qs, QByteArray(50, 'c'));
    hub.add(u"tokenizer_config.json"_qs, QByteArray(50, 't'));
    hub.add(u"model-00001-of-00002.safetensors"_qs, QByteArray(850, 'a'));
    // 50 + 50 + 850 + 50 = 1,000. The second shard is kept small so that losing it leaves 950
    // bytes, an amount the size rule alone would accept.
    hub.add(u"model-00002-of-00002.safetensors"_qs, QByteArray(50, 'b'));
}

TEST(HubSnapshotCheck, CountsASnapshotOnlyWhenEveryPinnedFileIsThereAndIntact)
{
    // Each change starts from a complete snapshot and alters one thing: the files through the
    // fixture, or the pins through the mutable list. `outside` is an existing file in another
    // temporary folder.
    struct Case {
        const char* what;
        std::function<void(HubFixture&, QList<HubSnapshotPins::File>&, const QString& outside)> change;
        bool complete;
    };
    // The two extra.json cases and the empty generation_config.json leave every pinned file
    // intact, and the verdict is still false. The check therefore has to look at all names in the
    // snapshot and not only at the pinned ones.
    const Case cases[] = {
        {"untouched", [](HubFixture&, auto&, const QString&) {}, true},
        {"no pins configured", [](HubFixture&, auto& pins, const QString&) { pins.clear(); }, false},
        // 950 of 1,000 bytes would pass a share-of-size rule.
        {"second shard missing",
         [](HubFixture& hub, auto&, const QString&) { hub.remove(u"model-00002-of-00002.safetensors"_qs); }, false},
        {"a digest differs",
         [](HubFixture&, auto& pins, const QString&) { pins[3].sha256 = HubFixture::digestOf("other"); }, false},
        {"a pin without digest", [](HubFixture&, auto& pins, const QString&) { pins[0].sha256.clear(); }, false},
        {"a link leaves the repository",
         [](HubFixture& hub, auto&, const QString& outside) { hub.link(u"extra.json"_qs, outside); }, false},
        {"a dangling link",
         [](HubFixture& hub, auto&, const QString&) { hub.link(u"extra.json"_qs, hub.repository() + u"/blobs/x"_qs); },
         false},
        {"an empty file",
         [](HubFixture& hub, auto&, const QString&) {
             writeBytes(hub.repository() + u"/blobs/empty"_qs, {});
             hub.link(u"generation_config.json"_qs, hub.repository() + u"/blobs/empty"_qs);
         },
         false},
    };
    for (const Case& c : cases) {
        // A new root for each case keeps one case's damage out of the next.
        QTemporaryDir root;
        HubFixture hub(root.path());
        fillComplete(hub);
        QList<HubSnapshotPins::File> pins = hub.pins();
        QTemporaryDir elsewhere;
        const QString outside = elsewhere.filePath(u"secret.json"_qs);
        // The target really exists and has content, so the link can only be refused for where it
        // leads, not for dangling or being empty.
        writeBytes(outside, "outside");
        c.change(hub, pins, outside);
        EXPECT_EQ(isHubSnapshotComplete(root.path(), fixtureSnapshot, pins), c.complete) << c.what;
    }
}

// Several snapshot names linked to one blob measure that blob once, and a
// snapshot without weights is never complete whatever its size.
TEST(HubSnapshotCheck, ABlobLinkedTwiceCountsOnceTowardsTheSize)
{
    QTemporaryDir root;
    HubFixture hub(root.path());
    hub.add(u"config.json"_qs, QByteArray(25, 'c'));
    hub.add(u"tokenizer_config.json"_qs, QByteArray(25, 't'));
    hub.add(u"model.safetensors"_qs, QByteArray(500, 'w'));
    // Same bytes as model.safetensors, hence the same blob. Counted once the total is 25 + 25 +
    // 500 = 550 and falls short; counted twice it would be 1,050 and pass the expected 1,000.
    hub.add(u"consolidated.safetensors"_qs, QByteArray(500, 'w'));
    EXPECT_FALSE(isHubSnapshotComplete(root.path(), fixtureSnapshot, hub.pins()));
    // Brings the distinct blobs to 950 bytes. That is accepted, so the size rule leaves some room
    // below the expected 1,000.
    hub.add(u"model-extra.safetensors"_qs, QByteArray(400, 'x'));
    EXPECT_TRUE(isHubSnapshotComplete(root.path(), fixtureSnapshot, hub.pins()));

    QTemporaryDir noWeights;
    HubFixture plain(noWeights.path());
    plain.add(u"config.json"_qs, QByteArray(50, 'c'));
    plain.add(u"tokenizer_config.json"_qs, QByteArray(50, 't'));
    // 2,100 bytes in all, more than twice the expected size, and every file is pinned and intact.
    // Only the kind of file is left to fail: a .bin does not count as weights here.
    plain.add(u"model.bin"_qs, QByteArray(2'000, 'w'));
    EXPECT_FALSE(isHubSnapshotComplete(noWeights.path(), fixtureSnapshot, plain.pins()));
}

TEST(HubSnapshotCheck, RevisionMainIsReadFromItsReference)
{
    QTemporaryDir root;
    HubFixture hub(root.path());
    fillComplete(hub);
    BuiltinHubSnapshot viaMain = fixtureSnapshot;
    viaMain.revision = u"main"_qs;
    // There is no refs/main yet, so the name can't be resolved to a revision, although the
    // snapshot itself is complete.
    EXPECT_FALSE(isHubSnapshotComplete(root.path(), viaMain, hub.pins()));
    QDir().mkpath(hub.repository() + u"/refs"_qs);
    // A FIFO where the reference belongs is not waited on.
    ASSERT_EQ(::mkfifo(QFile::encodeName(hub.repository() + u"/refs/main"_qs).constData(), 0600), 0);
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here.
    // The time limit turns such a hang into a failed expectation.
    EXPECT_EQ(test::resultWithin(std::chrono::seconds(10),
                                 [&] { return isHubSnapshotComplete(root.path(), viaMain, hub.pins()); }),
              false);
    // The FIFO has to go before writeBytes(): opening it for writing would block in the same way,
    // with no reader on the other end.
    QFile::remove(hub.repository() + u"/refs/main"_qs);
    // A reference holding only whitespace names no revision and must not resolve to the snapshots
    // folder itself.
    writeBytes(hub.repository() + u"/refs/main"_qs, " \n");
    EXPECT_FALSE(isHubSnapshotComplete(root.path(), viaMain, hub.pins()));
    // The trailing newline must be stripped, or the revision would not match the snapshot's folder
    // name.
    writeBytes(hub.repository() + u"/refs/main"_qs, fixtureSnapshot.revision.toLatin1() + "\n");
    EXPECT_TRUE(isHubSnapshotComplete(root.path(), viaMain, hub.pins()));
}

// A built-in model is looked up by its stored id (a retired id by its
// successor's snapshot) in every cache root in turn.
TEST(HubSnapshotCheck, BuiltinModelIsFoundInAnyCacheRootByItsPinnedSnapshot)
{
    const auto successor = builtinHubSnapshot(u"qwen3-4b"_qs);
    ASSERT_TRUE(successor);
    // The retired id and its successor yield equal snapshots, so one copy on disk serves both. The
    // 8-bit id below has no snapshot at all.
    EXPECT_EQ(*successor, *builtinHubSnapshot(u"gemma4-e4b-4bit"_qs));
    EXPECT_FALSE(builtinHubSnapshot(u"gemma4-e4b-8bit"_qs));

    QTemporaryDir empty;
    QTemporaryDir root;
    const QString repository = root.filePath(u"models--"_qs + QString(successor->repository).replace(u'/', u"--"_qs));
    const QString snapshot = repository + u"/snapshots/"_qs + successor->revision;
    QDir().mkpath(snapshot);
    // The expected size is the real model's, so a sparse weights file stands
    // in for it; only the two small files are pinned.
    QList<HubSnapshotPins::File> files;
    for (const QString& name : {u"config.json"_qs, u"tokenizer_config.json"_qs}) {
        // These are plain files in the snapshot folder rather than links into blobs/, and the
        // check accepts them as well. "{}" is the 2 bytes pinned on the next line.
        writeBytes(snapshot + u'/' + name, "{}");
        files.append({name, 2, HubFixture::digestOf("{}")});
    }
    QFile weights(snapshot + u"/model.safetensors"_qs);
    ASSERT_TRUE(weights.open(QIODevice::WriteOnly));
    // Growing the file without writing gives it the full length while, on file systems with sparse
    // files, taking up hardly any disk.
    ASSERT_TRUE(weights.resize(qint64(successor->expectedBytes)));
    weights.close();
    HubSnapshotPins pins;
    // Pins are keyed as repository@revision, the same form the JSON configuration uses.
    pins.snapshots.insert(successor->repository + u'@' + successor->revision, files);
    // The first root holds nothing, so a true result shows that the search goes on to the second.
    // The three calls after it each take away one requirement: the root with the files, a known
    // id, the pins.
    EXPECT_TRUE(isBuiltinModelCached(u"qwen3-4b"_qs, {empty.path(), root.path()}, pins));
    EXPECT_FALSE(isBuiltinModelCached(u"qwen3-4b"_qs, {empty.path()}, pins));
    EXPECT_FALSE(isBuiltinModelCached(u"unknown-model"_qs, {root.path()}, pins));
    EXPECT_FALSE(isBuiltinModelCached(u"qwen3-4b"_qs, {root.path()}, HubSnapshotPins{}));
}

// The configuration names files per repository and revision; the bundled
// one pins no file yet, so no built-in model counts as cached.
TEST(HubSnapshotPins, ReadsFilesPerSnapshotAndTheBundledOnePinsNone)
{
    const QJsonObject json = QJsonDocument::fromJson(R"({"snapshots": {"org/model@abc": {
        "config.json": {"bytes": 12, "sha256": "00ff"}, "weights.safetensors": {"bytes": "7"}}}})").object();
    QList<HubSnapshotPins::File> files = HubSnapshotPins::fromJson(json).filesOf(u"org/model"_qs, u"abc"_qs);
    // The order in which the files come out of the JSON object is not what is tested, so both
    // lists are compared sorted by path.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.path < b.path; });
    // "bytes" given as the string "7" is not a number and reads as -1, and a missing digest reads
    // as an empty string. The entry is kept in the list rather than dropped.
    const QList<HubSnapshotPins::File> expected{{u"config.json"_qs, 12, u"00ff"_qs},
                                                {u"weights.safetensors"_qs, -1, QString()}};
    EXPECT_EQ(files, expected);
    EXPECT_TRUE(HubSnapshotPins::fromJson(json).filesOf(u"org/model"_qs, u"abd"_qs).isEmpty());

    const auto snapshot = builtinHubSnapshot(u"gemma4-e2b-4bit"_qs);
    ASSERT_TRUE(snapshot);
    EXPECT_TRUE(HubSnapshotPins::bundled().filesOf(snapshot->repository, snapshot->revision).isEmpty());
}

TEST(HuggingFaceCacheRoots, ListsEachFolderOnceInSearchOrder)
{
    const QString home = u"/home/user"_qs;
    const QString own = u"/data/Quillmarsh/hf-home/hub"_qs;
    auto environment = [](std::initializer_list<std::pair<const char*, const char*>> values) {
        QProcessEnvironment env;
        for (const auto& [name, value] : values)
            env.insert(QLatin1String(name), QLatin1String(value));
        return env;
    };
    struct Case {
        QProcessEnvironment env;
        QStringList roots;
    };
    // The order is HF_HUB_CACHE, hub under HF_HOME, the default below the home folder, then the
    // app's own folder. Empty variables count as unset and a leading ~ becomes the home folder.
    // Duplicates are found despite a trailing slash, and the spelling that came first is the one
    // kept.
    const Case cases[] = {
        {environment({}), {u"/home/user/.cache/huggingface/hub"_qs, own}},
        {environment({{"HF_HUB_CACHE", ""}, {"HF_HOME", ""}}), {u"/home/user/.cache/huggingface/hub"_qs, own}},
        {environment({{"HF_HUB_CACHE", "/home/user/.cache/huggingface/hub/"}}),
         {u"/home/user/.cache/huggingface/hub/"_qs, own}},
        {environment({{"HF_HUB_CACHE", "/big/hub"}, {"HF_HOME", "~/hf"}}),
         {u"/big/hub"_qs, u"/home/user/hf/hub"_qs, u"/home/user/.cache/huggingface/hub"_qs, own}},
        {environment({{"HF_HOME", "/home/user/.cache/huggingface"}}), {u"/home/user/.cache/huggingface/hub"_qs, own}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(huggingFaceCacheRoots(c.env, home, own), c.roots) << c.roots.join(u' ').toStdString();
}

// Hashing a large snapshot file happens on a worker: the main thread keeps
// serving its timers the whole time.
TEST(HubSnapshotCheck, HashingALargeSnapshotOnAWorkerNeverStallsTheMainThread)
{
    QTemporaryDir root;
    HubFixture hub(root.path());
    hub.add(u"config.json"_qs, "{}");
    hub.add(u"tokenizer_config.json"_qs, "{}");
    const QString blob = hub.repository() + u"/blobs/large"_qs;
    QFile large(blob);
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    // A file of 1 GiB that reads as zeros, made without holding that much in memory as add()
    // would. Its name, "large", is not its digest, and the check doesn't mind.
    ASSERT_TRUE(large.resize(1LL << 30));
    large.close();
    hub.link(u"model.safetensors"_qs, blob);
    QList<HubSnapshotPins::File> pins = hub.pins();
    QElapsedTimer hashing;
    hashing.start();
    // Measures how long this machine takes to hash the blob, which sets the scale for the limit at
    // the end. Blocking here is harmless because no ticks are being measured yet.
    const QString digest = std::async(std::launch::async, [&] { return ArtifactIntegrity::sha256OfFile(blob); }).get();
    const qint64 hashingTime = hashing.elapsed();
    pins.append({u"model.safetensors"_qs, 1LL << 30, digest});

    // The lambda borrows root and pins. They are declared earlier and so outlive the future, whose
    // destructor waits for the worker.
    auto check = std::async(std::launch::async,
                            [&] { return isHubSnapshotComplete(root.path(), fixtureSnapshot, pins); });
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        // restart() returns the time since the previous tick and begins the next interval, so
        // longestGap ends up as the longest pause between two ticks.
        longestGap = std::max(longestGap, sinceTick.restart());
    });
    // Started before the timer so that the first tick has a valid interval to measure.
    sinceTick.start();
    tick.start();
    EXPECT_TRUE(QM_PUMP_UNTIL(test::hasEnded(check)));
    EXPECT_TRUE(check.get());
    // Hashing the blob on the main thread would stop the ticks for about as
    // long as the hashing above took; a loaded machine delays single ticks by
    // far less than half of that.
    EXPECT_LT(longestGap, std::max<qint64>(50, hashingTime / 2));
}

} // namespace
} // namespace qm

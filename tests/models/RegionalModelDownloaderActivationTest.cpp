// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/ModelTestSupport.h"
#include "models/RegionalModelDownloader.h"

#include "base/CancellationError.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qm;
using namespace qm::test;
using Downloader = RegionalModelDownloader;
using Status = RegionalModelDistribution::ManifestStatus;
using DownloadError = Downloader::DownloadError;

namespace {

// Runs the downloader's folder handling on real temporary folders: containment, pruning,
// activation with rollback, adoption of local copies and the sweep of leftovers. Tests build a
// Downloader here, lay out files from a PackFixture, call one operation and then look at what is
// on disk. Activation tests first stage a payload with a registered receipt under .incoming, then
// move it to the install directory. Adoption tests start from reuse roots instead, laid out as
// plain copies or as a hub cache of links. Comparing snapshots and folder listings shows both what
// changed and what was left alone.
Downloader makeDownloader(const QString& root, const QStringList& reuseRoots = {},
                          Downloader::PostActivationHook hook = {})
{
    Downloader::Configuration c;
    c.rootURL = root;
    c.localReuseRoots = reuseRoots;
    c.postActivationHook = std::move(hook);
    return Downloader(c);
}

// Every entry below a folder with its contents, to show that nothing changed.
QMap<QString, QByteArray> snapshot(const QString& folder)
{
    QMap<QString, QByteArray> out;
    // The Hidden and System filters bring in dot files and special entries, so a stray one cannot
    // escape the comparison. Without FollowSymlinks the iterator lists a link but does not walk
    // into the folder behind it.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        // The link test comes first because isDir and reading both follow links. In a hub cache a
        // link would otherwise be recorded as the blob's bytes, and a link replaced by a copy
        // would look unchanged.
        out.insert(path, info.isSymLink() ? ("link:" + info.symLinkTarget().toUtf8())
                                          : info.isDir() ? QByteArray("dir") : readFile(path));
    }
    return out;
}

QStringList entriesOf(const QString& folder)
{
    // Lists direct children only, in QDir's default order by name, so callers can compare with a
    // literal list. A folder that does not exist also gives an empty list.
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A staged payload with the pack's files and a registered receipt.
QString stagePayload(const Downloader& downloader, const PackFixture& fixture)
{
    // Activation takes the payload folder, but the staging folder to be gone afterwards is its
    // parent, named by stagingName. Tests therefore check that .incoming itself ends up empty.
    const QString payload = downloader.rootURL() + u"/.incoming/"_qs + Downloader::stagingName(fixture.pack) + u"/payload"_qs;
    fixture.writeTree(payload);
    // The receipt is built from the identities this check returns, so the files must be in place
    // before it runs and must not be rewritten between here and registerReceipt.
    const auto identities = downloader.verifyInstalledTree(fixture.pack, payload, false);
    EXPECT_TRUE(identities.has_value());
    Downloader::registerReceipt(fixture.pack, payload, *identities);
    return payload;
}

// Fills a fake model-hub cache: snapshot entries are links into the blob store.
void fillHubCache(const QString& cache, const PackFixture& fixture)
{
    // A repository "owner/voice" becomes the folder "models--owner--voice". The replacement works
    // on a copy because the pack is const.
    const QString repo = cache + u"/models--"_qs + QString(fixture.pack.repository).replace(u'/', u"--"_qs);
    for (const auto& [path, data] : fixture.contents) {
        const QString blob = repo + u"/blobs/"_qs + sha256Hex(data);
        writeFile(blob, data);
        const QString entry = repo + u"/snapshots/"_qs + fixture.pack.revision + u'/' + path;
        // QFile::link does not create parent folders, and pack paths such as onnx/model.bin lie in
        // a subfolder.
        QDir().mkpath(QFileInfo(entry).path());
        QFile::link(blob, entry);
    }
}

} // namespace

TEST(RegionalModelDownloaderActivation, PrivateFoldersAndContainment)
{
    const QString root = freshFolder(u"contain"_qs);
    Downloader::ensureContainedParent(root + u"/payload/onnx/deep/model.bin"_qs, root);
    struct stat st {};
    // lstat describes the entry itself, so a link in place of the folder would not pass with its
    // target's mode. Masking with 0777 drops the file type bits and leaves the permissions, here
    // owner only.
    ASSERT_EQ(::lstat(QFile::encodeName(root + u"/payload/onnx/deep"_qs).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    const QString outside = freshFolder(u"outside"_qs);
    QFile::link(outside, root + u"/escape"_qs);
    struct Case {
        const char* name;
        QString destination;
    };
    // The first two destinations have paths below the root as text and leave it only through the
    // link. In the second, "new" does not exist yet, so the refusal has to come before any folder
    // is created; the emptiness check on the outside folder would show it.
    const Case cases[] = {
        {"parent is a link pointing outside", root + u"/escape/model.bin"_qs},
        {"deeper below such a link", root + u"/escape/new/model.bin"_qs},
        {"dot-dot out of the root", root + u"/../elsewhere/model.bin"_qs},
    };
    for (const Case& c : cases) {
        try {
            Downloader::ensureContainedParent(c.destination, root);
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const DownloadError& error) {
            // The error carries the destination as the caller gave it, not the place a link
            // resolves to.
            EXPECT_EQ(error, DownloadError::unsafeLocalPath(c.destination)) << c.name;
            EXPECT_EQ(error.message(), u"Unsafe model installation path: "_qs + c.destination);
        }
    }
    EXPECT_TRUE(entriesOf(outside).isEmpty()) << "nothing was written through the link";

    writeFile(root + u"/plain-file"_qs, "x");
    EXPECT_THROW(Downloader::ensurePrivateDirectory(root + u"/plain-file"_qs), DownloadError);
    // The link leads to a real folder and is still refused, so being a directory after following
    // links is not enough.
    EXPECT_THROW(Downloader::ensurePrivateDirectory(root + u"/escape"_qs), DownloadError);
}

TEST(RegionalModelDownloaderActivation, PruningKeepsExpectedFilesTheReceiptAndFolders)
{
    const QString tree = freshFolder(u"prune"_qs);
    const PackFixture fixture = makePack();
    fixture.writeTree(tree);
    // The receipt is not among the pack's paths, and "{}" is no valid receipt, so it survives by
    // its name and not by its content.
    writeFile(tree + u"/quillmarsh-model-receipt.json"_qs, "{}");
    writeFile(tree + u"/onnx/extra.bin"_qs, "extra");
    writeFile(tree + u"/.hidden"_qs, "hidden");
    // The target is a file that must stay, yet the link goes because its own path is not expected.
    // Afterwards config.json must still be there, which shows that the link was removed and not
    // what it points to.
    QFile::link(tree + u"/config.json"_qs, tree + u"/link.json"_qs);
    QDir().mkpath(tree + u"/empty/folder"_qs);

    Downloader::pruneUnexpectedEntries(tree, fixture.pack.relativePathSet());
    QStringList left;
    // Cutting tree.size() + 1 characters removes the folder path and its slash, leaving paths such
    // as "onnx/model.bin". The iterator promises no order, hence the sort below.
    for (auto it = QDirIterator(tree, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                QDirIterator::Subdirectories);
         it.hasNext();)
        left.append(it.next().mid(tree.size() + 1));
    left.sort();
    EXPECT_EQ(left, (QStringList{u"config.json"_qs, u"empty"_qs, u"empty/folder"_qs, u"onnx"_qs, u"onnx/model.bin"_qs,
                                 u"onnx/tokens.txt"_qs, u"quillmarsh-model-receipt.json"_qs}));
}

TEST(RegionalModelDownloaderActivation, SuccessfulActivationReplacesTheTreeAndLeavesNothingBehind)
{
    const QString root = freshFolder(u"activate"_qs);
    const Downloader downloader = makeDownloader(root);
    const PackFixture fixture = makePack();
    const QString destination = downloader.installDirectory(fixture.pack);
    // Gives the destination a previous tree, so activation has something to move aside. Its file
    // name is not in the pack, so finding it later would mean the trees were merged and not
    // swapped.
    writeFile(destination + u"/old-model.bin"_qs, "old");

    const QString payload = stagePayload(downloader, fixture);
    downloader.activateStagedTree(payload, destination, fixture.pack);

    EXPECT_TRUE(Downloader::receiptMatchesTree(fixture.pack, destination));
    EXPECT_FALSE(QFile::exists(destination + u"/old-model.bin"_qs));
    EXPECT_EQ(entriesOf(root), (QStringList{u".incoming"_qs, fixture.pack.installDirectory}))
        << "no backup folder is left";
    EXPECT_TRUE(entriesOf(root + u"/.incoming"_qs).isEmpty()) << "no staging folder is left";
}

TEST(RegionalModelDownloaderActivation, FailedActivationRestoresThePreviousTreeAndLeavesNothingBehind)
{
    struct Case {
        const char* name;
        bool removeStagedReceipt;
        bool hookThrows;
        QString message;
    };
    // The two cases fail at different points: without its receipt the activated tree does not
    // verify, while the hook refuses a tree whose receipt is intact. Both reasons end up behind
    // the same message prefix.
    const Case cases[] = {
        {"staged receipt removed", true, false,
         u"Could not activate the verified model: the activated file tree or receipt did not verify"_qs},
        {"post-activation hook fails", false, true, u"Could not activate the verified model: hook refused"_qs},
    };
    for (const Case& c : cases) {
        const QString root = freshFolder(u"rollback"_qs);
        // The hook is installed in both cases and throws only when the case asks for it, so the
        // first case fails on the receipt alone.
        const Downloader downloader = makeDownloader(root, {}, [&](const QString&) {
            if (c.hookThrows)
                throw std::runtime_error("hook refused");
        });
        const PackFixture fixture = makePack();
        const QString destination = downloader.installDirectory(fixture.pack);
        writeFile(destination + u"/old-model.bin"_qs, "old");
        // Taken before staging and activation, so it holds just the old tree that the rollback has
        // to bring back.
        const auto before = snapshot(destination);

        const QString payload = stagePayload(downloader, fixture);
        if (c.removeStagedReceipt)
            QFile::remove(payload + u"/quillmarsh-model-receipt.json"_qs);
        try {
            downloader.activateStagedTree(payload, destination, fixture.pack);
            ADD_FAILURE() << c.name << ": activation passed";
        } catch (const DownloadError& error) {
            EXPECT_EQ(error.kind(), DownloadError::Kind::promotionFailed) << c.name;
            EXPECT_EQ(error.message(), c.message) << c.name;
        }
        // QMap::values gives the contents in path order, so the comparison covers how many entries
        // there are and what each holds.
        EXPECT_EQ(snapshot(destination).values(), before.values()) << c.name << ": the previous tree is back";
        EXPECT_EQ(entriesOf(root), (QStringList{u".incoming"_qs, fixture.pack.installDirectory})) << c.name;
        EXPECT_TRUE(entriesOf(root + u"/.incoming"_qs).isEmpty()) << c.name;
    }
}

TEST(RegionalModelDownloaderActivation, PackCompleteInAHubCacheIsAdoptedWithoutTouchingTheCache)
{
    const QString root = freshFolder(u"adopt-root"_qs);
    const QString cache = freshFolder(u"hub-cache"_qs);
    const PackFixture fixture = makePack();
    fillHubCache(cache, fixture);
    const auto cacheBefore = snapshot(cache);
    // The first reuse root has nothing to offer, so the search must go on to the second one to
    // find the pack.
    const Downloader downloader = makeDownloader(root, {freshFolder(u"empty-reuse"_qs), cache});

    EXPECT_TRUE(downloader.canReuseLocalCopies(fixture.pack, Status::released));
    const auto directory = downloader.installedPackDirectory(fixture.pack, Status::released);
    ASSERT_EQ(directory, std::optional<QString>(downloader.installDirectory(fixture.pack)));
    EXPECT_TRUE(Downloader::receiptMatchesTree(fixture.pack, *directory));
    for (const auto& [path, data] : fixture.contents) {
        EXPECT_EQ(readFile(*directory + u'/' + path), data);
        // The cache entries are links into the blob store. The installed files must be real files,
        // or the install would depend on the cache staying in place.
        EXPECT_FALSE(QFileInfo(*directory + u'/' + path).isSymLink());
    }
    EXPECT_TRUE(entriesOf(root + u"/.incoming"_qs).isEmpty());
    EXPECT_EQ(snapshot(cache), cacheBefore) << "the cache is only read";

    // Asked again, the receipt answers.
    EXPECT_EQ(downloader.installedPackDirectory(fixture.pack, Status::released), directory);
}

TEST(RegionalModelDownloaderActivation, AdoptionWithoutEveryLocalCopyCreatesNothing)
{
    const PackFixture fixture = makePack();
    struct Case {
        const char* name;
        std::function<void(const QString& cache)> spoil;
    };
    const Case cases[] = {
        {"one file missing everywhere",
         [&](const QString& cache) {
             QFile::remove(cache + u"/onnx/tokens.txt"_qs);
         }},
        {"right size, wrong digest",
         [&](const QString& cache) {
             // The length stays as the pack lists it, so a comparison of sizes alone would accept
             // this copy and only the digest tells it apart.
             writeFile(cache + u"/onnx/tokens.txt"_qs, "a\nb\nX\n");
         }},
    };
    for (const Case& c : cases) {
        const QString root = freshFolder(u"adopt-miss"_qs);
        const QString copies = freshFolder(u"plain-copies"_qs);
        fixture.writeTree(copies);
        c.spoil(copies);
        const Downloader downloader = makeDownloader(root, {copies});
        EXPECT_FALSE(downloader.canReuseLocalCopies(fixture.pack, Status::released)) << c.name;
        // A missing or wrong copy is an ordinary answer here, an empty optional, and not an
        // exception.
        EXPECT_EQ(downloader.installedPackDirectory(fixture.pack, Status::released), std::nullopt) << c.name;
        EXPECT_TRUE(entriesOf(root + u"/.incoming"_qs).isEmpty()) << c.name << ": the local staging is discarded";
        EXPECT_FALSE(QFile::exists(downloader.installDirectory(fixture.pack))) << c.name;
    }
}

TEST(RegionalModelDownloaderActivation, AdoptionRulesBeforeAnyCopy)
{
    const PackFixture fixture = makePack();
    const QString root = freshFolder(u"adopt-rules"_qs);
    const QString copies = freshFolder(u"rule-copies"_qs);
    fixture.writeTree(copies);
    Downloader downloader = makeDownloader(root, {copies});

    // The copies are complete, so the status alone causes the refusal. The empty root afterwards
    // shows that it comes before even .incoming is made.
    for (const Status status : {Status::withdrawn, Status::preparing}) {
        EXPECT_THROW(downloader.installedPackDirectory(fixture.pack, status), DownloadError);
        EXPECT_THROW(downloader.canReuseLocalCopies(fixture.pack, status), DownloadError);
    }
    EXPECT_TRUE(entriesOf(root).isEmpty());

    // The probe is asked with an install directory and answers whether an install is running for
    // it. Adoption then steps back although every file is at hand.
    downloader.setInstallFlightProbe([&](const QString& dir) { return dir == downloader.installDirectory(fixture.pack); });
    EXPECT_EQ(downloader.installedPackDirectory(fixture.pack, Status::released), std::nullopt);
    EXPECT_TRUE(entriesOf(root).isEmpty()) << "a running flight for the pack means nothing is created";

    std::stop_source stop;
    stop.request_stop();
    // The token is stopped before the call, so the method must throw and not answer false, which
    // would read as "no local copies".
    EXPECT_THROW(downloader.canReuseLocalCopies(fixture.pack, Status::released, stop.get_token()), CancellationError);
}

TEST(RegionalModelDownloaderActivation, SweepRemovesLeftoversOfFailedAndKilledInstalls)
{
    const QString root = freshFolder(u"sweep"_qs);
    const Downloader downloader = makeDownloader(root);
    const PackFixture fixture = makePack();
    const QString current = Downloader::stagingName(fixture.pack);
    const QString uuid = u"0F8FAD5B-D9CB-469F-A165-70867728950E"_qs;
    writeFile(root + u"/.backup-"_qs + uuid + u"/model.bin"_qs, "old");
    writeFile(root + u"/.incoming/"_qs + current + u"-local-"_qs + uuid + u"/payload/x"_qs, "x");
    writeFile(root + u"/.incoming/"_qs + current + u"/payload/a.partial"_qs, "partial");
    writeFile(root + u"/.incoming/retired-pack-abc/payload/b.partial"_qs, "old partial");
    // Contains "-local-" but no UUID after it, so it must not be taken for the staging of a local
    // adoption like the entry with the UUID above.
    writeFile(root + u"/.incoming/other-pack-local-tail/payload/c"_qs, "c");
    writeFile(root + u"/.backup-notes.txt"_qs, "not a backup folder name");

    // Without a set of current names, backups and local adoption staging go, while download
    // staging stays, even that of a retired pack, because its partial files can still be resumed.
    downloader.sweepLeftovers();
    EXPECT_EQ(entriesOf(root), (QStringList{u".backup-notes.txt"_qs, u".incoming"_qs}));
    EXPECT_EQ(entriesOf(root + u"/.incoming"_qs), (QStringList{u"other-pack-local-tail"_qs, u"retired-pack-abc"_qs, current}));

    // The set names the staging folders still wanted. Anything else under .incoming goes, and the
    // wanted folder keeps its partial bytes.
    downloader.sweepLeftovers(QSet<QString>{current});
    EXPECT_EQ(entriesOf(root + u"/.incoming"_qs), QStringList{current}) << "staging of packs no longer offered goes";
    EXPECT_EQ(readFile(root + u"/.incoming/"_qs + current + u"/payload/a.partial"_qs), "partial");
}

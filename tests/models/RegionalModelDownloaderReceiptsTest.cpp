// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/ModelTestSupport.h"
#include "models/RegionalModelDownloader.h"

#include "base/Json.h"
#include "support/OrphanedTemporaryFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

using namespace qm;
using namespace qm::test;
using Downloader = RegionalModelDownloader;
using Readiness = Downloader::ReceiptReadiness::Kind;
using TreeKind = Downloader::ExistingTreeReadiness::Kind;

namespace {

// Checks how receipts are read, judged, written and used to avoid hashing a model tree again. Each
// test builds a Fixture with a fresh root, and most install a pack with a registered receipt, then
// damage the receipt or the tree and ask the downloader for its verdict. The verifier handed to
// the downloader counts full hashes, so tests can tell an answer taken from the receipt from one
// that read every file. The downloader keeps a pointer to that counter, so a Fixture has to stay
// where it was built. Receipt edits go through JSON: parse the good receipt, change a copy, write
// it back.
struct Fixture {
    QString root;
    PackFixture fixture = makePack();
    // Goes up by one for each file hashed through the configured verifier. Installing counts too,
    // so tests set it to zero just before the call they measure.
    int fullVerifications = 0;
    Downloader downloader;

    // Members are initialised in the order they are declared, so root and the counter must stay
    // above downloader, whose configuration uses both.
    explicit Fixture(const QString& name)
        : root(freshFolder(name))
        , downloader(configuration(root, &fullVerifications))
    {
    }

    // Static because it runs in the constructor's initialiser list, before the downloader exists.
    // It gets what it needs as arguments.
    static Downloader::Configuration configuration(const QString& root, int* counter)
    {
        Downloader::Configuration c;
        c.rootURL = root;
        // With no reuse roots, copies of a model elsewhere on the machine cannot influence a
        // result.
        c.localReuseRoots = QStringList{};
        // Counts and then runs the real integrity check, so verdicts are genuine. The counter is
        // captured as a pointer and must outlive the downloader.
        c.fullFileVerifier = [counter](const QString& path, qint64 count, const QString& sha, bool bypass) {
            ++*counter;
            return ArtifactIntegrity::verify(path, count, sha, bypass);
        };
        return c;
    }

    const Downloader::Pack& pack() const { return fixture.pack; }
    QString tree() const { return downloader.installDirectory(pack()); }
    QString receipt() const { return tree() + u"/quillmarsh-model-receipt.json"_qs; }

    // Writes the pack's files and a registered receipt.
    void install()
    {
        fixture.writeTree(tree());
        const auto identities = downloader.verifyInstalledTree(pack(), tree(), true);
        // A failed ASSERT leaves only this method, not the test that called it. It does keep the
        // empty optional below from being dereferenced.
        ASSERT_TRUE(identities.has_value());
        Downloader::registerReceipt(pack(), tree(), *identities);
    }

    QJsonObject receiptJson() const { return json::parseObject(readFile(receipt())); }
    void writeReceiptJson(const QJsonObject& object) const
    {
        // The old entry goes first, so the new content lands in a fresh file and not behind
        // whatever was there, such as a link.
        QFile::remove(receipt());
        writeFile(receipt(), json::write(object));
    }
};

// Returns a receipt in which one file entry has been passed through the change. The receipt is
// taken by value, so the caller's good one stays usable for the next case.
QJsonObject withFile(QJsonObject receipt, int index, const std::function<void(QJsonObject&)>& change)
{
    QJsonArray files = receipt[u"files"_qs].toArray();
    QJsonObject file = files[index].toObject();
    change(file);
    // Qt's JSON values are copies, so a change reaches the receipt only by writing back at both
    // levels: the entry into the array, then the array into the object.
    files[index] = file;
    receipt[u"files"_qs] = files;
    return receipt;
}

} // namespace

TEST(RegionalModelDownloaderReceipts, ReaderLimitsAndKindsOfFile)
{
    Fixture f(u"reader"_qs);
    f.install();
    const QByteArray valid = readFile(f.receipt());
    ASSERT_TRUE(Downloader::readReceipt(f.tree()).has_value());

    // Padded with trailing spaces to exactly the largest accepted size, then one more.
    QByteArray largest = valid;
    // The padding is the limit minus the present size, so the total is exactly the limit. JSON
    // allows trailing spaces, so size is the only thing that can decide between this case and the
    // one a byte longer.
    largest.append(QByteArray(Downloader::maximumReceiptSize - valid.size(), ' '));
    struct Case {
        const char* name;
        std::function<void()> make;
        bool reads;
    };
    const Case cases[] = {
        {"absent", [&] { QFile::remove(f.receipt()); }, false},
        {"empty", [&] { writeFile(f.receipt(), {}); }, false},
        {"exactly 4 MiB", [&] { writeFile(f.receipt(), largest); }, true},
        {"one byte over", [&] { writeFile(f.receipt(), largest + ' '); }, false},
        {"not JSON", [&] { writeFile(f.receipt(), "receipt"); }, false},
        {"symbolic link to a valid receipt",
         [&] {
             // The target lies outside the tree and holds a valid receipt, so a refusal can only
             // come from the entry being a link.
             writeFile(f.root + u"/elsewhere.json"_qs, valid);
             QFile::link(f.root + u"/elsewhere.json"_qs, f.receipt());
         },
         false},
        {"directory", [&] { QDir().mkpath(f.receipt()); }, false},
    };
    for (const Case& c : cases) {
        QFile::remove(f.receipt());
        // QFile::remove does not remove folders, so a receipt path that is a directory needs this
        // second call. Together they give every case an empty receipt path to start from.
        QDir(f.receipt()).removeRecursively();
        c.make();
        EXPECT_EQ(Downloader::readReceipt(f.tree()).has_value(), c.reads) << c.name;
        // The tree itself is intact in every case, so all three calls must agree: a receipt that
        // reads also matches, and one that does not read vouches for nothing.
        const bool matching = Downloader::receiptReadiness(f.pack(), f.tree()).isMatching();
        EXPECT_EQ(matching, c.reads) << c.name;
        EXPECT_EQ(Downloader::receiptMatchesTree(f.pack(), f.tree()), c.reads) << c.name;
    }
}

TEST(RegionalModelDownloaderReceipts, ReadinessOfWellFormedAndMalformedReceipts)
{
    Fixture f(u"readiness"_qs);
    f.install();
    const QJsonObject good = f.receiptJson();
    ASSERT_TRUE(Downloader::receiptReadiness(f.pack(), f.tree()).isMatching());

    // Builds a change that sets one top-level key. The returned function takes the receipt by
    // value, so the good receipt is never altered.
    const auto set = [](const char* key, QJsonValue value) {
        return [key, value](QJsonObject r) { r[QLatin1String(key)] = value; return r; };
    };
    const auto file0 = [](std::function<void(QJsonObject&)> change) {
        return [change](QJsonObject r) { return withFile(r, 0, change); };
    };
    // Two answers are expected because the checks differ in strictness: receiptReadiness also
    // compares the order of the files, which receiptMatchesTree does not.
    struct Case {
        const char* name;
        std::function<QJsonObject(QJsonObject)> change;
        Readiness expected;
        bool matchesTree;
    };
    // The expected kinds follow one line: a receipt that breaks the format is absentOrInvalid,
    // while one that is well formed but describes another pack, revision, path or digest is
    // conflicting. An older schema counts as invalid even when everything else matches.
    const Case cases[] = {
        {"unchanged", [](QJsonObject r) { return r; }, Readiness::matching, true},
        {"schema 0", set("schemaVersion", 0), Readiness::absentOrInvalid, false},
        {"schema 1 otherwise matching", set("schemaVersion", 1), Readiness::absentOrInvalid, false},
        {"missing files", [](QJsonObject r) { r.remove(u"files"_qs); return r; }, Readiness::absentOrInvalid, false},
        {"empty files", set("files", QJsonArray()), Readiness::absentOrInvalid, false},
        {"empty pack id", set("packID", u""_qs), Readiness::absentOrInvalid, false},
        {"verifiedAt a word", set("verifiedAt", u"yesterday"_qs), Readiness::absentOrInvalid, false},
        {"byte count as text", file0([](QJsonObject& e) { e[u"byteCount"_qs] = u"12"_qs; }), Readiness::absentOrInvalid, false},
        {"leading dot-dot", file0([](QJsonObject& e) { e[u"relativePath"_qs] = u"../w.bin"_qs; }), Readiness::absentOrInvalid, false},
        {"inner dot-dot", file0([](QJsonObject& e) { e[u"relativePath"_qs] = u"a/../b"_qs; }), Readiness::absentOrInvalid, false},
        {"absolute path", file0([](QJsonObject& e) { e[u"relativePath"_qs] = u"/etc/passwd"_qs; }), Readiness::absentOrInvalid, false},
        {"doubled separator is well formed but another file",
         file0([](QJsonObject& e) { e[u"relativePath"_qs] = u"a//b"_qs; }), Readiness::conflicting, false},
        {"upper-case digest", file0([](QJsonObject& e) { e[u"sha256"_qs] = e[u"sha256"_qs].toString().toUpper(); }),
         Readiness::absentOrInvalid, false},
        {"63-character digest", file0([](QJsonObject& e) { e[u"sha256"_qs] = e[u"sha256"_qs].toString().left(63); }),
         Readiness::absentOrInvalid, false},
        {"zero byte count", file0([](QJsonObject& e) { e[u"byteCount"_qs] = 0; }), Readiness::absentOrInvalid, false},
        {"missing identity", file0([](QJsonObject& e) { e.remove(u"identity"_qs); }), Readiness::absentOrInvalid, false},
        {"nanoseconds out of range",
         file0([](QJsonObject& e) {
             // The identity is nested one level deeper and is a copy too, so it has to be put back
             // into the entry. The value is one past 999,999,999, the most nanoseconds that fit
             // below a full second.
             QJsonObject id = e[u"identity"_qs].toObject();
             id[u"modificationNanoseconds"_qs] = 1'000'000'000;
             e[u"identity"_qs] = id;
         }),
         Readiness::absentOrInvalid, false},
        {"two entries with one path",
         [](QJsonObject r) { return withFile(r, 1, [&](QJsonObject& e) { e = r[u"files"_qs].toArray()[0].toObject(); }); },
         Readiness::absentOrInvalid, false},
        {"another revision", set("revision", u"ffffffffffffffffffffffffffffffffffffffff"_qs), Readiness::conflicting, false},
        {"another pack", set("packID", u"other-pack"_qs), Readiness::conflicting, false},
        {"another digest", file0([](QJsonObject& e) { e[u"sha256"_qs] = QString(64, u'a'); }), Readiness::conflicting, false},
        {"same files in another order",
         [](QJsonObject r) {
             // Swaps the first two entries, so A, B, C becomes B, A, C. Each entry still describes
             // its file correctly, which is why the tree matches although the receipt counts as
             // conflicting.
             QJsonArray files = r[u"files"_qs].toArray();
             const QJsonValue first = files[0];
             files[0] = files[1];
             files[1] = first;
             r[u"files"_qs] = files;
             return r;
         },
         Readiness::conflicting, true},
    };
    for (const Case& c : cases) {
        // Each case starts again from the good receipt, so changes do not pile up.
        f.writeReceiptJson(c.change(good));
        EXPECT_EQ(Downloader::receiptReadiness(f.pack(), f.tree()).kind, c.expected) << c.name;
        EXPECT_EQ(Downloader::receiptMatchesTree(f.pack(), f.tree()), c.matchesTree) << c.name;
    }
}

TEST(RegionalModelDownloaderReceipts, TreeRulesRejectLinksExtrasAndOtherKindsOfFile)
{
    Fixture f(u"tree"_qs);
    const QSet<QString> paths = f.pack().relativePathSet();
    struct Case {
        const char* name;
        std::function<void(const QString&)> change;
        bool holdsExactly;
    };
    // The receipt is tolerated only at the top of the tree, and folders do not count as extra
    // content. The fifo must be recognised by its kind: opening one to read it can block until a
    // writer appears.
    const Case cases[] = {
        {"exactly the pack", [](const QString&) {}, true},
        {"with the receipt at the top", [](const QString& t) { writeFile(t + u"/quillmarsh-model-receipt.json"_qs, "{}"); }, true},
        {"receipt name inside a folder", [](const QString& t) { writeFile(t + u"/onnx/quillmarsh-model-receipt.json"_qs, "{}"); }, false},
        {"extra hidden file", [](const QString& t) { writeFile(t + u"/.DS_Store"_qs, "x"); }, false},
        {"empty extra folder", [](const QString& t) { QDir().mkpath(t + u"/empty"_qs); }, true},
        {"missing file", [](const QString& t) { QFile::remove(t + u"/onnx/tokens.txt"_qs); }, false},
        {"pack file is a link to a correct copy",
         [&](const QString& t) {
             // The file moves out of the tree and a link takes its place, so reading the path
             // still gives the right bytes. The refusal therefore rests on the kind of entry, not
             // on content.
             QFile::rename(t + u"/config.json"_qs, f.root + u"/config-copy.json"_qs);
             QFile::link(f.root + u"/config-copy.json"_qs, t + u"/config.json"_qs);
         },
         false},
        {"link to a folder inside", [](const QString& t) { QFile::link(t + u"/onnx"_qs, t + u"/alias"_qs); }, false},
        {"fifo", [](const QString& t) { ::mkfifo(QFile::encodeName(t + u"/pipe"_qs).constData(), 0600); }, false},
    };
    for (const Case& c : cases) {
        const QString tree = freshFolder(u"tree-case"_qs);
        f.fixture.writeTree(tree);
        c.change(tree);
        // All three checks must give the same verdict, so a tree accepted by its paths is also one
        // whose files can be verified, and a refused one yields no identities.
        EXPECT_EQ(Downloader::treeHoldsExactlyPaths(tree, paths), c.holdsExactly) << c.name;
        EXPECT_EQ(Downloader::treeHoldsExactlyPackFiles(f.pack(), tree), c.holdsExactly) << c.name;
        EXPECT_EQ(f.downloader.verifyInstalledTree(f.pack(), tree, false).has_value(), c.holdsExactly) << c.name;
    }

    // A tree that is itself a link is never a real directory.
    const QString real = freshFolder(u"tree-real"_qs);
    f.fixture.writeTree(real);
    QFile::link(real, f.root + u"/tree-link"_qs);
    EXPECT_FALSE(Downloader::treeHoldsExactlyPackFiles(f.pack(), f.root + u"/tree-link"_qs));
}

TEST(RegionalModelDownloaderReceipts, WrittenReceiptListsThePackFilesInOrderWithIdentities)
{
    Fixture f(u"writer"_qs);
    f.install();
    const auto receipt = Downloader::readReceipt(f.tree());
    ASSERT_TRUE(receipt.has_value());
    EXPECT_EQ(receipt->schemaVersion, 2);
    EXPECT_EQ(receipt->packID, f.pack().id);
    ASSERT_EQ(receipt->files.size(), f.pack().files.size());
    // Compares position by position, since a receipt with its files in another order counts as
    // conflicting.
    for (size_t i = 0; i < f.pack().files.size(); ++i) {
        EXPECT_EQ(receipt->files[i].relativePath, f.pack().files[i].relativePath);
        ASSERT_TRUE(receipt->files[i].identity.has_value());
        // The recorded identity is compared with one taken from the file now on disk, which is
        // what lets a later check notice that a file was changed.
        EXPECT_EQ(*receipt->files[i].identity,
                  ArtifactIntegrity::currentIdentity(f.tree() + u'/' + f.pack().files[i].relativePath));
    }
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(f.receipt()).constData(), &st), 0);
    // Read and write for the owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(readFile(f.receipt()).contains('\n')) << "the receipt is compact";

    // Incomplete identities write nothing.
    QFile::remove(f.receipt());
    Downloader::Identities partial;
    // One identity for a pack of three files. The receipt was removed just before, so finding none
    // afterwards shows that nothing was written and not that an old one survived.
    partial.insert(f.pack().files[0].relativePath, receipt->files[0].identity.value());
    try {
        Downloader::writeReceipt(f.pack(), f.tree(), partial);
        FAIL() << "incomplete identities were written";
    } catch (const Downloader::DownloadError& error) {
        EXPECT_EQ(error.message(), u"Could not activate the verified model: verified model identities were incomplete"_qs);
    }
    EXPECT_FALSE(QFile::exists(f.receipt()));
}

TEST(RegionalModelDownloaderReceipts, ATreeCheckRemovesReceiptTemporariesOfAKilledWrite)
{
    Fixture f(u"judge"_qs);
    f.install();
    // A receipt write killed part-way leaves its temporary file in the tree,
    // which would otherwise hold a file the pack does not list.
    const QStringList orphans = test::leftoversOfAKilledWrite(f.receipt());
    ASSERT_EQ(orphans.size(), 1);
    // The verdict must be verified, not merely adoptable: the leftover is cleared away and the
    // existing receipt still vouches for the tree.
    EXPECT_EQ(f.downloader.existingTreeReadiness(f.pack()), (Downloader::ExistingTreeReadiness{TreeKind::verified, f.tree()}));
    EXPECT_FALSE(QFile::exists(f.tree() + u'/' + orphans.first()));
}

TEST(RegionalModelDownloaderReceipts, ExistingTreeReadinessHashesOnlyWhenTheReceiptCannotVouch)
{
    Fixture f(u"judge"_qs);
    // The root is fresh and holds no tree yet, so the answer is a plain "not installed" and not an
    // error.
    EXPECT_EQ(f.downloader.existingTreeReadiness(f.pack()), Downloader::ExistingTreeReadiness::notInstalled());

    f.install();
    f.fullVerifications = 0;
    EXPECT_EQ(f.downloader.existingTreeReadiness(f.pack()), (Downloader::ExistingTreeReadiness{TreeKind::verified, f.tree()}));
    EXPECT_EQ(f.fullVerifications, 0) << "a receipt that vouches is trusted without hashing";

    // A forced check hashes and still answers verified.
    EXPECT_EQ(f.downloader.existingTreeReadiness(f.pack(), true).kind, TreeKind::verified);
    // One hash for each of the pack's three files: the forced check ignores what the receipt could
    // vouch for.
    EXPECT_EQ(f.fullVerifications, 3);

    // Touching one file: a full re-hash, adoptable, and the receipt is recorded
    // once so the next check needs no hashing.
    touchLater(f.tree() + u"/onnx/model.bin"_qs);
    f.fullVerifications = 0;
    // Adoptable means the content proved right by hashing although the receipt did not. The count
    // goes to 3 and stays there on the next call, because this call recorded a new receipt.
    EXPECT_EQ(f.downloader.existingTreeReadiness(f.pack()).kind, TreeKind::adoptable);
    EXPECT_EQ(f.fullVerifications, 3);
    EXPECT_EQ(f.downloader.existingTreeReadiness(f.pack()).kind, TreeKind::verified);
    EXPECT_EQ(f.fullVerifications, 3);

    // A tree without any receipt behaves the same way.
    QFile::remove(f.receipt());
    EXPECT_EQ(f.downloader.existingTreeReadiness(f.pack()).kind, TreeKind::adoptable);
    EXPECT_EQ(f.downloader.existingTreeReadiness(f.pack()).kind, TreeKind::verified);
    // The counter was not reset: 3 from the touched file's round plus 3 for the missing receipt.
    // The verified answer in between added none.
    EXPECT_EQ(f.fullVerifications, 6);

    // Corrupt content with a stale receipt: not installed.
    writeFile(f.tree() + u"/onnx/tokens.txt"_qs, "a\nb\nX\n");
    EXPECT_EQ(f.downloader.existingTreeReadiness(f.pack()).kind, TreeKind::notInstalled);
}

TEST(RegionalModelDownloaderReceipts, ConflictingReceiptIsNeverHashedOrOverwritten)
{
    Fixture f(u"conflict"_qs);
    f.install();
    QJsonObject other = f.receiptJson();
    // Forty hexadecimal digits keep the receipt well formed, so it is judged conflicting and not
    // invalid. An invalid one would lead to hashing and a new receipt.
    other[u"revision"_qs] = u"ffffffffffffffffffffffffffffffffffffffff"_qs;
    f.writeReceiptJson(other);
    const QByteArray before = readFile(f.receipt());

    f.fullVerifications = 0;
    // The files on disk are correct, but a receipt for another revision settles the matter before
    // any hashing.
    EXPECT_EQ(f.downloader.existingTreeReadiness(f.pack()).kind, TreeKind::notInstalled);
    EXPECT_EQ(f.fullVerifications, 0);
    // This check looks at the files and not at what the receipt claims, so it succeeds. That
    // provides complete identities, and the refusal below can only come from the conflicting
    // receipt.
    const auto identities = f.downloader.verifyInstalledTree(f.pack(), f.tree(), false);
    ASSERT_TRUE(identities.has_value());
    try {
        Downloader::registerReceipt(f.pack(), f.tree(), *identities);
        FAIL() << "a conflicting receipt was replaced";
    } catch (const Downloader::DownloadError& error) {
        EXPECT_EQ(error, Downloader::DownloadError::conflictingManifestDestination());
        EXPECT_EQ(error.message(), u"A different signed model manifest is already installing to this immutable destination."_qs);
    }
    // Compared byte for byte, so even a rewrite with the same meaning but another layout would
    // show.
    EXPECT_EQ(readFile(f.receipt()), before);
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/QwenSpeechSidecarPack.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace qm {
namespace {

using Pack = QwenSpeechSidecarPack;
const QString revision = u"89e96d92ba34aca20b3e29fb10cc284097d1219f"_qs;

// toHex() gives 64 lower-case characters, the form a pin needs: the upper-case digest below is
// rejected.
QString digestOf(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Opening with WriteOnly truncates, so a second call replaces the content. ASSERT_TRUE needs a
// function returning void and leaves just this helper; the calling test runs on with the failure
// recorded. The file is closed on return, so the bytes can be read back at once.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A pack with two pinned files on disk, under the pack root or the regional root.
class QwenSpeechSidecarPackTest : public ::testing::Test {
protected:
    // Writes both pinned files anew at each call, so a test can damage the pack and call this
    // again for an intact one. Files that are not pinned stay where they are.
    Pack rootPack()
    {
        return writePack(folder.filePath(u"packs/mlx-community--Qwen3-ASR-0.6B-8bit/"_qs) + revision, std::nullopt);
    }

    // A regional pack lies under its own install name and not under the repository's, and it
    // carries that name in the pin.
    Pack regionalPack()
    {
        return writePack(folder.filePath(u"models/qwen3-asr-06b-8bit/"_qs) + revision, u"qwen3-asr-06b-8bit"_qs);
    }

    // Sizes and digests are taken from the same bytes that are written, so the pack returned
    // matches the disk until a test changes one side.
    Pack writePack(const QString& directory, const std::optional<QString>& regional)
    {
        writeFile(directory + u"/model.safetensors"_qs, weights);
        writeFile(directory + u"/speech_tokenizer/model.safetensors"_qs, tokenizer);
        return {u"mlx-community/Qwen3-ASR-0.6B-8bit"_qs, revision, directory, regional,
                {{u"model.safetensors"_qs, weights.size(), digestOf(weights)},
                 {u"speech_tokenizer/model.safetensors"_qs, tokenizer.size(), digestOf(tokenizer)}}};
    }

    QString packRoot() const { return folder.filePath(u"packs"_qs); }
    QString regionalRoot() const { return folder.filePath(u"models"_qs); }

    QTemporaryDir folder;
    // 8 + 100 = 108 bytes, a length that the damage test keeps in one case and exceeds by one in
    // another.
    const QByteArray weights = QByteArray("weights-") + QByteArray(100, 'w');
    const QByteArray tokenizer = "tokenizer";
};

TEST_F(QwenSpeechSidecarPackTest, PinValidationFollowsTheRules)
{
    const Pack good = rootPack();
    EXPECT_TRUE(Pack::isValidPin(good, packRoot(), std::nullopt));

    // Changes a copy, so each broken pin differs from the good one by a single edit and the edits
    // do not add up.
    const auto with = [&good](auto change) {
        Pack pack = good;
        change(pack);
        return pack;
    };
    const std::vector<std::pair<Pack, const char*>> broken = {
        {with([](Pack& p) { p.repository = u"a/b/c"_qs; }), "three pieces"},
        {with([](Pack& p) { p.repository = u"a//b"_qs; }), "empty piece"},
        {with([](Pack& p) { p.repository = u"/a"_qs; }), "leading slash"},
        {with([](Pack& p) { p.repository = u"mlx community/x"_qs; }), "space"},
        {with([](Pack& p) { p.revision.chop(1); }), "39 characters"},
        {with([](Pack& p) { p.revision = p.revision.toUpper(); }), "upper-case revision"},
        {with([](Pack& p) { p.integrityFiles.clear(); }), "no files"},
        {with([](Pack& p) { p.integrityFiles[0].sha256 = p.integrityFiles[0].sha256.toUpper(); }), "upper digest"},
        {with([](Pack& p) { p.integrityFiles[0].sha256.chop(1); }), "short digest"},
        {with([](Pack& p) { p.integrityFiles[0].byteCount = 0; }), "zero bytes"},
        {with([](Pack& p) { p.localDirectory += u"/x"_qs; }), "another directory"},
    };
    for (const auto& [pack, why] : broken)
        EXPECT_FALSE(Pack::isValidPin(pack, packRoot(), std::nullopt)) << why;

    // Both sides are standardised, so a dot-dot detour reaching the same place passes.
    EXPECT_TRUE(Pack::isValidPin(with([](Pack& p) { p.localDirectory.replace(u"/packs/"_qs, u"/packs/x/../"_qs); }),
                                 packRoot(), std::nullopt));
    // A digest this build does not carry leaves the pin well formed.
    EXPECT_TRUE(Pack::isValidPin(with([](Pack& p) { p.integrityFiles[0].sha256.clear(); }), packRoot(), std::nullopt));
}

// The regional root is optional, but a pin with an install name cannot be judged without it. The
// lengths tried lie on both sides of each limit.
TEST_F(QwenSpeechSidecarPackTest, RegionalPinsNeedTheRootAndANameOf3To120Characters)
{
    const Pack good = regionalPack();
    EXPECT_TRUE(Pack::isValidPin(good, packRoot(), regionalRoot()));
    EXPECT_FALSE(Pack::isValidPin(good, packRoot(), std::nullopt));
    for (const int length : {2, 3, 120, 121}) {
        Pack pack = good;
        pack.regionalInstallDirectory = QString(length, u'a');
        // Rebuilt to match the new name, so the length alone decides the result and not a folder
        // that disagrees with the pin.
        pack.localDirectory = regionalRoot() + u'/' + *pack.regionalInstallDirectory + u'/' + revision;
        EXPECT_EQ(Pack::isValidPin(pack, packRoot(), regionalRoot()), length == 3 || length == 120) << length;
    }
}

// Each case starts from a new rootPack(), which repairs the damage done by the one before.
TEST_F(QwenSpeechSidecarPackTest, AnIntactPackVerifiesAndEachDamageFailsIt)
{
    EXPECT_TRUE(Pack::verifyOnDisk(rootPack()));
    EXPECT_TRUE(Pack::verifyOnDisk(regionalPack()));

    Pack pack = rootPack();
    // The same pin passes isValidPin. A missing digest is a matter of form there, but here there
    // is nothing to compare the content with, so the pack must fail.
    pack.integrityFiles[0].sha256.clear();
    EXPECT_FALSE(Pack::verifyOnDisk(pack)) << "a pack without digests never verifies";

    pack = rootPack();
    writeFile(pack.localDirectory + u"/model.safetensors"_qs, weights + 'x');
    EXPECT_FALSE(Pack::verifyOnDisk(pack)) << "one byte too long";

    pack = rootPack();
    // Still 108 bytes, so the size check passes and the digest has to find the change.
    writeFile(pack.localDirectory + u"/model.safetensors"_qs, QByteArray(weights.size(), 'z'));
    EXPECT_FALSE(Pack::verifyOnDisk(pack)) << "same size, other content";

    pack = rootPack();
    QFile::remove(pack.localDirectory + u"/speech_tokenizer/model.safetensors"_qs);
    EXPECT_FALSE(Pack::verifyOnDisk(pack)) << "a file missing";

    pack = rootPack();
    pack.integrityFiles[1].relativePath = u"speech_tokenizer/../model.safetensors"_qs;
    EXPECT_FALSE(Pack::verifyOnDisk(pack)) << "an unsafe pinned path";
}

TEST_F(QwenSpeechSidecarPackTest, SymbolicLinksAndExtraFiles)
{
    // Under the pack root extra files and unrelated links are tolerated.
    Pack pack = rootPack();
    writeFile(pack.localDirectory + u"/.DS_Store"_qs, "x");
    ASSERT_EQ(::symlink("/etc", QFile::encodeName(pack.localDirectory + u"/elsewhere"_qs).constData()), 0);
    EXPECT_TRUE(Pack::verifyOnDisk(pack));

    // A pinned file reached through a link fails.
    const QString real = folder.filePath(u"real-weights"_qs);
    writeFile(real, weights);
    // Removed first because QFile::link does not replace an existing file.
    QFile::remove(pack.localDirectory + u"/model.safetensors"_qs);
    // The target holds the very bytes that are pinned, so size and digest would match. It is the
    // link itself that must fail the pack.
    ASSERT_TRUE(QFile::link(real, pack.localDirectory + u"/model.safetensors"_qs));
    EXPECT_FALSE(Pack::verifyOnDisk(pack));

    // A pack directory reached through a link fails, though its pin can pass.
    pack = regionalPack();
    const QString moved = folder.filePath(u"moved"_qs);
    // Moves the whole regional root away and puts a link in its place. Every path keeps its text,
    // which is all the pin check looks at, while verification has to notice that the way leads
    // through a link.
    ASSERT_TRUE(QDir().rename(regionalRoot(), moved));
    ASSERT_TRUE(QFile::link(moved, regionalRoot()));
    EXPECT_TRUE(Pack::isValidPin(pack, packRoot(), regionalRoot()));
    EXPECT_FALSE(Pack::verifyOnDisk(pack));
}

TEST_F(QwenSpeechSidecarPackTest, ARegionalPackHoldsExactlyItsPinnedFilesAndTheReceipt)
{
    const auto verifiesWith = [this](const QString& extra, bool asLink) {
        // Clears the extra file of the previous call, which writePack() would leave in place and
        // which would then spoil the next case.
        QDir(regionalRoot()).removeRecursively();
        const Pack pack = regionalPack();
        if (!extra.isEmpty()) {
            const QString path = pack.localDirectory + u'/' + extra;
            if (asLink)
                EXPECT_TRUE(QFile::link(pack.localDirectory + u"/model.safetensors"_qs, path));
            else
                writeFile(path, "{}");
        }
        return Pack::verifyOnDisk(pack);
    };
    EXPECT_TRUE(verifiesWith({}, false));
    EXPECT_TRUE(verifiesWith(u"quillmarsh-model-receipt.json"_qs, false));
    // The receipt is accepted by its place as well as its name: in a subfolder it is an extra file
    // like any other.
    EXPECT_FALSE(verifiesWith(u"speech_tokenizer/quillmarsh-model-receipt.json"_qs, false));
    // Hidden files count as well, so a directory listing that skips them would let this case
    // through.
    EXPECT_FALSE(verifiesWith(u".hidden"_qs, false));
    EXPECT_FALSE(verifiesWith(u"speech_tokenizer/.cache/x"_qs, false));
    // The link points to a pinned file inside the pack, and it still fails as an entry that is not
    // pinned.
    EXPECT_FALSE(verifiesWith(u"alias"_qs, true));
    // An empty folder is not a file: tolerated.
    QDir(regionalRoot()).removeRecursively();
    const Pack pack = regionalPack();
    QDir().mkpath(pack.localDirectory + u"/empty"_qs);
    EXPECT_TRUE(Pack::verifyOnDisk(pack));
}

TEST(QwenSpeechSidecarPackPathTest, SafeRelativePaths)
{
    // These checks concern the text alone, with no file behind the paths. A leading dot or a space
    // in a name is fine; what matters is that each piece is a real name.
    for (const QString& path : {u"model.safetensors"_qs, u"weights/model.safetensors"_qs, u".hidden"_qs, u"a b/c"_qs})
        EXPECT_TRUE(Pack::isSafeRelativePath(path)) << path.toStdString();
    // A path fails if it is empty or absolute, or if a piece between slashes is empty, a dot or
    // two dots. So a/ fails for its empty last piece, and a/../b fails although it would stay
    // inside the folder.
    for (const QString& path : {QString(), u"/etc/passwd"_qs, u"a//b"_qs, u"a/"_qs, u"./a"_qs, u"a/../b"_qs, u".."_qs})
        EXPECT_FALSE(Pack::isSafeRelativePath(path)) << path.toStdString();
}

} // namespace
} // namespace qm

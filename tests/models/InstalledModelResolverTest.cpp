// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/ArtifactIntegrity.h"
#include "models/InstalledModelResolver.h"
#include "models/ModelTestSupport.h"
#include "models/UnpinnedArtifactError.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace qm;
using namespace qm::test;
using Resolver = InstalledModelResolver;
using Source = Resolver::Source;

namespace {

// A pinned set of two small files, written into `folder` when asked.
struct LegacySet {
    // Keyed by remote path, while each entry also carries the bare local name. model.onnx is
    // stored under remote/model.onnx, so a test can tell which of the two names the resolver uses
    // at each step.
    SupplyChainManifest::ArtifactSet artifacts;
    QMap<QString, QByteArray> contents{{u"model.onnx"_qs, QByteArray(5000, 'm')}, {u"vocab.txt"_qs, "a b c"}};

    // Derives each digest and size from the bytes themselves, so the pins match what write() puts
    // on disk. model.onnx gets a size of 5000 and the hash of 5000 'm' characters.
    LegacySet()
    {
        for (auto it = contents.begin(); it != contents.end(); ++it)
            artifacts.insert(u"remote/"_qs + it.key(),
                             {u"remote/"_qs + it.key(), it.key(), sha256Hex(it.value()), it.value().size()});
    }
    // Files land directly in the folder under their local names, without the remote/ prefix,
    // because that is the layout a legacy folder is checked against.
    void write(const QString& folder) const
    {
        for (auto it = contents.begin(); it != contents.end(); ++it)
            writeFile(folder + u'/' + it.key(), it.value());
    }
};

// Builds the request from the set as it stands at the call, so a test that clears digests
// beforehand gets unpinned artifacts. An empty legacy means there is no folder to fall back on.
Resolver::PinnedArtifactRequest requestFor(const LegacySet& set, std::optional<QString> legacy)
{
    return {u"owner/model"_qs, u"0123456789abcdef0123456789abcdef01234567"_qs, set.artifacts, std::move(legacy)};
}

} // namespace

TEST(InstalledModelResolver, PrefersTheRegionalPackThenAVerifiedLegacyFolder)
{
    const LegacySet set;
    const QString legacy = freshFolder(u"legacy"_qs);
    set.write(legacy);
    QSet<QString> askedFor;
    // Only the regional folder is created, not the tree below it. The resolver is still expected
    // to return this path, so it takes the lookup's answer without checking files there. The /./
    // part shows that the path gets cleaned.
    std::optional<QString> regional = freshFolder(u"regional"_qs) + u"/./tree"_qs;
    // The lookup captures by reference, so resetting regional later changes what this same
    // resolver finds.
    const Resolver resolver([&](const QString&, const QString&, const QSet<QString>& required) {
        askedFor = required;
        return regional;
    });

    EXPECT_EQ(resolver.resolve(requestFor(set, legacy)),
              (Resolver::Installation{QDir::cleanPath(*regional), Source::regional}));
    // The lookup is asked for remote paths, not for the local file names.
    EXPECT_EQ(askedFor, (QSet<QString>{u"remote/model.onnx"_qs, u"remote/vocab.txt"_qs}));

    regional.reset();
    EXPECT_EQ(resolver.resolve(requestFor(set, std::nullopt)), std::nullopt);
    // The trailing /. must disappear: the result is compared with the plain legacy path.
    EXPECT_EQ(resolver.resolve(requestFor(set, legacy + u"/."_qs)), (Resolver::Installation{legacy, Source::legacy}))
        << "the legacy folder comes back cleaned";
    EXPECT_EQ(Resolver::rawValue(Source::legacy), u"legacy"_qs);
}

TEST(InstalledModelResolver, LegacyFolderCountsOnlyWhenEveryFileVerifies)
{
    const LegacySet set;
    // A lookup that finds nothing leaves the legacy folder as the only possible source, so
    // has_value() reports the outcome of its verification alone.
    const Resolver resolver([](const QString&, const QString&, const QSet<QString>&) { return std::nullopt; });
    struct Case {
        const char* name;
        std::function<void(const QString&)> spoil;
        bool counts;
    };
    // The untouched folder is the control: without it, a resolver that rejected everything would
    // pass. The changed file is 4999 + 1 = 5000 bytes, its pinned size, so only the digest can
    // reveal it.
    const Case cases[] = {
        {"complete", [](const QString&) {}, true},
        {"one byte changed in the largest file",
         [](const QString& f) { writeFile(f + u"/model.onnx"_qs, QByteArray(4999, 'm') + 'x'); }, false},
        {"one file missing", [](const QString& f) { QFile::remove(f + u"/vocab.txt"_qs); }, false},
        {"one file a link to a correct copy",
         [](const QString& f) {
             // Moves the real file beside the folder and links back to it. Reading through the
             // link gives the right bytes, so the refusal rests on the entry being a link.
             QFile::rename(f + u"/vocab.txt"_qs, f + u"/../vocab-copy.txt"_qs);
             QFile::link(f + u"/../vocab-copy.txt"_qs, f + u"/vocab.txt"_qs);
         },
         false},
    };
    for (const Case& c : cases) {
        // Each case starts from a rebuilt, complete folder, so damage from the previous one cannot
        // carry over.
        const QString folder = freshFolder(u"legacy-case/folder"_qs);
        set.write(folder);
        c.spoil(folder);
        EXPECT_EQ(resolver.resolve(requestFor(set, folder)).has_value(), c.counts) << c.name;
    }

    // A legacy folder reached through a linked parent is accepted when its files are right.
    const QString real = freshFolder(u"legacy-real"_qs);
    set.write(real);
    const QString alias = freshFolder(u"legacy-alias"_qs) + u"/via"_qs;
    QFile::link(real, alias);
    // The result keeps the alias path that was asked for rather than the folder the link points
    // to.
    EXPECT_EQ(resolver.resolve(requestFor(set, alias)), (Resolver::Installation{alias, Source::legacy}));
}

TEST(SupplyChainManifest, SetsAndPins)
{
    const auto& compact = SupplyChainManifest::gigaAMMultilingualCompactArtifacts();
    const auto& maximum = SupplyChainManifest::gigaAMMultilingualMaximumArtifacts();
    EXPECT_EQ(compact.size(), 6);
    EXPECT_EQ(maximum.size(), 7);
    for (const QString& common : {u"LICENSE"_qs, u"README.md"_qs, u"SHA256SUMS"_qs}) {
        EXPECT_TRUE(compact.contains(common));
        EXPECT_TRUE(maximum.contains(common));
    }
    // Looked up by remote path, directory included; the local name drops the directory.
    EXPECT_EQ(SupplyChainManifest::supertonicArtifacts().value(u"voice_styles/F1.json"_qs).localFileName, u"F1.json"_qs);
    EXPECT_EQ(SupplyChainManifest::totalBytes(SupplyChainManifest::gigaAMV3Artifacts()), 885'952'086);
    EXPECT_EQ(SupplyChainManifest::ytDlpVersion, u"2026.08.19"_qs);
}

// A digest the build does not know is left empty, never filled with a
// placeholder; a set holding one fails before any request is made.
TEST(SupplyChainManifest, UnknownDigestsAreEmptyAndFailBeforeAnyRequest)
{
    const QString zeros(64, u'0');
    for (const auto* set : {&SupplyChainManifest::gigaAMV3Artifacts(), &SupplyChainManifest::gigaAMMultilingualCompactArtifacts(),
                            &SupplyChainManifest::gigaAMMultilingualMaximumArtifacts(), &SupplyChainManifest::supertonicArtifacts()}) {
        bool anyUnpinned = false;
        for (const auto& artifact : *set) {
            SCOPED_TRACE(artifact.remotePath.toStdString());
            EXPECT_NE(artifact.sha256, zeros);
            // Reads as an implication: if the artifact is pinned, its digest must be lowercase
            // hex. An unpinned one passes here and is counted below.
            EXPECT_TRUE(!artifact.isPinned() || isLowerHexDigest(artifact.sha256));
            anyUnpinned = anyUnpinned || !artifact.isPinned();
        }
        // A set with every digest filled in has nothing to refuse, so the throw is expected only
        // when an unpinned artifact was seen. The test therefore keeps holding as digests are
        // added.
        if (anyUnpinned) {
            EXPECT_THROW(SupplyChainManifest::requirePinned(*set), UnpinnedArtifactError);
        }
    }

    // The first unpinned file by remote path is named; a fully pinned set passes.
    LegacySet set;
    EXPECT_NO_THROW(SupplyChainManifest::requirePinned(set.artifacts));
    // Cleared in the reverse of path order: the error must still name remote/model.onnx, which
    // sorts before remote/vocab.txt, not the one cleared first.
    set.artifacts[u"remote/vocab.txt"_qs].sha256.clear();
    set.artifacts[u"remote/model.onnx"_qs].sha256.clear();
    try {
        SupplyChainManifest::requirePinned(set.artifacts);
        // Reached only when nothing was thrown; without it, a missing exception would let the test
        // pass silently.
        ADD_FAILURE() << "an unpinned set passed";
    } catch (const UnpinnedArtifactError& error) {
        EXPECT_EQ(error, UnpinnedArtifactError(u"remote/model.onnx"_qs));
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  u"This build has no SHA-256 digest for remote/model.onnx, so it cannot be downloaded or verified."_qs);
    }
    EXPECT_THROW(SupplyChainManifest::requirePinned(u"yt-dlp"_qs, QString()), UnpinnedArtifactError);
    EXPECT_NO_THROW(SupplyChainManifest::requirePinned(u"yt-dlp"_qs, sha256Hex("x")));

    // A legacy folder holding the right bytes still does not count for a file without a pin.
    const QString legacy = freshFolder(u"legacy-unpinned"_qs);
    // Clearing the digests left the contents alone, so the files written here are complete and
    // correct. Only the missing pins can make the resolver refuse them.
    set.write(legacy);
    const Resolver resolver([](const QString&, const QString&, const QSet<QString>&) { return std::nullopt; });
    EXPECT_EQ(resolver.resolve(requestFor(set, legacy)), std::nullopt);
}

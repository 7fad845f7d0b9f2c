// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/AssistantRAGCitation.h"
#include "library/AssistantRAGRetrieval.h"
#include "library/StableIdentifier.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Builds the identifier independently of the code under test: prefix, underscore, then the SHA-256
// of the given bytes in lower-case hex.
QString expectedIdentifier(const QString& prefix, const QByteArray& hashed)
{
    return prefix + "_" + QString::fromLatin1(QCryptographicHash::hash(hashed, QCryptographicHash::Sha256).toHex());
}

TEST(StableIdentifier, HashesLengthPrefixedUtf8Parts)
{
    // A literal digest pins the format itself, since identifiers that change between builds would
    // no longer match ones made earlier.
    EXPECT_EQ(makeStableIdentifier("cite", {"abc"}),
              "cite_aab5f9ae99b2e38fb462025c8f72f570c9c811705d2a4277dc855d7fa293fe97");
    // Each part becomes its UTF-8 byte count, a colon and its bytes, joined by "|". The count is
    // in bytes, so "é" gives 2, not 1. It also keeps separators inside parts unambiguous: "a|b"
    // and "c:d" give "3:a|b|3:c:d". An empty part still adds "0:", while an empty list hashes
    // nothing.
    const struct {
        QStringList parts;
        QByteArray hashed;
    } cases[] = {
        {{"abc", ""}, "3:abc|0:"},
        {{}, ""},
        {{QStringLiteral("é")}, "2:\xc3\xa9"},
        {{"a|b", "c:d"}, "3:a|b|3:c:d"},
        {{QString(3000, u'w'), "55"}, "3000:" + QByteArray(3000, 'w') + "|2:55"}, // many blocks
    };
    for (const auto& c : cases) {
        EXPECT_EQ(makeStableIdentifier("chk", c.parts), expectedIdentifier("chk", c.hashed)) << c.hashed.constData();
        // The parts given in UTF-8 name the same thing.
        std::vector<QByteArray> utf8;
        for (const QString& part : c.parts)
            utf8.push_back(part.toUtf8());
        // A braced list has its length fixed at compile time, so each size needs its own call.
        // Only up to two parts are handled; a case with three would lose its last part here and
        // fail.
        const QString ofUtf8 = utf8.empty() ? makeStableIdentifierOfUtf8("chk", {})
            : utf8.size() == 1          ? makeStableIdentifierOfUtf8("chk", {utf8[0]})
                                        : makeStableIdentifierOfUtf8("chk", {utf8[0], utf8[1]});
        EXPECT_EQ(ofUtf8, expectedIdentifier("chk", c.hashed)) << c.hashed.constData();
    }
    EXPECT_NE(makeStableIdentifier("src", {"a", "b"}), makeStableIdentifier("src", {"b", "a"}));
    // Three characters of prefix, then 65 for the underscore and 64 hex digits, 68 in all.
    EXPECT_EQ(makeStableIdentifier("src", {"x"}).size(), 3 + 65);
}

// Leaves attachmentID and contentType unset, so the citation test can check that absent values
// stay absent as well as that set ones are copied.
AssistantRAGChunk sampleChunk()
{
    AssistantRAGSource source;
    source.id = "src_1";
    source.displayName = "Interview";
    source.kind = AssistantRAGSource::Kind::libraryItem;
    source.resourceID = QUuid::createUuid();
    source.externalID = "ABC";
    source.revision = "r2";
    return {"chk_1", source, "the passage", {3, 10, 21, 2, 1.5, 4.0}, std::nullopt};
}

TEST(AssistantRAGCitation, CopiesTheSourceAndChunkAndKeepsTheExcerptGiven)
{
    const AssistantRAGChunk chunk = sampleChunk();
    const AssistantRAGCitation plain = AssistantRAGCitation::make(chunk);
    // The identifier depends on the source and chunk ids alone, which is why a different excerpt
    // leaves it unchanged further down.
    EXPECT_EQ(plain.id, makeStableIdentifier("cite", {"src_1", "chk_1"}));
    EXPECT_EQ(plain.sourceID, "src_1");
    EXPECT_EQ(plain.chunkID, "chk_1");
    EXPECT_EQ(plain.sourceName, "Interview");
    EXPECT_EQ(plain.sourceKind, AssistantRAGSource::Kind::libraryItem);
    EXPECT_EQ(plain.resourceID, chunk.source.resourceID);
    EXPECT_FALSE(plain.attachmentID.has_value());
    EXPECT_EQ(plain.externalID, "ABC");
    EXPECT_FALSE(plain.contentType.has_value());
    EXPECT_EQ(plain.revision, "r2");
    EXPECT_EQ(plain.location, chunk.location);
    EXPECT_EQ(plain.excerpt, "the passage");

    const AssistantRAGCitation excerpted = AssistantRAGCitation::make(chunk, QString("  short "));
    // A null QString inside the optional still counts as a given excerpt, so the result is empty
    // and does not fall back to the chunk's text. Qt compares null and empty strings as equal.
    const AssistantRAGCitation empty = AssistantRAGCitation::make(chunk, QString());
    EXPECT_EQ(excerpted.excerpt, "  short ");
    EXPECT_EQ(empty.excerpt, "");
    EXPECT_EQ(excerpted.id, plain.id);
    // The same id does not mean the same citation: equality also takes in the excerpt.
    EXPECT_NE(excerpted, plain);
}

TEST(AssistantRAGRecords, RawValuesAndSignedZeroEquality)
{
    EXPECT_EQ(AssistantRAGSource::rawValue(AssistantRAGSource::Kind::imageOCR), "imageOCR");
    EXPECT_EQ(AssistantRAGSource::kindFromRawValue(u"libraryItem"), AssistantRAGSource::Kind::libraryItem);
    // An unknown raw value gives an empty optional rather than a default kind, leaving the caller
    // to decide whether that is an error.
    EXPECT_FALSE(AssistantRAGSource::kindFromRawValue(u"video").has_value());
    EXPECT_EQ(AssistantRAGRetrieval::rawValue(AssistantRAGRetrieval::Strategy::sparseOnly), "sparseOnly");
    AssistantRAGLocation positive{0, 0, 1, std::nullopt, 0.0, 0.0};
    AssistantRAGLocation negative{0, 0, 1, std::nullopt, -0.0, -0.0};
    EXPECT_EQ(positive, negative);
}

} // namespace
} // namespace qm

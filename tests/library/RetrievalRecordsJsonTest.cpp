// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Json.h"
#include "library/AssistantRAGCitation.h"
#include "library/AssistantRAGCoding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace qm {
namespace {

using namespace assistantragcoding;

// Sets the optional source fields too, so a key lost while writing or reading shows up as
// inequality. Both UUIDs are random, so chunks from two calls never compare equal: a test has to
// keep one result and compare against that.
AssistantRAGChunk fullChunk()
{
    AssistantRAGSource source;
    source.id = "src_1";
    source.displayName = "Interview";
    source.kind = AssistantRAGSource::Kind::imageOCR;
    source.contentType = "public.png";
    source.resourceID = QUuid::createUuid();
    source.attachmentID = QUuid::createUuid();
    source.externalID = "/home/u/scan.png";
    source.contentDigest = "ab";
    source.revision = "r2";
    // The location is filled by position, so reordering its members would silently change this
    // fixture. Its 10 and 21 lie 11 apart, the length of "the passage".
    return {"chk_1", source, "the passage", {3, 10, 21, 2, 1.5, 4.0}, "ru"};
}

AssistantRAGRetrieval fullRetrieval()
{
    const AssistantRAGChunk chunk = fullChunk();
    AssistantRAGRetrieval retrieval;
    retrieval.query = "budget";
    // The excerpt "pass" differs from the chunk's text on purpose: a reader that rebuilt it from
    // the chunk instead of reading it would fail the round trip.
    retrieval.matches = {{chunk, AssistantRAGCitation::make(chunk, QString("pass")), 0.75, 1, std::nullopt}};
    retrieval.strategy = AssistantRAGRetrieval::Strategy::hybrid;
    retrieval.contextCharacterCount = 11;
    retrieval.wasTruncated = true;
    return retrieval;
}

TEST(RetrievalRecordsJson, EveryRecordReadsBackWhatItWroteAndHashesAlike)
{
    const AssistantRAGRetrieval retrieval = fullRetrieval();
    const AssistantRAGRetrieval decoded = retrievalFromJson(toJson(retrieval));
    EXPECT_EQ(decoded, retrieval);
    // Equal records must hash alike, or a decoded one would not be found in a hash container under
    // the original.
    EXPECT_EQ(qHash(decoded), qHash(retrieval));
    const AssistantRAGDocument document{fullChunk().source, "whole text"};
    EXPECT_EQ(documentFromJson(toJson(document)), document);
    const AssistantRAGSource source = fullChunk().source;
    // Parsing a UUID ignores case, so the round trip cannot pin the written form. QUuid prints
    // lower case, hence toUpper().
    EXPECT_EQ(toJson(source).value("resourceID").toString(),
              source.resourceID->toString(QUuid::WithoutBraces).toUpper());
}

TEST(RetrievalRecordsJson, AbsentOptionalsAreLeftOutAndReadAsAbsent)
{
    AssistantRAGSource source;
    source.id = "src_2";
    source.displayName = "Notes";
    QStringList keys = toJson(source).keys();
    keys.sort();
    // "kind" is written although it was never set here, because it is not optional; unset
    // optionals give no key at all, not a null.
    EXPECT_EQ(keys, QStringList({"displayName", "id", "kind"}));

    // Covers three inputs a reader must tolerate: a missing key, an explicit null and an unknown
    // key. The first two both decode to an empty optional.
    QJsonObject citation = toJson(AssistantRAGCitation::make(fullChunk()));
    citation.remove("sourceKind");
    citation.insert("revision", QJsonValue::Null);
    citation.insert("unknown", 1);
    const AssistantRAGCitation decoded = citationFromJson(citation);
    EXPECT_FALSE(decoded.sourceKind.has_value());
    EXPECT_FALSE(decoded.revision.has_value());
    EXPECT_EQ(decoded.excerpt, "the passage");
}

// A "video" kind, a fractional offset or a malformed UUID fails the record and
// every record that holds it.
TEST(RetrievalRecordsJson, AFaultFailsTheRecordAndEveryContainer)
{
    const QJsonObject retrieval = toJson(fullRetrieval());
    // QJsonObject and QJsonArray hand out values by copy, so the changed match must be put back
    // into the array and the array back into the object. The shared retrieval stays intact for the
    // next case.
    const auto spoilMatch = [&](const std::function<void(QJsonObject&)>& spoil) {
        QJsonObject out = retrieval;
        QJsonArray matches = out.value("matches").toArray();
        QJsonObject match = matches.at(0).toObject();
        spoil(match);
        matches.replace(0, match);
        out.insert("matches", matches);
        return out;
    };
    // Applies the same copy, change and write back one level down. A misspelled key yields an
    // empty object that is then inserted, so the intended field would stay unspoiled.
    const auto nested = [](QJsonObject& object, const QString& key, const std::function<void(QJsonObject&)>& spoil) {
        QJsonObject inner = object.value(key).toObject();
        spoil(inner);
        object.insert(key, inner);
    };
    const struct {
        const char* what;
        QJsonObject object;
    } cases[] = {
        {"a source of kind video", spoilMatch([&](QJsonObject& m) {
             nested(m, "chunk", [&](QJsonObject& c) { nested(c, "source", [](QJsonObject& s) { s["kind"] = "video"; }); });
         })},
        {"a citation of kind video",
         spoilMatch([&](QJsonObject& m) { nested(m, "citation", [](QJsonObject& c) { c["sourceKind"] = "video"; }); })},
        {"an offset of 1.5", spoilMatch([&](QJsonObject& m) {
             // 1.5 is a valid JSON number, so this checks that the reader demands a whole number
             // rather than truncating to 1.
             nested(m, "chunk", [&](QJsonObject& c) { nested(c, "location", [](QJsonObject& l) { l["endUTF16Offset"] = 1.5; }); });
         })},
        {"a lower-case non-UUID", spoilMatch([&](QJsonObject& m) {
             // An optional field may be absent or null, but a value that is present and malformed
             // is an error, not an absence.
             nested(m, "citation", [](QJsonObject& c) { c["attachmentID"] = "not-a-uuid"; });
         })},
        {"no score", spoilMatch([](QJsonObject& m) { m.remove("score"); })},
        {"a strategy that is no case", [&] {
             // The strategy sits on the retrieval itself, so this case edits a copy directly
             // instead of going through a match.
             QJsonObject out = retrieval;
             out["strategy"] = "dense";
             return out;
         }()},
    };
    // Decoding starts at the outermost record, so the error has to pass up through every level.
    // The unspoiled form decodes in the round-trip test, which ties each throw to its one change.
    for (const auto& c : cases)
        EXPECT_THROW(retrievalFromJson(c.object), json::JsonError) << c.what;
}

TEST(RetrievalRecordsJson, SignedZeroHashesAlikeAndNonFiniteTimesAreRefused)
{
    // 0.0 == -0.0 although their bits differ, so a hash taken over the raw bits would break the
    // rule that equal values hash alike.
    const AssistantRAGLocation positive{0, 0, 1, std::nullopt, 0.0, 0.0};
    const AssistantRAGLocation negative{0, 0, 1, std::nullopt, -0.0, -0.0};
    EXPECT_EQ(positive, negative);
    EXPECT_EQ(qHash(positive), qHash(negative));
    const AssistantRAGLocation notANumber{0, 0, 1, std::nullopt, std::nan(""), std::nullopt};
    EXPECT_NE(notANumber, notANumber);
    // JSON has no NaN or infinity, and Qt writes such doubles as null, which would read back as an
    // absent time; throwing prevents that silent loss.
    EXPECT_THROW(toJson(notANumber), json::JsonError);
    const AssistantRAGLocation infinite{0, 0, 1, std::nullopt, std::numeric_limits<double>::infinity(), std::nullopt};
    EXPECT_THROW(toJson(infinite), json::JsonError);
}

} // namespace
} // namespace qm

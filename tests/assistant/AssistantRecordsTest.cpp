// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/AssistantAttachment.h"
#include "assistant/AssistantAttachmentContext.h"
#include "assistant/AssistantConversation.h"
#include "assistant/AssistantMessage.h"
#include "assistant/AssistantToolProposal.h"
#include "assistant/ExchangeMessageIDs.h"
#include "base/Json.h"
#include "library/AssistantRAGCitation.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>

namespace qm {
namespace {

// Checks the JSON form of the assistant's records: which keys are written, that a record reads
// back equal, which values make decoding fail and which are tolerated. The helpers build small
// valid records, and each test changes a copy or its JSON object before decoding it again. Later
// tests cover equality and hashing, and the last one finds the messages that belong to one
// exchange. The expected key names and enum texts are those of stored records, so changing them
// affects data that has already been saved.
const QUuid conversationID = QUuid::fromString(QStringLiteral("6f1c1f0e-8a7b-4c2d-9e3f-0a1b2c3d4e5f"));

// Takes ISO text with whole seconds, the form in which the records write their dates. Malformed
// text gives an invalid date rather than an error.
QDateTime at(const char* text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate).toUTC();
}

// Leaves the optional fields unset, so a test can add just the ones it is about. Each call makes a
// message with a new id, so two results are not equal; keep one and copy it when comparing.
AssistantMessage plainMessage()
{
    AssistantMessage message;
    message.conversationID = conversationID;
    message.sequence = 3;
    message.role = AssistantMessageRole::assistant;
    message.text = "An answer";
    message.createdAt = at("2026-01-02T03:04:05Z");
    message.status = AssistantMessageStatus::complete;
    return message;
}

AssistantAttachment plainAttachment()
{
    AssistantAttachment attachment;
    attachment.conversationID = conversationID;
    attachment.displayName = "notes.pdf";
    attachment.contentType = "com.adobe.pdf";
    // More than 32 bits can hold (4,294,967,295), so a narrower integer anywhere between the field
    // and its JSON would spoil the round trip.
    attachment.byteSize = 5'000'000'000;
    // A SHA-256 written in hex has 64 digits.
    attachment.sha256 = QString(64, QLatin1Char('a'));
    attachment.extractedTextRelativePath = "notes.txt";
    attachment.createdAt = at("2026-01-02T03:04:05Z");
    attachment.note = "Text extracted locally.";
    return attachment;
}

AssistantRAGCitation sampleCitation()
{
    AssistantRAGSource source;
    source.id = "src_1";
    source.displayName = "notes.pdf";
    source.kind = AssistantRAGSource::Kind::attachment;
    AssistantRAGChunk chunk{"chk_1", source, "a passage", {0, 0, 9, 1, std::nullopt, std::nullopt}, std::nullopt};
    // Made from a chunk by the library's own function, so the citation's fields agree with the
    // source and the passage.
    return AssistantRAGCitation::make(chunk);
}

AssistantConversation sampleConversation()
{
    AssistantConversation conversation;
    conversation.id = conversationID;
    conversation.createdAt = at("2026-01-01T00:00:00Z");
    conversation.updatedAt = at("2026-01-02T00:00:00Z");
    return conversation;
}

// Sorted, so the lists this is compared with must be in alphabetical order.
QStringList keysOf(const QJsonObject& object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

TEST(AssistantRecords, AbsentOptionalsAreLeftOutAndTheRequiredKeysAreExact)
{
    // Comparing the whole list catches an extra key as well as a missing one, such as an unset
    // optional written as null.
    EXPECT_EQ(keysOf(plainMessage().toJson()),
              QStringList({"attachmentIDs", "conversationID", "createdAt", "id", "role", "sequence", "status", "text"}));
    EXPECT_EQ(plainAttachment().toJson().size(), 11);
    EXPECT_FALSE(plainAttachment().toJson().contains("errorMessage"));
    EXPECT_EQ(keysOf(sampleConversation().toJson()),
              QStringList({"createdAt", "id", "preferences", "title", "updatedAt"}));
}

TEST(AssistantRecords, EveryRecordReadsBackWhatItWrote)
{
    AssistantMessage message = plainMessage();
    message.attachmentIDs = {QUuid::createUuid(), QUuid::createUuid()};
    message.modelLabel = "Built-in";
    // An empty text is not the same as no text: the optional is set and must come back set.
    message.errorMessage = "";
    message.reasoning = "because";
    message.citations = std::vector<AssistantRAGCitation>{sampleCitation()};
    message.citationValidationVersion = 3;
    AssistantResearchRequest request;
    request.kind = AssistantResearchRequest::Kind::count;
    request.query = "How often?";
    request.term = "budget";
    request.sourceIDs = {QUuid::createUuid()};
    request.analyzeAfterCollect = false;
    // A plan inside a request inside a message: the nested records have to survive along with the
    // outer one.
    ResearchRequestPlan plan;
    plan.terms = {"budget"};
    request.plan = plan;
    message.researchRequest = request;
    message.researchDossierID = QUuid::createUuid();
    message.toolID = "list_folder";
    message.toolOutcome = AssistantToolOutcome::started;
    // Equality also covers the id, so decoding must take over the stored one and not keep the new
    // one a message starts with.
    EXPECT_EQ(AssistantMessage::fromJson(message.toJson()), message);

    AssistantConversation conversation = sampleConversation();
    conversation.project = "Q3";
    // A list that is set but empty must not come back as an absent one.
    conversation.researchSourceIDs = std::vector<QUuid>{};
    conversation.researchDossierID = QUuid::createUuid();
    conversation.researchMode = AssistantResearchMode::analyze;
    conversation.preferences.tone = AssistantTone::professional;
    conversation.preferences.customInstructions = "Be brief.";
    EXPECT_EQ(AssistantConversation::fromJson(conversation.toJson()), conversation);

    AssistantAttachment attachment = plainAttachment();
    attachment.kind = AssistantAttachmentKind::imageOCR;
    attachment.status = AssistantAttachmentStatus::failed;
    attachment.errorMessage = "unreadable";
    attachment.imageRelativePath = "x.image.png";
    attachment.researchSourceID = QUuid::createUuid();
    EXPECT_EQ(AssistantAttachment::fromJson(attachment.toJson()), attachment);
    // Equal records must have equal hashes, or a lookup in a hashed container would miss them.
    EXPECT_EQ(qHash(AssistantAttachment::fromJson(attachment.toJson())), qHash(attachment));
}

TEST(AssistantRecords, DefaultsAreThoseOfANewChat)
{
    const AssistantConversation conversation;
    EXPECT_FALSE(conversation.id.isNull());
    EXPECT_EQ(conversation.title, "New chat");
    // Holds only if both dates come from one reading of the clock; two readings could differ.
    EXPECT_EQ(conversation.createdAt, conversation.updatedAt);
    EXPECT_FALSE(conversation.project || conversation.researchSourceIDs || conversation.researchDossierID
                 || conversation.researchMode);
    // Spells out the stored text of each default, so renaming a value or choosing another default
    // shows up here.
    const QJsonObject preferences{{"persona", "general"},
                                  {"tone", "neutral"},
                                  {"verbosity", "balanced"},
                                  {"outputFormat", "markdown"},
                                  {"customInstructions", ""}};
    EXPECT_EQ(AssistantConversationPreferences::fromJson(preferences), AssistantConversationPreferences());
    // Each new message gets an id of its own without the caller setting one.
    EXPECT_NE(AssistantMessage().id, AssistantMessage().id);
}

// Each row spoils one value of a valid record: the record and every record
// that holds it must fail to decode.
TEST(AssistantRecords, AnyFaultFailsTheRecordAndItsContainer)
{
    const QJsonObject conversation = sampleConversation().toJson();
    AssistantMessage withCitation = plainMessage();
    withCitation.citations = std::vector<AssistantRAGCitation>{sampleCitation()};
    const QJsonObject message = withCitation.toJson();
    const QJsonObject attachment = plainAttachment().toJson();

    // These three drop the decoded record, as only the exception matters, and so have one
    // signature that fits the table below.
    const auto decodesConversation = [](const QJsonObject& object) { AssistantConversation::fromJson(object); };
    const auto decodesMessage = [](const QJsonObject& object) { AssistantMessage::fromJson(object); };
    const auto decodesAttachment = [](const QJsonObject& object) { AssistantAttachment::fromJson(object); };

    // The object is taken by value, so the valid record stays intact for the next row. An
    // undefined value removes the key, while null is stored as null; the rows need both, since a
    // required key must fail either way.
    const auto withValue = [](QJsonObject object, const QString& key, const QJsonValue& value) {
        if (value.isUndefined())
            object.remove(key);
        else
            object.insert(key, value);
        return object;
    };
    QJsonObject casualPreferences = conversation.value("preferences").toObject();
    casualPreferences.insert("tone", "casual");
    // Qt's JSON getters return copies, so the changed citation has to be put back into the array,
    // and the array into the message.
    QJsonArray videoCitations = message.value("citations").toArray();
    QJsonObject videoCitation = videoCitations.at(0).toObject();
    videoCitation.insert("sourceKind", "video");
    videoCitations.replace(0, videoCitation);
    QJsonObject noSources = AssistantResearchRequest().toJson();
    noSources.remove("sourceIDs");

    // Each row names the fault, the decoder to run and the spoiled object. Values are not
    // repaired: a sequence of 1.5 is not rounded, the text "1" is not read as a number, and
    // "Complete" does not pass for "complete". An optional field is checked as well once it is
    // there, as the unknown research mode shows.
    const struct {
        const char* what;
        std::function<void(const QJsonObject&)> decode;
        QJsonObject object;
    } cases[] = {
        {"a tone that is no case", decodesConversation, withValue(conversation, "preferences", casualPreferences)},
        {"no preferences", decodesConversation, withValue(conversation, "preferences", QJsonValue::Undefined)},
        {"null preferences", decodesConversation, withValue(conversation, "preferences", QJsonValue::Null)},
        {"a fraction of a second", decodesConversation,
         withValue(conversation, "updatedAt", "2026-01-02T03:04:05.250Z")},
        {"a research mode that is no case", decodesConversation, withValue(conversation, "researchMode", "all")},
        {"a sequence of 1.5", decodesMessage, withValue(message, "sequence", 1.5)},
        {"a sequence as text", decodesMessage, withValue(message, "sequence", "1")},
        {"a citation of kind video", decodesMessage, withValue(message, "citations", videoCitations)},
        {"a status in capitals", decodesMessage, withValue(message, "status", "Complete")},
        {"a braced UUID", decodesMessage,
         withValue(message, "id", "{6F1C1F0E-8A7B-4C2D-9E3F-0A1B2C3D4E5F}")},
        {"a research request without sourceIDs", decodesMessage, withValue(message, "researchRequest", noSources)},
        {"no attachment ids", decodesMessage, withValue(message, "attachmentIDs", QJsonValue::Undefined)},
        {"an attachment kind that is no case", decodesAttachment, withValue(attachment, "kind", "audio")},
        {"a byte size of 2.5", decodesAttachment, withValue(attachment, "byteSize", 2.5)},
        {"a note that is a number", decodesAttachment, withValue(attachment, "note", 7)},
    };
    // The type matters: another kind of exception fails the row too.
    for (const auto& c : cases)
        EXPECT_THROW(c.decode(c.object), json::JsonError) << c.what;
}

TEST(AssistantRecords, NullOptionalsAreAbsentAndUnknownKeysIgnored)
{
    const AssistantMessage plain = plainMessage();
    QJsonObject message = plain.toJson();
    // For an optional field null means the same as no key, unlike the required preferences in the
    // test before.
    message.insert("modelLabel", QJsonValue::Null);
    message.insert("citations", QJsonValue::Null);
    message.insert("version", 2);
    // An ending a later version may add reads as none, not as a broken message.
    message.insert("toolOutcome", "postponed");
    const AssistantMessage decoded = AssistantMessage::fromJson(message);
    EXPECT_FALSE(decoded.toolOutcome.has_value());
    EXPECT_FALSE(decoded.modelLabel.has_value());
    EXPECT_FALSE(decoded.citations.has_value());
    // The null values, the unknown key and the unknown outcome leave no trace, so the record
    // equals the one without them.
    EXPECT_EQ(decoded, plain);

    QJsonObject attachment = plainAttachment().toJson();
    // A status of unfinished work is read as stored and not turned into a failure.
    attachment.insert("status", "preparing");
    EXPECT_EQ(AssistantAttachment::fromJson(attachment).status, AssistantAttachmentStatus::preparing);
}

// A failed answer keeps its cause by the cause's name beside its message; a
// record written before causes were stored gets the cause its message names,
// once, as it loads.
TEST(AssistantRecords, AFailedMessageKeepsItsCauseByNameAndAnOlderOneGetsTheCauseItsMessageNames)
{
    AssistantMessage failed = plainMessage();
    failed.status = AssistantMessageStatus::failed;
    failed.errorMessage = u"The engine's own words"_qs;
    failed.errorCause = FailureCause::textTooLong;
    // Stored as a name and not a number, so the order of the enum's values has no bearing on saved
    // records.
    EXPECT_EQ(failed.toJson().value("errorCause").toString(), u"textTooLong"_qs);
    // Decoding has to recognise this wording in a record without a stored cause. If the sentence
    // changes, messages saved with the old one still need to be recognised.
    const QString notDownloaded = u"Gemma 4 E2B is not downloaded yet. Prepare it in Settings › Models."_qs;
    // The cause has three states: no value leaves the key out, as in an older record, a JSON null
    // says that no cause was known, and a text names one.
    const auto record = [&](const QString& message, const std::optional<QJsonValue>& cause) {
        QJsonObject object = failed.toJson();
        object.insert("errorMessage", message);
        object.remove("errorCause");
        if (cause)
            object.insert("errorCause", *cause);
        return object;
    };
    // The same message about the missing download appears with three outcomes. Without the key it
    // gives noModel, but with null or an unknown name it gives no cause, so the message is
    // consulted only when the key is absent.
    const struct {
        const char* name;
        QJsonObject object;
        std::optional<FailureCause> cause;
    } cases[] = {
        {"a cause by its name", record(u"The engine's own words"_qs, QJsonValue(u"noModel"_qs)), FailureCause::noModel},
        // Stored as no known cause: the words are not read again.
        {"no known cause", record(notDownloaded, QJsonValue(QJsonValue::Null)), std::nullopt},
        {"an older record naming a cause", record(notDownloaded, std::nullopt), FailureCause::noModel},
        {"an older record naming none", record(u"llama_decode returned -3"_qs, std::nullopt), std::nullopt},
        // A cause a later version may add reads as none; the message stays.
        {"a name this version does not know", record(notDownloaded, QJsonValue(u"diskOnFire"_qs)), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const AssistantMessage decoded = AssistantMessage::fromJson(c.object);
        EXPECT_EQ(decoded.errorCause, c.cause);
        // Whatever happens to the cause, the stored message is passed on unchanged.
        EXPECT_EQ(decoded.errorMessage, c.object.value("errorMessage").toString());
    }
    EXPECT_EQ(AssistantMessage::fromJson(failed.toJson()), failed);
    AssistantMessage uncaused = failed;
    uncaused.errorCause.reset();
    // The cause has to be part of the hash as well as of equality.
    EXPECT_NE(qHash(uncaused), qHash(failed));
}

TEST(AssistantRecords, UuidsReadInEitherCaseAndWriteUpperCase)
{
    QJsonObject message = plainMessage().toJson();
    // Read in lower case and written in upper case, so an id's text can change on the first save
    // while the UUID stays the same.
    message.insert("id", "6f1c1f0e-8a7b-4c2d-9e3f-0a1b2c3d4e5a");
    const QJsonObject written = AssistantMessage::fromJson(message).toJson();
    EXPECT_EQ(written.value("id").toString(), "6F1C1F0E-8A7B-4C2D-9E3F-0A1B2C3D4E5A");
    EXPECT_EQ(written.value("createdAt").toString(), "2026-01-02T03:04:05Z");
}

TEST(AssistantRecords, EqualityAndHashingCoverEveryField)
{
    const AssistantMessage base = plainMessage();
    // Copies share the id and the date, so only the field changed here can make them differ.
    AssistantMessage versioned = base;
    versioned.citationValidationVersion = 3;
    AssistantMessage cited = base;
    cited.citations = std::vector<AssistantRAGCitation>{sampleCitation()};
    AssistantMessage citedOther = cited;
    // The change lies one level down, inside the citation, so comparing the number of citations or
    // their ids would not be enough.
    citedOther.citations->front().excerpt = "another passage";
    EXPECT_NE(base, versioned);
    EXPECT_NE(cited, citedOther);
    EXPECT_NE(qHash(cited), qHash(citedOther));
    EXPECT_EQ(qHash(AssistantMessage(base)), qHash(base));

    const AssistantAttachmentContext context{plainAttachment(), "one"};
    EXPECT_NE(context, (AssistantAttachmentContext{plainAttachment(), "two"}));
    EXPECT_EQ(qHash(context), qHash(AssistantAttachmentContext{context}));

    AssistantToolProposal proposal;
    proposal.kind = AssistantToolKind::agentAction;
    proposal.agentCall = AssistantToolCall{"search", {{"query", "budget"}}};
    AssistantToolProposal otherArgument = proposal;
    // Both proposals call the same tool and differ in one argument's value alone.
    otherArgument.agentCall->args["query"] = "costs";
    AssistantToolProposal withRisk = proposal;
    // A risk that is set differs from none, whatever its value.
    withRisk.agentRisk = AssistantToolRisk::localRead;
    AssistantToolProposal translated = proposal;
    translated.argument = "Spanish";
    EXPECT_EQ(proposal, AssistantToolProposal(proposal));
    EXPECT_NE(proposal, otherArgument);
    EXPECT_NE(proposal, withRisk);
    EXPECT_NE(proposal, translated);
}

TEST(ExchangeMessageIDs, FindsTheExchangeOfEachRole)
{
    const auto message = [](AssistantMessageRole role) {
        AssistantMessage m;
        m.role = role;
        return m;
    };
    // Two turns: a question, an answer, a tool message and a second answer, then a question with
    // its answer. The table calls them U1, A1, T1, A2, U2 and A3.
    const std::vector<AssistantMessage> chat = {
        message(AssistantMessageRole::user),      message(AssistantMessageRole::assistant),
        message(AssistantMessageRole::tool),      message(AssistantMessageRole::assistant),
        message(AssistantMessageRole::user),      message(AssistantMessageRole::assistant)};
    // Turns positions in the chat into the set of their ids, as the ids differ from run to run.
    const auto ids = [&](std::initializer_list<int> positions) {
        QSet<QUuid> out;
        for (int position : positions)
            out.insert(chat[std::size_t(position)].id);
        return out;
    };
    // A question brings everything up to the next question: U1 gives positions 0 to 3. An answer
    // brings itself and the tool message next to it, before or after, but not the question: A1
    // gives 1 and 2, A2 gives 2 and 3. A tool message stands alone.
    const struct {
        const char* name;
        int position;
        QSet<QUuid> expected;
    } cases[] = {
        {"U1", 0, ids({0, 1, 2, 3})}, {"A1", 1, ids({1, 2})}, {"T1", 2, ids({2})},
        {"A2", 3, ids({2, 3})},       {"U2", 4, ids({4, 5})}, {"A3", 5, ids({5})},
    };
    for (const auto& c : cases)
        EXPECT_EQ(exchangeMessageIDs(chat[std::size_t(c.position)].id, chat), c.expected) << c.name;

    // The same chat without its first question. A2 still finds its tool message, so the search
    // does not depend on a question before it.
    const std::vector<AssistantMessage> headless(chat.begin() + 1, chat.end());
    EXPECT_EQ(exchangeMessageIDs(chat[3].id, headless), ids({2, 3}));
    // An id that is not in the chat gives an empty set, not an error, and so does an empty chat.
    EXPECT_TRUE(exchangeMessageIDs(QUuid::createUuid(), chat).isEmpty());
    EXPECT_TRUE(exchangeMessageIDs(chat[0].id, {}).isEmpty());
}

} // namespace
} // namespace qm

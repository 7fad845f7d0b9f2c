// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/view/messages/AssistantMessageRowModel.h"
#include "core/settings/SettingsKeys.h"
#include "llm/query/LLMQuery.h"
#include "platform/UserDefaults.h"

#include <QJsonObject>
#include <QSignalSpy>

#include "support/FailureCauseCases.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace qm::test {
namespace {

using Status = AssistantMessageStatus;
using Role = AssistantMessageRole;

// Tests how a message row model answers repeated updates: when it signals, when its research cards
// signal, and how it words a failed answer. A typical test hands a message and a context to
// update(), attaches signal spies, then updates again and compares counts or displayed text. The
// context refers to the fixture's dossier vector and attachment map, so a test can change those
// stores in place and the next update sees it. The stored language and model-name settings live
// outside the fixture and have to be put back after a change.
ResearchDossier collectedDossier()
{
    ResearchDossier dossier;
    dossier.id = QUuid::createUuid();
    dossier.title = QStringLiteral("River notes");
    dossier.topic = QStringLiteral("rivers");
    dossier.status = ResearchRunStatus::completed;
    dossier.totalChunks = 4;
    for (int i = 0; i < 2; ++i) {
        ResearchEvidence passage;
        passage.id = QUuid::createUuid();
        passage.quote = QStringLiteral("Rivers bend %1.").arg(i);
        dossier.evidence.push_back(passage);
    }
    return dossier;
}

// The base for the other messages here: callers start from a finished assistant answer and
// override only the role, status or links their case is about.
AssistantMessage answer(const QString& text)
{
    AssistantMessage made;
    made.role = Role::assistant;
    made.status = Status::complete;
    made.text = text;
    return made;
}

// Every signal a row and the models it hands the view can send.
class RowSignals {
public:
    // Build this after the row's first update. The research cards are looked up once, here, and
    // either getter may return null, so a card the row gained later would go unwatched.
    explicit RowSignals(AssistantMessageRowModel& row)
    {
        watch(&row, &AssistantMessageRowModel::changed);
        watch(row.citationStrip(), &AssistantCitationStripModel::citationsChanged);
        if (AssistantResearchResultModel* result = row.researchResult()) {
            watch(result, &AssistantResearchResultModel::changed);
            watch(result->examples(), &QAbstractItemModel::modelReset);
        }
        if (AssistantResearchAnswerModel* card = row.researchAnswer())
            watch(card, &AssistantResearchAnswerModel::changed);
    }
    int count() const
    {
        int total = 0;
        for (const auto& spy : m_spies)
            total += static_cast<int>(spy->count());
        return total;
    }

private:
    // A template because each sender has its own class and signal pointer type, while the
    // resulting spies all fit in one list.
    template <typename Sender, typename Signal>
    void watch(Sender* sender, Signal signal)
    {
        m_spies.push_back(std::make_unique<QSignalSpy>(sender, signal));
    }
    // Held by pointer because QSignalSpy is a QObject, which can be neither copied nor moved when
    // the vector grows.
    std::vector<std::unique_ptr<QSignalSpy>> m_spies;
};

// One thing the row reads besides its message: the message shown, how the
// thing changes, and what of the row shows it.
struct RowChange {
    const char* name;
    AssistantMessage message;
    // Edits either the context copy it is given or, through a captured fixture, the stores that
    // context refers to.
    std::function<void(AssistantMessageRowContext&, const QUuid& messageID)> change;
    // Returns a string whatever the row's property is, so one comparison serves every case; a flag
    // becomes "0" or "1" through QString::number.
    std::function<QString(const AssistantMessageRowModel&)> shown;
};

class AssistantMessageRowModelTest : public ::testing::Test {
protected:
    // Declared before the vector below, whose initializer copies it. Tests change the copy in the
    // vector and use this one to restore it.
    ResearchDossier collected = collectedDossier();
    std::vector<ResearchDossier> dossiers{collected};
    std::map<QUuid, AssistantAttachmentContext> attachments;
    AssistantMessageRowContext context;

    // The context is given the address of the map, not its contents, so an attachment added later
    // is visible through every copy of the context.
    void SetUp() override
    {
        context.dossiers = dossiers;
        context.attachments = &attachments;
        context.isReadyForInput = true;
    }
    void TearDown() override
    {
        // The language is written to the shared defaults, which outlive the fixture, so a test
        // that left it changed would alter the texts the next one compares.
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("en"));
    }

    // Links the message to the dossier by ID alone; the row has to find the dossier itself through
    // the context's list.
    AssistantMessage researchAnswer() const
    {
        AssistantMessage made = answer(QStringLiteral("Rivers bend often."));
        made.researchDossierID = collected.id;
        return made;
    }
    // Differs from researchAnswer() only in its collect request, which is what makes the row offer
    // the result card with its examples list instead of the answer card.
    AssistantMessage collectedAnswer() const
    {
        AssistantMessage made = researchAnswer();
        AssistantResearchRequest collect;
        collect.kind = AssistantResearchRequest::Kind::collect;
        made.researchRequest = collect;
        return made;
    }
    // The marker in the text and the citation's ID have to agree on c1, and the validation version
    // has to be the current one, for the citation to count as checked.
    static AssistantMessage citedAnswer()
    {
        AssistantMessage made = answer(QStringLiteral("Rivers bend [QM-CIT:c1]."));
        AssistantRAGCitation cited;
        cited.id = QStringLiteral("c1");
        cited.sourceID = QStringLiteral("source-c1");
        cited.sourceName = QStringLiteral("notes.md");
        made.citations = std::vector{cited};
        made.citationValidationVersion = LLMQuery::citationValidationVersion;
        return made;
    }

    // Each change, made on its own to a row showing its message, sends one
    // signal and changes what the row shows.
    void expectEachRedraws(const std::vector<RowChange>& changes)
    {
        for (const RowChange& each : changes) {
            // Each case works on its own copy, so flags set by one change do not carry over to the
            // next.
            AssistantMessageRowContext current = context;
            AssistantMessageRowModel row(each.message.id);
            row.update(each.message, current);
            const QString before = each.shown(row);
            each.change(current, each.message.id);
            // Assigned again after the change because a case may have emptied the vector, and the
            // copy would still describe its former extent.
            current.dossiers = dossiers;
            // The spy starts after the first update, so the signal from filling the row is not
            // counted and exactly one is expected from the change.
            QSignalSpy changed(&row, &AssistantMessageRowModel::changed);
            row.update(each.message, current);
            EXPECT_EQ(changed.count(), 1) << each.name;
            EXPECT_NE(each.shown(row), before) << each.name;
            // The copy of the context does not cover the stored settings or the fixture's
            // dossiers, so these are reset by hand before the next case takes its "before" text.
            UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("en"));
            SettingsKeys::showModelNames.write(UserDefaults::standard(), false);
            dossiers = {collected};
        }
    }
};

// A streamed word redraws the whole chat: every other row gets the same
// message and the same stores again and must send nothing, its research
// cards included (an open examples list would lose its place).
TEST_F(AssistantMessageRowModelTest, AnUnchangedRowSendsNoSignalHoweverOftenItIsUpdated)
{
    const std::vector<std::pair<const char*, AssistantMessage>> cases{
        {"answer", answer(QStringLiteral("Rivers **bend** where the bank is soft."))},
        {"cited answer", citedAnswer()},
        {"research answer", researchAnswer()},
        {"collected research", collectedAnswer()},
    };
    for (const auto& [name, message] : cases) {
        AssistantMessageRowModel row(message.id);
        row.update(message, context);
        RowSignals sent(row);
        for (int i = 0; i < 10; ++i) {
            // A fresh copy of both the context and the message is passed each time, so the row has
            // to recognise equal values and cannot rely on seeing the same object.
            const AssistantMessageRowContext again = context;
            row.update(AssistantMessage(message), again);
        }
        EXPECT_EQ(sent.count(), 0) << name;
    }
}

// A row redrawn for something else (here the chat starting and stopping an
// answer) leaves its research cards alone: telling the result card resets
// its examples list, and an open list would lose its focus on every word of
// another answer. A changed dossier still reaches them (a new language
// they follow themselves).
TEST_F(AssistantMessageRowModelTest, TheResearchCardsHearOnlyOfAChangedDossier)
{
    for (const AssistantMessage& message : {researchAnswer(), collectedAnswer()}) {
        AssistantMessageRowModel row(message.id);
        row.update(message, context);
        // The two cards are unrelated types to the conditional operator, so both are cast to
        // QObject. That is also why the spy below names its signal with SIGNAL() instead of a
        // member pointer.
        QObject* card = row.researchResult() ? static_cast<QObject*>(row.researchResult())
                                             : static_cast<QObject*>(row.researchAnswer());
        ASSERT_NE(card, nullptr);
        QSignalSpy told(card, SIGNAL(changed()));
        // Only the collected answer has an examples list; for the other message this stays empty
        // and the checks below fall back to the expected number.
        std::optional<QSignalSpy> resets;
        if (row.researchResult())
            resets.emplace(row.researchResult()->examples(), &QAbstractItemModel::modelReset);
        QSignalSpy rowChanged(&row, &AssistantMessageRowModel::changed);
        for (int i = 0; i < 10; ++i) {
            // Alternates true, false, true and so on, so each of the ten updates differs from the
            // one before. The last, i = 9, leaves the flag false, which makes the first update for
            // the next message a change as well.
            context.isGenerating = i % 2 == 0;
            row.update(message, context);
        }
        EXPECT_EQ(rowChanged.count(), 10) << "the retry help follows the chat";
        EXPECT_EQ(told.count(), 0);
        EXPECT_EQ(resets ? resets->count() : 0, 0);

        // Changes the dossier in place, from 4 chunks to 9, without touching the context: the row
        // has to notice by comparing content, since the ID stays the same.
        dossiers.front().totalChunks = 9;
        row.update(message, context);
        EXPECT_EQ(told.count(), 1);
        EXPECT_EQ(resets ? resets->count() : 1, 1);
        // Restores the original dossier for the next message and points the context at the vector
        // again.
        dossiers = {collected};
        context.dossiers = dossiers;
    }
}

// What the row reads besides its message still redraws it, each change on
// its own.
TEST_F(AssistantMessageRowModelTest, EachThingTheRowReadsRedrawsIt)
{
    AssistantMessage generating = answer(QString());
    generating.status = Status::generating;
    generating.role = Role::assistant;
    AssistantMessage asked = answer(QStringLiteral("Which rivers bend?"));
    asked.role = Role::user;
    const QUuid fileID = QUuid::createUuid();
    // The message names the file before the map holds it, so the attachment case can make it
    // arrive without changing the message.
    asked.attachmentIDs = {fileID};

    const auto retryHelp = [](const AssistantMessageRowModel& row) { return row.retryHelp(); };
    // A failure whose text names the engine: shown only with model names on.
    AssistantMessage failedWithDetail = answer(QString());
    failedWithDetail.status = AssistantMessageStatus::failed;
    failedWithDetail.errorMessage = QStringLiteral("llama.cpp could not load /models/qwen.gguf (error -3)");
    SettingsKeys::showModelNames.write(UserDefaults::standard(), false);
    // In the lambdas, context is the parameter, the loop's copy, and hides the fixture member of
    // the same name. Cases that change a store capture this instead and leave the parameter alone.
    const std::vector<RowChange> changes{
        {"generation starts", answer(QStringLiteral("Done.")),
         [](auto& context, auto&) { context.isGenerating = true; }, retryHelp},
        {"language", answer(QStringLiteral("Done.")),
         [](auto& context, auto&) {
             // The language is held twice, in the stored setting and in the context, and the case
             // moves both together.
             UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QStringLiteral("es"));
             context.language = QStringLiteral("es");
         },
         retryHelp},
        {"model names shown", failedWithDetail,
         [](auto& context, auto&) {
             SettingsKeys::showModelNames.write(UserDefaults::standard(), true);
             context.showModelNames = true;
         },
         [](const AssistantMessageRowModel& row) { return row.statusText(); }},
        {"reasoning opened", answer(QStringLiteral("Done.")),
         [](auto& context, const QUuid& id) { context.expandedReasoning.insert(id); },
         [](const AssistantMessageRowModel& row) { return QString::number(row.reasoningExpanded()); }},
        {"read aloud", answer(QStringLiteral("Done.")),
         [](auto& context, const QUuid& id) {
             context.isSpeaking = true;
             // Speaking alone does not say which row is read; the ID ties it to this message.
             context.readingMessageID = id;
         },
         [](const AssistantMessageRowModel& row) { return QString::number(row.isReadingAloud()); }},
        {"chat busy", answer(QStringLiteral("Done.")),
         [](auto& context, auto&) { context.isReadyForInput = false; },
         [](const AssistantMessageRowModel& row) { return QString::number(row.canDelete()); }},
        {"model download", generating,
         [](auto& context, auto&) {
             context.languageModelDownloading = true;
             context.languageModelFraction = 0.5;
         },
         [](const AssistantMessageRowModel& row) { return row.progressText(); }},
        {"research progress", generating,
         [](auto& context, auto&) { context.researchProgress = QStringLiteral("Reviewing 3 passages…"); },
         [](const AssistantMessageRowModel& row) { return row.progressText(); }},
        {"attachment arrives", asked,
         [this, fileID](auto&, auto&) {
             AssistantAttachmentContext file;
             file.attachment.id = fileID;
             file.attachment.displayName = QStringLiteral("notes.md");
             attachments[fileID] = file;
         },
         [](const AssistantMessageRowModel& row) { return QString::number(row.attachments().size()); }},
        {"dossier goes", researchAnswer(), [this](auto&, auto&) { dossiers.clear(); },
         [](const AssistantMessageRowModel& row) { return QString::number(row.savedResearchAvailable()); }},
    };
    expectEachRedraws(changes);
}

// The row under a failed answer names the cause of the failure in its own
// words, in every interface language, and offers Retry only where sending
// again can help: for the store's failure, which carries its cause, and for a
// record stored before causes were, whose message names it.
TEST_F(AssistantMessageRowModelTest, AFailedAnswerNamesItsCauseAndOffersRetryOnlyWhereItCanHelp)
{
    SettingsKeys::showModelNames.write(UserDefaults::standard(), false);
    for (const char* language : interfaceLanguages) {
        // Stored before the row is updated and before cause.sentence() is called, so both sides of
        // the comparison are worded in the same language.
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromLatin1(language));
        for (const FailureCauseCase& cause : failureCauseCases()) {
            SCOPED_TRACE(std::string(language) + " · " + cause.name);
            AssistantMessage carried = answer(QString());
            carried.status = Status::failed;
            // Deliberately unrelated to the cause, so the right sentence can only come from
            // errorCause.
            carried.errorMessage = u"The engine's own words"_qs;
            carried.errorCause = cause.cause;
            AssistantMessage stored = carried;
            stored.errorMessage = cause.written(true);
            QJsonObject record = stored.toJson();
            // Dropping the key imitates a record written without a cause; after fromJson() only
            // the message text is left to recognise the cause by.
            record.remove(u"errorCause"_qs);
            for (const AssistantMessage& failed : {carried, AssistantMessage::fromJson(record)}) {
                AssistantMessageRowModel row(failed.id);
                row.update(failed, context);
                EXPECT_EQ(row.statusText(), cause.sentence());
                EXPECT_EQ(row.showsRetry(), failureCauseActions(cause.cause).retry);
                // Showing Retry and allowing it agree here because the context is idle and ready
                // for input.
                EXPECT_EQ(row.canRetry(), failureCauseActions(cause.cause).retry);
            }
        }
    }
    // A failure of no known cause keeps Retry.
    AssistantMessage failed = answer(QString());
    failed.status = Status::failed;
    failed.errorMessage = QStringLiteral("llama.cpp could not load /models/qwen.gguf (error -3)");
    AssistantMessageRowModel row(failed.id);
    row.update(failed, context);
    EXPECT_TRUE(row.showsRetry());
}

} // namespace
} // namespace qm::test

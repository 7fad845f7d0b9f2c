// SPDX-License-Identifier: GPL-3.0-or-later
// A chat turn over an attachment, with the retrieval the application wires:
// the library's search finds the passage the answer may cite.
#include "../AgentHarness.h"

#include "assistant/chat/AttachmentRetrieval.h"
#include "core/settings/SettingsKeys.h"
#include "library/SemanticSearch.h"
#include "platform/NoEmbeddingProvider.h"
#include "platform/UserDefaults.h"
#include "resources/LocalComputeCoordinator.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace qm {
namespace {

// Runs one chat turn per question over the same short note, with the library's search offering
// passages and a scripted engine answering. The engine repeats the first citation marker printed
// in its prompt, so a citation in the result shows that retrieval put a passage before the model
// and that the marker passed validation. A question that finds nothing must end in the fixed
// no-evidence text, whatever the engine would have said.
TEST(AttachmentRetrieval, AnAttachmentsPassageIsOfferedAndCited)
{
    // The expected no-evidence sentence is English, so the language is fixed before the turn runs.
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
    std::shared_ptr<LocalComputeCoordinator> coordinator = LocalComputeCoordinator::create();
    // The coordinator is declared before the search, so it is still alive when the search is
    // destroyed.
    SemanticSearch search{SemanticSearch::Options{std::nullopt, std::make_shared<NoEmbeddingProvider>(), {}},
                          *coordinator};

    struct Case {
        QString question;
        bool cited;
    };
    // The first two questions share "hello" with the note's first sentence; the third has no word
    // in common with the note.
    const std::vector<Case> cases = {
        {u"hello"_qs, true},
        {u"When does the keeper say hello?"_qs, true},
        {u"zebra crossing"_qs, false},
    };
    for (const Case& c : cases) {
        test::FakeAgentHost host;
        AssistantAttachmentContext notes;
        notes.attachment.id = QUuid::createUuid();
        notes.attachment.displayName = u"notes.txt"_qs;
        notes.attachment.contentType = u"public.plain-text"_qs;
        notes.attachment.sha256 = QString(64, u'a');
        notes.extractedText = u"The lighthouse keeper says hello every morning. The ferry leaves at noon."_qs;
        // The key must be the id that the question lists below, or the turn could not look up the
        // notes.
        host.files[notes.attachment.id] = notes;

        AssistantAgent::Request request;
        request.conversation.id = QUuid::createUuid();
        test::askInChat(host, request, c.question).attachmentIDs = {notes.attachment.id};

        AssistantAgent::Dependencies deps;
        deps.retrieve = attachmentRetrieval(search);
        deps.builtinModelRaw = [] { return u"gemma4-e2b-4bit"_qs; };
        // An engine that cites the first marker its prompt printed.
        deps.generate = [](ChatRequest chat, std::stop_token) {
            static const QRegularExpression marker(u"\\[QM-CIT:[A-Za-z0-9_-]+\\]"_qs);
            QPromise<QString> promise;
            promise.start();
            // Without a marker in the prompt, captured() is empty and the reply carries no
            // citation.
            promise.addResult(u"The keeper says hello every morning "_qs + marker.match(chat.prompt).captured() + u"."_qs);
            promise.finish();
            // The promise is already finished here, so the caller gets a future whose result is
            // ready.
            return promise.future();
        };

        const test::TurnOutcome outcome = test::runTurn(host, deps, request);
        // The result is dereferenced next, so a turn without one must stop the test.
        ASSERT_TRUE(outcome.result) << c.question.toStdString();
        const AssistantAgentResult& result = *outcome.result;
        EXPECT_EQ(result.citationValidationVersion, std::optional<int>(AssistantAgentResult::citationRulesVersion));
        if (c.cited) {
            ASSERT_EQ(result.citations.size(), 1u) << c.question.toStdString();
            EXPECT_EQ(result.citations[0].sourceName, u"notes.txt"_qs);
            EXPECT_TRUE(result.text.startsWith(u"The keeper says hello every morning [QM-CIT:"_qs)) << result.text.toStdString();
        } else {
            EXPECT_TRUE(result.citations.empty());
            // The engine's sentence must not come through: it claims something for which no
            // passage was offered.
            EXPECT_TRUE(result.text.startsWith(u"I couldn't find relevant evidence"_qs)) << result.text.toStdString();
        }
    }
}

} // namespace
} // namespace qm

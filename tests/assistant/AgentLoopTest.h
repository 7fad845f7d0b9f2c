// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AgentHarness.h"

#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>

namespace qm {

// A tool call as the model writes it.
inline QString callOf(const char* tool, const char* args = "{}")
{
    // `args` is pasted in as it stands, so it must itself be a JSON object: callOf("list_folder")
    // gives {"tool":"list_folder","args":{}}.
    return u"{\"tool\":\""_qs + QString::fromLatin1(tool) + u"\",\"args\":"_qs + QString::fromLatin1(args) + u"}"_qs;
}

// A retrieved passage of notes.txt with the citation `id`.
inline AssistantRAGRetrievedChunk match(const QString& id, const QString& text)
{
    AssistantRAGRetrievedChunk chunk;
    chunk.chunk.text = text;
    chunk.citation.id = id;
    // Source and chunk IDs are the same for every passage, so two matches differ only by `id` and
    // text.
    chunk.citation.sourceID = u"src_a"_qs;
    chunk.citation.chunkID = u"chk_a"_qs;
    chunk.citation.sourceName = u"notes.txt"_qs;
    chunk.citation.excerpt = text;
    return chunk;
}

// The agent loop over a chat store in small and a scripted engine, with two
// tools of its own (list_folder and read_file) that count their runs.
class AgentLoopTest : public ::testing::Test {
protected:
    AgentLoopTest()
    {
        // The tests compare whole English sentences, so the language is fixed before a turn runs.
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), u"en"_qs);
        // Fixed, since the external IDs of tool evidence contain it, and set before askInChat,
        // which copies it into both messages.
        request.conversation.id = QUuid::fromString(u"6F1C1F0E-8A7B-4C2D-9E3F-0A1B2C3D4E5F"_qs);
        test::askInChat(host, request, u"What is on my desktop?"_qs);
        request.onPartialReply = [this](const QString& text) { partials.append(text); };

        deps.generate = engine.generate();
        deps.retrieve = [this](const QString& query, const std::vector<AssistantRAGDocument>& documents,
                               std::stop_token) {
            retrievals.push_back({query, documents});
            AssistantRAGRetrieval retrieval;
            // One entry is used up per retrieval, in order: the set-up takes the first, each local
            // read after it the next. An empty queue yields no matches, which with notes attached
            // ends in the no-evidence answer.
            if (!scriptedMatches.empty()) {
                retrieval.matches = scriptedMatches.front();
                scriptedMatches.pop_front();
            }
            return retrieval;
        };
        // Read through `this` at each call, so a test may still change the member after
        // construction.
        deps.autonomyRaw = [this] { return autonomy; };
        deps.builtinModelRaw = [] { return u"gemma4-e2b-4bit"_qs; };
        deps.showModelNames = [this] { return showModelNames; };
        deps.inventoryBlock = [this](bool exact, const TranscriptionControl*) {
            return (exact ? u"Models on this computer (verified now):"_qs
                          : u"Local capabilities on this computer (verified now):"_qs)
                   + u"\n- Assistant autonomy: "_qs + autonomy;
        };
        deps.actionLog = &log;
        deps.toolRuns[u"list_folder"_qs] = [this](const AssistantToolCall&, const AssistantToolServices&,
                                                  std::stop_token) {
            ++runs;
            return folderListing;
        };
        deps.toolRuns[u"read_file"_qs] = [this](const AssistantToolCall&, const AssistantToolServices&,
                                                std::stop_token) {
            ++runs;
            return fileText;
        };
    }

    // Chat, log, partials, requests and the run count carry over from one call to the next within
    // a test.
    test::TurnOutcome run(std::stop_token token = {}) { return test::runTurn(host, deps, request, token); }

    void attachNotes()
    {
        // Needs the user's question at the front of the chat, where askInChat puts it, and
        // replaces that question's attachment list.
        AssistantAttachmentContext notes;
        notes.attachment.id = QUuid::fromString(u"00000000-0000-0000-0000-00000000000A"_qs);
        notes.attachment.displayName = u"notes.txt"_qs;
        notes.attachment.sha256 = u"abc"_qs;
        notes.extractedText = u"The budget is 40 units."_qs;
        host.files.emplace(notes.attachment.id, notes);
        host.chat.front().attachmentIDs = {notes.attachment.id};
    }

    // Declared before `log`, whose path comes from it, and so removed only after the log is
    // destroyed.
    QTemporaryDir home;
    test::FakeAgentHost host;
    test::ScriptedGenerations engine;
    AssistantActionLog log{home.filePath(u"actions"_qs)};
    AssistantAgent::Dependencies deps;
    AssistantAgent::Request request;
    QString autonomy = u"plan"_qs;
    bool showModelNames = false;
    // Each entry is the whole text shown at that moment, not the word added: "It", then "It
    // holds".
    QStringList partials;
    std::vector<std::pair<QString, std::vector<AssistantRAGDocument>>> retrievals;
    std::deque<std::vector<AssistantRAGRetrievedChunk>> scriptedMatches;
    int runs = 0;
    QString folderListing = u"a.txt · file · 3 B"_qs;
    QString fileText = u"file text"_qs;
};

} // namespace qm

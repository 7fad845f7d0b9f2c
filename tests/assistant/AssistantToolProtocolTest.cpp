// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/tools/AnswerExport.h"
#include "assistant/tools/AssistantToolError.h"
#include "assistant/tools/AssistantToolProtocol.h"
#include "assistant/tools/AssistantToolTable.h"
#include "assistant/tools/AttachmentJobPrompt.h"
#include "assistant/tools/EngineToolRules.h"

#include "support/OrdinaryUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace AssistantToolProtocol;

// The table's order is part of what is pinned here: the names are joined and compared as one
// string, so adding, renaming or moving a tool means changing this list, the count below and the
// count in the catalogue test.
TEST(AssistantToolTable, HoldsTheTwentySevenToolsInOrderWithTheirRisks)
{
    const std::vector<AssistantTool>& tools = AssistantToolTable::tools();
    ASSERT_EQ(tools.size(), 27u);
    QStringList names;
    for (const AssistantTool& tool : tools)
        names.append(tool.name);
    EXPECT_EQ(names.join(u','),
              u"transcribe_file,transcribe_files,transcribe_url,batch_channel,subscribe_channel,translate_document,"
              u"search_library,read_transcript,export_transcript,read_aloud,meeting_brief,listen_control,"
              u"live_captions_control,record_control,download_video,job_status,cancel_job,hotkeys_status,"
              u"open_settings,web_search,list_folder,read_file,write_file,fill_spreadsheet,organize_files,open_item,"
              u"deep_research"_qs);
    // toolNamed gives a pointer into the table, so a risk or argument list is read straight from
    // the entry. An unknown name gives null, as the last check of this test shows.
    EXPECT_EQ(AssistantToolTable::toolNamed(u"web_search")->risk, AssistantToolRisk::networkRead);
    EXPECT_EQ(AssistantToolTable::toolNamed(u"read_file")->risk, AssistantToolRisk::localRead);
    // The order matters as well as the content: checkToolCall names missing arguments in this same
    // order, path before target.
    EXPECT_EQ(AssistantToolTable::toolNamed(u"translate_document")->requiredArguments(),
              (QStringList{u"path"_qs, u"target"_qs}));
    // Lookup is exact about case. A reply that writes the name in another case is likewise no call
    // for extractToolCall.
    EXPECT_EQ(AssistantToolTable::toolNamed(u"Web_Search"), nullptr);
}

TEST(AssistantToolTable, CatalogueListsArgumentsSortedWithOptionalOnesMarked)
{
    // The catalogue is text for the model, so its wording is checked character by character at the
    // start and the end, with single entries picked out between them.
    const QString catalogue = AssistantToolTable::buildToolCatalogPrompt();
    EXPECT_TRUE(catalogue.startsWith(u"TOOLS (call at most one per reply, exactly this JSON on its own line):\n"
                                     u"{\"tool\":\"<name>\",\"args\":{...}}\n\n- transcribe_file: Transcribe a "
                                     u"local audio/video file on this computer. Saves the result to Library.\n"
                                     u"    args: path: absolute file path\n"_qs));
    // Arguments are sorted by name, not by whether they are needed: the optional limit, marked
    // with "?", comes before the required query.
    EXPECT_TRUE(catalogue.contains(u"\n    args: limit?: max results (default 6); query: what to search for\n"_qs));
    EXPECT_TRUE(catalogue.contains(u"- job_status: Report what Quillmarsh is doing right now: batch progress, "
                                   u"translation progress, downloads, Listen Mode.\n    args: (none)\n"_qs));
    EXPECT_TRUE(catalogue.endsWith(u"Deep research).\n    args: depth?: fast | balanced | deep (default balanced); "
                                   u"language?: report language code, e.g. ru / en (default: the question's); "
                                   u"question: what to research\n\nWhen the job is complete, reply with plain text "
                                   u"for the user (no JSON)."_qs));
    // The blank line after the JSON example puts a line break before the first entry too, so
    // counting "\n- " gives one hit for each of the 27 tools.
    EXPECT_EQ(catalogue.count(u"\n- "_qs), 27);
    // The search respects case and matches inside words, so a description containing "Machine"
    // would fail here while "machine" would pass.
    EXPECT_FALSE(catalogue.contains(u"Mac"_qs));
    EXPECT_FALSE(catalogue.contains(u"Finder"_qs));
}

TEST(AssistantToolProtocol, ExtractsTheFirstAcceptableCall)
{
    struct Case {
        // Printed when a case fails, since the loop runs all cases through the same line.
        const char* name;
        QString reply;
        // Empty when the reply must give no call at all.
        std::optional<AssistantToolCall> expected;
    };
    const AssistantToolCall search{u"web_search"_qs, {{u"query"_qs, u"news"_qs}}};
    // Quotes count only inside a brace span, so an unclosed quote in prose can't hide a later
    // call. Within a span, braces in strings don't close it. In the broken case the outer brace
    // never closes; the inner {"query":"news"} does, but names no tool, so the result is empty.
    // Extraction leaves required arguments alone: {"tool":"web_search"} is accepted with an empty
    // argument list, and checkToolCall does that check. Argument values end up as text, so 6
    // becomes "6" and true becomes "true".
    const std::vector<Case> cases{
        {"line of its own", u"I will look.\n{\"tool\":\"web_search\",\"args\":{\"query\":\"news\"}}"_qs, search},
        {"fenced line", u"```json\n{\"tool\":\"web_search\",\"args\":{\"query\":\"news\"}}\n```"_qs, search},
        {"fence on one line", u"```json{\"tool\":\"web_search\",\"args\":{\"query\":\"news\"}}```"_qs, search},
        {"two call lines give the first",
         u"{\"tool\":\"web_search\",\"args\":{\"query\":\"news\"}}\n{\"tool\":\"job_status\",\"args\":{}}"_qs, search},
        {"unknown tool skipped",
         u"{\"tool\":\"nope\",\"args\":{}}\n{\"tool\":\"web_search\",\"args\":{\"query\":\"news\"}}"_qs, search},
        {"inside a sentence, braces and quotes in strings",
         u"Let me call {\"tool\":\"web_search\",\"args\":{\"query\":\"a {b} \\\"c}\\\"\"}} now."_qs,
         AssistantToolCall{u"web_search"_qs, {{u"query"_qs, u"a {b} \"c}\""_qs}}}},
        {"numbers and booleans become text, null and arrays dropped",
         u"{\"tool\":\"search_library\",\"args\":{\"query\":\"x\",\"limit\":6,\"a\":true,\"b\":null,\"c\":[1],"
         u"\"d\":2.5}}"_qs,
         AssistantToolCall{u"search_library"_qs,
                           {{u"query"_qs, u"x"_qs}, {u"limit"_qs, u"6"_qs}, {u"a"_qs, u"true"_qs}, {u"d"_qs, u"2.5"_qs}}}},
        {"args as a list give no arguments", u"{\"tool\":\"job_status\",\"args\":[1,2]}"_qs,
         AssistantToolCall{u"job_status"_qs, {}}},
        {"broken JSON is no call", u"{\"tool\":\"web_search\",\"args\":{\"query\":\"news\"}"_qs, std::nullopt},
        {"a call after an unclosed quote in prose",
         u"He said \"look it up {\"tool\":\"web_search\",\"args\":{\"query\":\"news\"}} please"_qs, search},
        {"a call inside a string of a span that is no call",
         u"Note {\"text\": \"{\\\"tool\\\": 1}\"} {\"tool\":\"web_search\",\"args\":{\"query\":\"news\"}}."_qs,
         search},
        {"stray braces around a call", u"}{\"tool\":\"web_search\"}}{\"args\":{}}"_qs,
         AssistantToolCall{u"web_search"_qs, {}}},
        {"case of the name matters", u"{\"tool\":\"Web_Search\",\"args\":{}}"_qs, std::nullopt},
        {"plain answer", u"The capital is Paris."_qs, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(extractToolCall(c.reply), c.expected) << c.name;
}

// A reply of many spans that are no call, the call last on the same line:
// each "{" is searched from once, not once per span after it (a 64 KiB reply
// took minutes).
TEST(AssistantToolProtocol, ALongReplyOfSpansIsSearchedInOnePass)
{
    QString reply;
    // Each span is 10 characters, so 6554 of them make 65,540, just over 64 KiB. They are valid
    // JSON, but the tool is a number instead of a name, so each one has to be read and passed
    // over.
    for (int span = 0; span < 6554; ++span)
        reply += u"{\"tool\":1}"_qs;
    const QString call = u"{\"tool\":\"web_search\",\"args\":{\"query\":\"news\"}}"_qs;
    EXPECT_EQ(extractToolCall(reply + call), (AssistantToolCall{u"web_search"_qs, {{u"query"_qs, u"news"_qs}}}));
    EXPECT_EQ(extractAnyToolCall(reply), std::nullopt);
    // The nested form of the same load: 65,536 braces open before the call and close after it. The
    // outer spans are balanced but not valid JSON, so the search has to work inwards until it
    // meets the call.
    EXPECT_EQ(extractToolCall(QString(65536, u'{') + call + QString(65536, u'}')),
              (AssistantToolCall{u"web_search"_qs, {{u"query"_qs, u"news"_qs}}}));
}

TEST(AssistantToolProtocol, ChecksNamesAndRequiredArguments)
{
    // Turns the thrown error into its message so that each check fits on one line. A call that
    // passes gives a null string, which Qt compares as equal to an empty one. Exceptions of other
    // types are not caught and fail the test.
    const auto messageOf = [](const AssistantToolCall& call) {
        try {
            checkToolCall(call);
        } catch (const AssistantToolError& error) {
            return error.message();
        }
        return QString();
    };
    EXPECT_EQ(messageOf({u"x"_qs, {}}), u"Unknown tool x"_qs);
    // A target of only spaces and a line break counts as missing, just like the absent path, and
    // both are reported in one message instead of one at a time.
    EXPECT_EQ(messageOf({u"translate_document"_qs, {{u"target"_qs, u"  \n"_qs}}}),
              u"Missing required args for translate_document: path, target"_qs);
    EXPECT_EQ(messageOf({u"job_status"_qs, {}}), QString());
    // Values are trimmed on reading, and one that is blank after trimming reads as no value, so
    // callers need not test for an empty string.
    EXPECT_EQ(readToolArgument({{u"a"_qs, u"  v \n"_qs}}, u"a"_qs), u"v"_qs);
    EXPECT_EQ(readToolArgument({{u"a"_qs, u"   "_qs}}, u"a"_qs), std::nullopt);
}

TEST(AssistantToolProtocol, SnippetAroundTheFirstMatch)
{
    // The match starts at 130 and ignores case. The snippet keeps 120 characters on each side: 120
    // of the 130 "a", then the 6 of "Needle", then "\nthere" (6) plus 114 "b". The line break
    // becomes a space.
    const QString text = QString(130, u'a') + u"Needle\nthere"_qs + QString(200, u'b');
    const QString snippet = toolTextSnippet(text, u"needle"_qs, 120);
    EXPECT_EQ(snippet, QString(120, u'a') + u"Needle there"_qs + QString(114, u'b'));
    // With no match the snippet is the start of the text, twice the radius long: 2 × 120 = 240
    // characters. Here the line break stays as it is.
    const QString missing = QString(100, u'x') + u"\n"_qs + QString(300, u'y');
    EXPECT_EQ(toolTextSnippet(missing, u"zzz"_qs, 120), missing.left(240));
}

TEST(EngineToolRules, LoopbackAndPrivateContent)
{
    // Only the kind and the address are filled in; the remaining fields stay empty, so the answers
    // below differ by host alone.
    const auto server = [](const char* url) {
        return TranslationEngineServer{TranslationEngineServer::Kind::ollama, QUrl(QString::fromLatin1(url)), {}, {},
                                       {}, {}};
    };
    // No server at all counts as local, and so does a default-constructed one.
    EXPECT_TRUE(EngineToolRules::engineIsLocal(std::nullopt));
    EXPECT_TRUE(EngineToolRules::engineIsLocal(TranslationEngineServer{}));
    // QUrl gives the host in lower case, so LOCALHOST matches. The port plays no part, whether
    // given or left out.
    for (const char* url : {"http://LOCALHOST:11434", "http://[::1]:8080", "http://127.0.0.1"})
        EXPECT_TRUE(EngineToolRules::engineIsLocal(server(url))) << url;
    for (const char* url : {"http://127.0.0.2", "http://0.0.0.0", "http://studio.lan:11434"})
        EXPECT_FALSE(EngineToolRules::engineIsLocal(server(url))) << url;

    const auto remote = server("http://studio.lan:11434");
    // For a remote engine, tools that would hand it the user's own files or library text are
    // refused, while a web search or a job report may run.
    EXPECT_FALSE(EngineToolRules::isToolCallAllowedForEngine({u"read_file"_qs, {}}, remote));
    EXPECT_FALSE(EngineToolRules::isToolCallAllowedForEngine({u"search_library"_qs, {}}, remote));
    EXPECT_TRUE(EngineToolRules::isToolCallAllowedForEngine({u"web_search"_qs, {}}, remote));
    EXPECT_TRUE(EngineToolRules::isToolCallAllowedForEngine({u"job_status"_qs, {}}, remote));
    // For this tool the action decides, not the name: transcript is refused and start is allowed.
    // The spaces show that the value is trimmed before it is compared.
    EXPECT_FALSE(EngineToolRules::isToolCallAllowedForEngine(
        {u"listen_control"_qs, {{u"action"_qs, u" transcript "_qs}}}, remote));
    EXPECT_TRUE(
        EngineToolRules::isToolCallAllowedForEngine({u"listen_control"_qs, {{u"action"_qs, u"start"_qs}}}, remote));
    // The same call that was refused above passes once no server is set, so the refusal depends on
    // the engine and not on the tool alone.
    EXPECT_TRUE(EngineToolRules::isToolCallAllowedForEngine({u"read_file"_qs, {}}, std::nullopt));
}

TEST(AttachmentJobPrompt, SummaryTranslationAndNothingElse)
{
    AssistantToolProposal proposal;
    proposal.kind = AssistantToolKind::summarizeAttachment;
    EXPECT_EQ(attachmentJobPrompt(proposal, u"a.pdf"_qs),
              u"Summarize the attached document “a.pdf”. Give the main idea, key facts, decisions, risks, and next "
              u"actions. Cite the source label."_qs);
    // The argument is still empty at this point, and the language then falls back to English.
    proposal.kind = AssistantToolKind::translateAttachment;
    EXPECT_EQ(attachmentJobPrompt(proposal, u"a.pdf"_qs),
              u"Translate the attached document “a.pdf” into English. Preserve meaning, names, numbers, and "
              u"structure."_qs);
    proposal.argument = u"Spanish"_qs;
    EXPECT_TRUE(attachmentJobPrompt(proposal, u"a.pdf"_qs)->contains(u"” into Spanish."_qs));
    // The argument is still "Spanish" here, yet the result is empty: a kind without a prompt gives
    // none, whatever the other fields hold.
    proposal.kind = AssistantToolKind::exportAnswer;
    EXPECT_EQ(attachmentJobPrompt(proposal, u"a.pdf"_qs), std::nullopt);
}

} // namespace
} // namespace qm

namespace qm {
namespace {

// A save dialog the test answers at once.
class AnsweringSaveDialog final : public AnswerSaveDialog {
public:
    // The path the user would pick. Empty means the dialog was cancelled.
    std::optional<QString> choice;
    // Kept so the test can check the title and file name it was offered.
    Request last;
    void ask(const Request& request, Answer answer) override
    {
        // The answer is given before ask returns, so the rest of the export runs inside this call
        // and the test can look at the outcome without an event loop.
        last = request;
        answer(choice);
    }
};

TEST(AnswerExport, CancelledWritesNothingAndAFailureKeepsTheOldFile)
{
    QTemporaryDir folder;
    AnsweringSaveDialog dialog;
    std::optional<AnswerExport::Outcome> outcome;
    AnswerExport::exportAnswerToFile(dialog, u"answer"_qs, u"Quillmarsh: answer?.md"_qs,
                                     [&](AnswerExport::Outcome result) { outcome = result; });
    // The callback must run on a cancel too. An outcome with neither path nor error is how a
    // caller tells a cancel from a failure.
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->path);
    EXPECT_FALSE(outcome->error);
    // Characters that don't suit a file name are replaced before the dialog sees them: ": " comes
    // out as a single space, and "?" as a space before the extension.
    EXPECT_EQ(dialog.last.proposedName, u"Quillmarsh answer .md"_qs);
    EXPECT_EQ(dialog.last.title, u"Export Quillmarsh answer"_qs);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(), 0);

    // The chosen name differs from the proposed x.md, and the file must land at the chosen path.
    dialog.choice = folder.filePath(u"a.md"_qs);
    AnswerExport::exportAnswerToFile(dialog, u"Über"_qs, u"x.md"_qs,
                                     [&](AnswerExport::Outcome result) { outcome = result; });
    ASSERT_TRUE(outcome->path);
    QFile written(*outcome->path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Compared as bytes: the text is written as UTF-8 with nothing added before or after it.
    EXPECT_EQ(written.readAll(), u"Über"_qs.toUtf8());

    // Writing over a file keeps its permissions.
    ASSERT_TRUE(QFile::setPermissions(*outcome->path, QFile::ReadOwner | QFile::WriteOwner));
    ASSERT_TRUE(AnswerExport::writeAnswer(*outcome->path, u"Über"_qs).path);
    // Qt reports owner and current-user rights in separate bits. The mask drops the owner bits,
    // leaving user, group and others, so a right gained by group or others would fail the
    // comparison.
    EXPECT_EQ(QFileInfo(*outcome->path).permissions() & 0x0FFF, QFile::ReadUser | QFile::WriteUser);

    // A link at the chosen path is refused, not followed: its target keeps its bytes.
    const QString link = folder.filePath(u"link.md"_qs);
    ASSERT_TRUE(QFile::link(*outcome->path, link));
    const AnswerExport::Outcome refused = AnswerExport::writeAnswer(link, u"new"_qs);
    EXPECT_FALSE(refused.path);
    EXPECT_TRUE(refused.error);
    // Reopened so the path is looked up again and read from its start; the handle from the first
    // read stands at the end and could still refer to a replaced file.
    written.close();
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), u"Über"_qs.toUtf8());
    // The link itself must survive as well, not be swapped for a regular file holding the new
    // text.
    EXPECT_TRUE(QFileInfo(link).isSymLink());

    // A folder the writer may not change: the old file stays whole.
    EXPECT_EQ(test::asOrdinaryUser([] {
                  // mkdtemp writes the final name into this array, so it must be writable and
                  // outlive the pointer returned. The work runs as an ordinary user because root
                  // could still write to a folder with mode 0500.
                  char pattern[] = "/tmp/qm-export-XXXXXX";
                  const char* made = ::mkdtemp(pattern);
                  // The result tells where a run stopped: 2 for no folder, 3 for no old file, 1
                  // for a check that didn't hold, 0 when all held.
                  if (!made)
                      return 2;
                  const QString dir = QString::fromLocal8Bit(made);
                  QFile old(dir + u"/old.md"_qs);
                  if (!old.open(QIODevice::WriteOnly) || old.write("old") != 3)
                      return 3;
                  old.close();
                  ::chmod(made, 0500);
                  // Mode 0500 stops entries being created, renamed or removed, but old.md itself
                  // can still be written by its owner. The writer must therefore report an error
                  // here, not fall back to overwriting in place.
                  const AnswerExport::Outcome failed = AnswerExport::writeAnswer(dir + u"/old.md"_qs, u"new"_qs);
                  QFile kept(dir + u"/old.md"_qs);
                  // Read before the clean-up below deletes the file, and kept as a flag for the
                  // final result.
                  const bool whole = kept.open(QIODevice::ReadOnly) && kept.readAll() == "old";
                  ::chmod(made, 0700);
                  // Works only after the folder is writable again, since deleting an entry needs
                  // write permission on its folder.
                  QDir(dir).removeRecursively();
                  return failed.error && !failed.path && whole ? 0 : 1;
              }),
              0);
}

} // namespace
} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/view/conversation/AssistantApprovalCardText.h"

#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"

#include <gtest/gtest.h>

#include <map>
#include <string_view>
#include <utility>
#include <vector>

using namespace qm;
using Tone = AssistantApprovalCardText::Tone;

namespace {

// Checks what AssistantApprovalCardText::of puts on an approval card: title, detail, target,
// symbol, tone and whether approval is possible. Most tests build a proposal with agentAction,
// adjust its kind or call arguments where needed, and pass it in with the flag that selects
// technical names. The wording follows a language setting held in the shared standard defaults, so
// tests that compare translated text call language first and set English again at the end.
AssistantToolProposal agentAction(const char* tool, std::optional<AssistantToolRisk> risk,
                                  std::optional<QString> target, bool overwrites = false)
{
    // Title and detail are the same for every tool, so a test can tell the proposal's own words
    // from those the card writes itself.
    AssistantToolProposal proposal;
    proposal.kind = AssistantToolKind::agentAction;
    proposal.title = u"Allow write_file?"_qs;
    proposal.detail = u"Create a file.\n\npath: ~/notes.md"_qs;
    // The call starts without arguments; tests whose notice depends on them assign agentCall->args
    // afterwards.
    proposal.agentCall = AssistantToolCall{QString::fromLatin1(tool), {}};
    proposal.agentRisk = risk;
    proposal.agentTarget = std::move(target);
    proposal.agentTargetOverwrites = overwrites;
    return proposal;
}

// The value is written to the process-wide defaults and outlives the calling test. A caller that
// switches to another language has to write "en" before it ends, or later tests in the same run
// would read that language.
void language(const char* code)
{
    SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QString::fromLatin1(code));
}

} // namespace

TEST(AssistantApprovalCardText, AWriteNamesItsFileAndWhetherItIsReplacedInBothModes)
{
    // The "(overwrites)" suffix and the plain title are English text, so the language is fixed
    // before any card is made.
    language("en");
    const AssistantToolProposal write =
        agentAction("write_file", AssistantToolRisk::localWrite, u"/home/ana/notes.md"_qs, true);
    // Target, approval and symbol must not depend on the names flag; only title and detail do, and
    // those are compared separately below.
    for (const bool names : {false, true}) {
        const AssistantApprovalCardText card = AssistantApprovalCardText::of(write, names);
        EXPECT_EQ(card.targetText, u"/home/ana/notes.md (overwrites)"_qs) << names;
        EXPECT_TRUE(card.canApprove) << names;
        EXPECT_EQ(card.symbol, u"square.and.arrow.down"_qs);
    }
    // With the flag off the card replaces the agent's words: "Allow write_file?" turns into "Allow
    // File?", and the detail with its path line gives way to a general notice for a local write.
    const AssistantApprovalCardText plain = AssistantApprovalCardText::of(write, false);
    EXPECT_EQ(plain.title, u"Allow File?"_qs);
    EXPECT_EQ(plain.detail,
              u"Quillmarsh will create or change a file on this computer. Review the result after it finishes."_qs);
    // With the flag on, title and detail are the proposal's own, unchanged.
    const AssistantApprovalCardText technical = AssistantApprovalCardText::of(write, true);
    EXPECT_EQ(technical.title, write.title);
    EXPECT_EQ(technical.detail, write.detail);
}

// A missing target blocks approval only for the risks that need one. web_search with no target
// cannot be approved, while the same call with the target "news" can; list_folder and
// transcribe_file can be approved without any. No language is set because only a bool is compared.
TEST(AssistantApprovalCardText, ATargetTheAppCouldNotWorkOutBlocksApproval)
{
    struct Case {
        const char* name;
        AssistantToolProposal proposal;
        bool canApprove;
    };
    const std::vector<Case> cases{
        {"write without target", agentAction("write_file", AssistantToolRisk::localWrite, std::nullopt), false},
        {"network read without target", agentAction("web_search", AssistantToolRisk::networkRead, std::nullopt),
         false},
        {"network read with its query", agentAction("web_search", AssistantToolRisk::networkRead, u"news"_qs), true},
        {"local read needs none", agentAction("list_folder", AssistantToolRisk::localRead, std::nullopt), true},
        {"long task needs none", agentAction("transcribe_file", AssistantToolRisk::longCompute, std::nullopt), true},
    };
    // Every row runs with the flag off and on, since switching to technical names must not unlock
    // a blocked card.
    for (const Case& c : cases)
        for (const bool names : {false, true})
            EXPECT_EQ(AssistantApprovalCardText::of(c.proposal, names).canApprove, c.canApprove) << c.name;
}

TEST(AssistantApprovalCardText, LookFollowsTheRiskThenTheKindAndStoreProposalsKeepTheirWords)
{
    struct Case {
        std::optional<AssistantToolRisk> risk;
        AssistantToolKind kind;
        const char* symbol;
        Tone tone;
    };
    // The first three rows carry a risk and the other five have none, so there the kind decides.
    // An agentAction without a risk gets the same cpu symbol and information tone as a long
    // computation. The look of a local write is not in this table; its symbol is checked in the
    // write test above.
    const std::vector<Case> cases{
        {AssistantToolRisk::localRead, AssistantToolKind::agentAction, "checkmark.shield", Tone::success},
        {AssistantToolRisk::networkRead, AssistantToolKind::agentAction, "network.badge.shield.half.filled",
         Tone::danger},
        {AssistantToolRisk::longCompute, AssistantToolKind::agentAction, "cpu", Tone::information},
        {std::nullopt, AssistantToolKind::agentAction, "cpu", Tone::information},
        {std::nullopt, AssistantToolKind::readAnswerAloud, "checkmark.shield", Tone::success},
        {std::nullopt, AssistantToolKind::exportAnswer, "square.and.arrow.down", Tone::information},
        {std::nullopt, AssistantToolKind::sendToRemoteEngine, "network.badge.shield.half.filled", Tone::danger},
        {std::nullopt, AssistantToolKind::translateAttachment, "cpu", Tone::information},
    };
    for (const Case& c : cases) {
        // The tool call and target stay set even when the kind is changed to a store kind, so in
        // the rows without a risk only the kind differs.
        AssistantToolProposal proposal = agentAction("transcribe_file", c.risk, u"/a.wav"_qs);
        proposal.kind = c.kind;
        const AssistantApprovalCardText card = AssistantApprovalCardText::of(proposal, false);
        EXPECT_EQ(card.symbol, QString::fromLatin1(c.symbol)) << c.symbol;
        EXPECT_EQ(card.tone, c.tone) << c.symbol;
    }

    // This proposal is built by hand rather than with agentAction, which leaves its agent fields
    // at their defaults. Although the names flag is off, title and detail must come through as
    // given, and with no agent target the target line is empty.
    AssistantToolProposal translate;
    translate.kind = AssistantToolKind::translateAttachment;
    translate.title = u"Translate notes.pdf?"_qs;
    translate.detail = u"The translation runs on this computer."_qs;
    const AssistantApprovalCardText card = AssistantApprovalCardText::of(translate, false);
    EXPECT_EQ(card.title, translate.title);
    EXPECT_EQ(card.detail, translate.detail);
    EXPECT_TRUE(card.targetText.isEmpty());
}

// Uses Russian to show that the local read notice is translated; the Spanish and English wordings
// of it are compared in the test for opening items.
TEST(AssistantApprovalCardText, RiskNoticesAreWrittenOutInEachLanguage)
{
    const AssistantToolProposal read = agentAction("list_folder", AssistantToolRisk::localRead, u"/tmp"_qs);
    language("ru");
    EXPECT_EQ(AssistantApprovalCardText::of(read, false).detail,
              u"Quillmarsh прочитает только локальные данные, необходимые для этого действия. Ничего не покинет этот "
              u"компьютер."_qs);
    language("en");
}

TEST(AssistantApprovalCardText, ALongTaskRunsOnYourComputerWithOrWithoutARisk)
{
    // The names flag stays off for these, because with it on the card would show the proposal's
    // detail, which is not translated.
    const std::vector<std::pair<const char*, QString>> notices{
        {"en", u"Quillmarsh will run this task on your computer. It may take several minutes."_qs},
        {"ru", u"Quillmarsh выполнит эту задачу на вашем компьютере. Это может занять несколько минут."_qs},
        {"es", u"Quillmarsh ejecutará esta tarea en tu ordenador. Puede tardar varios minutos."_qs},
    };
    // Each language is tried with the longCompute risk and with an empty optional, six comparisons
    // in all. Both must give the same notice, so a proposal that arrives without a risk still
    // tells the user that the task may take minutes.
    for (const auto& [code, expected] : notices) {
        language(code);
        for (const std::optional<AssistantToolRisk> risk : {std::optional(AssistantToolRisk::longCompute),
                                                            std::optional<AssistantToolRisk>()})
            EXPECT_EQ(AssistantApprovalCardText::of(agentAction("transcribe_file", risk, std::nullopt), false).detail,
                      expected)
                << code;
    }
    language("en");
}

TEST(AssistantApprovalCardText, OpeningAnItemSaysItGoesToAnotherApplication)
{
    // The English text is a narrow string read as UTF-8, the other two are UTF-16 literals, which
    // is why the loop below converts them with different functions.
    struct Notice {
        const char* english;
        const char16_t* russian;
        const char16_t* spanish;
    };
    const Notice opens{
        "Quillmarsh will hand this item to its default application. That application, not Quillmarsh, decides what "
        "is done with it.",
        u"Quillmarsh передаст этот объект программе, которая открывает его по умолчанию. Что с ним будет дальше, "
        u"решает эта программа, а не Quillmarsh.",
        u"Quillmarsh entregará este elemento a su aplicación predeterminada. Lo que se haga con él lo decide esa "
        u"aplicación, no Quillmarsh."};
    const Notice reveals{
        "Quillmarsh will show this item in the file manager. The item itself is not opened or changed.",
        u"Quillmarsh покажет этот объект в файловом менеджере. Сам объект не будет открыт или изменён.",
        u"Quillmarsh mostrará este elemento en el gestor de archivos. El elemento no se abre ni se cambia."};
    const Notice reads{
        "Quillmarsh will read only the local information needed for this action. Nothing leaves this computer.",
        u"Quillmarsh прочитает только локальные данные, необходимые для этого действия. Ничего не покинет этот "
        u"компьютер.",
        u"Quillmarsh solo leerá la información local necesaria para esta acción. Nada saldrá de este ordenador."};
    struct Case {
        const char* name;
        const char* tool;
        std::map<QString, QString> args;
        // Held by reference, so the three notices must be declared before the table and live as
        // long as it does.
        const Notice& notice;
    };
    const QString path = u"~/talk.m4a"_qs;
    // Only the exact value "true" for reveal selects the file manager notice; "yes" falls back to
    // the notice for opening, the same as leaving the argument out. The last row shows that the
    // special wording belongs to open_item and not to local reads in general.
    const std::vector<Case> cases{
        {"open", "open_item", {{u"path"_qs, path}}, opens},
        {"open, reveal not exactly true", "open_item", {{u"path"_qs, path}, {u"reveal"_qs, u"yes"_qs}}, opens},
        {"reveal", "open_item", {{u"path"_qs, path}, {u"reveal"_qs, u"true"_qs}}, reveals},
        {"another local read keeps the read notice", "list_folder", {{u"path"_qs, u"~/Music"_qs}}, reads},
    };
    for (const Case& c : cases) {
        AssistantToolProposal proposal = agentAction(c.tool, AssistantToolRisk::localRead, u"talk.m4a"_qs);
        proposal.agentCall->args = c.args;
        for (const auto& [code, expected] : {std::pair{"en", QString::fromUtf8(c.notice.english)},
                                             std::pair{"ru", QString::fromUtf16(c.notice.russian)},
                                             std::pair{"es", QString::fromUtf16(c.notice.spanish)}}) {
            language(code);
            const AssistantApprovalCardText card = AssistantApprovalCardText::of(proposal, false);
            EXPECT_EQ(card.detail, expected) << c.name << " " << code;
            // The special notice changes the wording alone: open_item keeps the symbol of a local
            // read.
            EXPECT_EQ(card.symbol, u"checkmark.shield"_qs) << c.name;
        }
        // With technical names on the card shows the agent's own words.
        EXPECT_EQ(AssistantApprovalCardText::of(proposal, true).detail, proposal.detail) << c.name;
    }
    language("en");
}

TEST(AssistantApprovalCardText, StartingListenModeSaysWhatWillBeCaptured)
{
    using Sources = AssistantApprovalCardText::ListenSources;
    // The first flag of the sources stands for the microphone and the second for the system's
    // audio: {false, true} must give a notice that names the system's audio only.
    struct Case {
        const char* language;
        const char* action;
        Sources sources;
        QString detail;
    };
    const QString longTask = u"Quillmarsh will run this task on your computer. It may take several minutes."_qs;
    // The sources matter for "start" alone. "stop" and "transcript" are also given {true, true},
    // yet they must show the ordinary long task notice, because no capture begins.
    const std::vector<Case> cases{
        {"en", "start", {true, true},
         u"Quillmarsh will start Listen Mode: the microphone and the system's audio will be captured and transcribed "
         u"on your computer until you stop it."_qs},
        {"en", "start", {false, true},
         u"Quillmarsh will start Listen Mode: the system's audio will be captured and transcribed on your computer "
         u"until you stop it."_qs},
        {"en", "start", {true, false},
         u"Quillmarsh will start Listen Mode: the microphone will be captured and transcribed on your computer until "
         u"you stop it."_qs},
        {"ru", "start", {true, true},
         u"Quillmarsh включит режим прослушивания: звук микрофона и системы будет записываться и расшифровываться на "
         u"вашем компьютере, пока вы его не остановите."_qs},
        {"es", "start", {true, true},
         u"Quillmarsh activará el modo de escucha: se capturarán el micrófono y el audio del sistema, y se "
         u"transcribirán en tu ordenador hasta que lo detengas."_qs},
        {"en", "stop", {true, true}, longTask},
        {"en", "transcript", {true, true}, longTask},
    };
    for (const Case& c : cases) {
        language(c.language);
        AssistantToolProposal proposal = agentAction("listen_control", AssistantToolRisk::longCompute, std::nullopt);
        // The action argument is what tells the rows apart; tool, risk and missing target are the
        // same in all of them.
        proposal.agentCall->args = {{u"action"_qs, QString::fromLatin1(c.action)}};
        const AssistantApprovalCardText card = AssistantApprovalCardText::of(proposal, false, c.sources);
        EXPECT_EQ(card.detail, c.detail) << c.language << " " << c.action;
        // Wrapping one side in string_view compares the characters; two plain char pointers would
        // compare addresses. The title is checked for the English rows only, and it is the same
        // for start, stop and transcript.
        if (c.language == std::string_view("en"))
            EXPECT_EQ(card.title, u"Allow Listen Mode?"_qs);
    }
    // The last row already ran in English, but writing it here keeps later tests independent of
    // the order of the table.
    language("en");
}

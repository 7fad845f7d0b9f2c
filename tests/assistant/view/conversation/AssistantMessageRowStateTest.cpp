// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/view/conversation/AssistantMessageRowState.h"

#include <gtest/gtest.h>

using namespace qm;
using Row = AssistantMessageRowState;

namespace {

// Puts the same text into message.text and displayText. A case where the stored and shown texts
// differ has to change one of them afterwards, as the tool case does.
Row::Inputs inputs(AssistantMessageRole role, AssistantMessageStatus status, QString text)
{
    Row::Inputs in;
    in.message.role = role;
    in.message.status = status;
    in.message.text = text;
    in.displayText = text;
    return in;
}

std::vector<AssistantRAGCitation> fiveCitations()
{
    // The five citations are default-constructed. The cases vary only the validation version, so
    // what a citation holds plays no part here.
    return std::vector<AssistantRAGCitation>(5);
}

// The pieces as one word each, in the row's order, for readable expectations.
QString pieces(const Row& row)
{
    // Pieces are appended in a fixed order and the expected strings rely on it: moving a block
    // here would change expectations such as "body citations actions menu".
    QStringList shown;
    if (row.showsReasoning)
        shown << u"reasoning"_qs;
    // Body::none adds no word, so a message without a body simply starts with its next piece, as
    // in "status menu".
    switch (row.body) {
    case Row::Body::none:
        break;
    case Row::Body::styledText:
        shown << u"body"_qs;
        break;
    case Row::Body::researchResult:
        shown << u"resultCard"_qs;
        break;
    case Row::Body::researchAnswer:
        shown << u"answerCard"_qs;
        break;
    }
    // progress holds one value, so at most one of the two progress words can appear in a row.
    if (row.progress == Row::Progress::research)
        shown << u"researchProgress"_qs;
    if (row.progress == Row::Progress::thinking)
        shown << u"thinking"_qs;
    if (row.showsCitations)
        shown << u"citations"_qs;
    if (row.showsAttachments)
        shown << u"attachments"_qs;
    if (row.showsStatusLine)
        shown << u"status"_qs;
    if (row.showsActionBar)
        shown << u"actions"_qs;
    if (row.showsSavedResearchLink)
        shown << u"researchLink"_qs;
    if (row.showsActionsMenu)
        shown << u"menu"_qs;
    return shown.join(u' ');
}

} // namespace

TEST(AssistantMessageRowState, EachKindOfMessageShowsItsPieces)
{
    using Role = AssistantMessageRole;
    using Status = AssistantMessageStatus;
    // Inputs is held by value, so a builder variable can be pushed, changed and pushed again
    // without touching the earlier case.
    struct Case {
        const char* name;
        Row::Inputs in;
        const char* expected;
    };
    std::vector<Case> cases;

    Row::Inputs user = inputs(Role::user, Status::complete, u"Hi"_qs);
    user.message.attachmentIDs = {QUuid::createUuid()};
    // The user message carries checked citations and a dossier ID too, yet only body, attachments
    // and menu are expected. The role has to hold those pieces back, not missing data.
    user.message.citationValidationVersion = 3;
    user.message.citations = fiveCitations();
    user.message.researchDossierID = QUuid::createUuid();
    cases.push_back({"user message", user, "body attachments menu"});

    Row::Inputs waiting = inputs(Role::assistant, Status::generating, QString());
    // With no text yet, the row has reasoning and the thinking line but no body. The next case has
    // "Par" as text, and there the body replaces the thinking line.
    waiting.message.reasoning = u"hmm"_qs;
    cases.push_back({"nothing written yet", waiting, "reasoning thinking"});
    cases.push_back({"text arriving", inputs(Role::assistant, Status::generating, u"Par"_qs), "body"});

    // The spaces and the newline around the text are deliberate: the text must count as a repeat
    // of researchProgress despite them, so the body is dropped and the line is not shown twice.
    Row::Inputs research = inputs(Role::assistant, Status::generating, u" Reviewing 3 of 9 \n"_qs);
    research.researchProgress = u"Reviewing 3 of 9"_qs;
    cases.push_back({"research repeating its progress", research, "researchProgress"});
    // Both texts change together while researchProgress stays as it was. They now differ, so the
    // body appears above the progress line.
    research.message.text = research.displayText = u"Found two passages"_qs;
    cases.push_back({"research with its own text", research, "body researchProgress"});

    Row::Inputs complete = inputs(Role::assistant, Status::complete, u"Paris"_qs);
    complete.message.citations = fiveCitations();
    // The same five citations are tried with version 2 and then 3. Only the second shows them, so
    // having citations is not enough.
    complete.message.citationValidationVersion = 2;
    cases.push_back({"unchecked citations", complete, "body actions menu"});
    complete.message.citationValidationVersion = 3;
    cases.push_back({"checked citations", complete, "body citations actions menu"});

    // Interrupted text keeps its body and gets the action bar. The empty one has neither, but
    // still shows the status line and the menu.
    cases.push_back({"interrupted with text", inputs(Role::assistant, Status::interrupted, u"Par"_qs),
                     "body status actions menu"});
    cases.push_back({"interrupted empty", inputs(Role::assistant, Status::interrupted, QString()), "status menu"});

    Row::Inputs failedResearch = inputs(Role::assistant, Status::failed, u"partial"_qs);
    // The error message is what separates this case from the next failed one: with it the row has
    // a status line and no action bar, without it the row has an action bar and no status line.
    // The dossier ID accounts for the answer card and the research link.
    failedResearch.message.errorMessage = u"boom"_qs;
    failedResearch.message.researchDossierID = QUuid::createUuid();
    cases.push_back({"failed research", failedResearch, "answerCard status researchLink menu"});
    Row::Inputs failed = inputs(Role::assistant, Status::failed, u"partial"_qs);
    cases.push_back({"failed without a message", failed, "body actions menu"});

    Row::Inputs collected = inputs(Role::assistant, Status::complete, u"Research complete"_qs);
    AssistantResearchRequest collect;
    collect.kind = AssistantResearchRequest::Kind::collect;
    // The result card is expected for a collect request without later analysis whose saved
    // research is completed. Below, flipping this one flag turns the same message into an answer
    // card.
    collect.analyzeAfterCollect = false;
    collected.message.researchRequest = collect;
    collected.message.researchDossierID = QUuid::createUuid();
    // The optional must hold a dossier before its status is set through the arrow, because
    // reaching into an empty optional is undefined behaviour.
    collected.savedResearch = ResearchDossier{};
    collected.savedResearch->status = ResearchRunStatus::completed;
    cases.push_back({"collected and done", collected, "resultCard actions researchLink menu"});
    collected.message.researchRequest->analyzeAfterCollect = true;
    cases.push_back({"collected, then analysed", collected, "answerCard actions researchLink menu"});

    Row::Inputs tool = inputs(Role::tool, Status::complete, u"notice"_qs);
    tool.displayText = u"**Library**\nCompleted locally."_qs;
    cases.push_back({"tool message", tool, "body actions menu"});

    // EXPECT_EQ lets the loop go on after a mismatch, and the case name in the output tells which
    // row failed.
    for (const Case& c : cases)
        EXPECT_EQ(pieces(Row::of(c.in)), QString::fromLatin1(c.expected)) << c.name;
}

TEST(AssistantMessageRowState, TheWaitingLineFollowsTheModelsDownload)
{
    // With the first argument false, the fraction 0.5 must leave no trace in the text.
    EXPECT_EQ(Row::thinkingText(false, 0.5), u"Thinking locally…"_qs);
    EXPECT_EQ(Row::thinkingText(true, std::nullopt), u"Downloading the language model…"_qs);
    // The percentage is cut, not rounded: 0.426 gives 42.6 and shows 42%, and 0.999 shows 99%.
    // Rounding would announce 100% before the download has ended.
    EXPECT_EQ(Row::thinkingText(true, 0.426), u"Downloading the language model… 42%"_qs);
    EXPECT_EQ(Row::thinkingText(true, 0.999), u"Downloading the language model… 99%"_qs);
    EXPECT_EQ(Row::thinkingText(true, 1.0), u"Downloading the language model… 100%"_qs);
}

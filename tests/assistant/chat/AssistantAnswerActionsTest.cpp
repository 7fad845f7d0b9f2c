// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantStoreResearchFixture.h"

#include "assistant/tools/AnswerSaveDialog.h"
#include "llm/query/LLMQuery.h"
#include "support/fakes/FakeSpeechSynthesizerControl.h"

namespace qm::test {
namespace {

// A save dialog the test answers with a path, or with nothing for a cancel.
class ChosenPathDialog final : public AnswerSaveDialog {
public:
    // Left empty, it stands for a person who cancels the dialog.
    std::optional<QString> path;
    int asked = 0;
    Request last;
    void ask(const Request& request, Answer answer) override
    {
        ++asked;
        last = request;
        // The answer is given inside the call, so an export needs no event loop to get past the
        // dialog.
        answer(path);
    }
};

// A file that cannot be opened reads as empty, so a test that compares two exports first checks
// that one of them has content.
QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Adds a recording voice, a scripted save dialog and one saved piece of research to the chat
// fixture, so that reading aloud, copying and exporting can be checked by their results.
class AssistantStoreActionsTest : public AssistantStoreResearchFixture {
protected:
    std::shared_ptr<FakeSpeechSynthesizerControl> voice = std::make_shared<FakeSpeechSynthesizerControl>();
    std::shared_ptr<ChosenPathDialog> dialog = std::make_shared<ChosenPathDialog>();
    QTemporaryDir exports;
    ResearchDossier dossier;
    QString marker;

    void SetUp() override
    {
        // The base fixture comes first, because the research and the chat used below are set up
        // there.
        AssistantStoreResearchFixture::SetUp();
        dossier = savedResearch({notes});
        // An evidence marker is the evidence's UUID in upper case without braces, between "[E:"
        // and "]". It is built from the saved dossier, so it refers to evidence that exists.
        marker = QStringLiteral("[E:") + dossier.evidence.front().id.toString(QUuid::WithoutBraces).toUpper() +
                 QStringLiteral("]");
        chat->answerActions().setReadAloud(voice);
        chat->answerActions().setAnswerSaveDialog(dialog);
        loadChats();
    }
    // An answer stored in the selected chat and shown once the chat is opened again.
    QUuid storeAnswer(const QString& text, std::optional<QUuid> dossierID,
                      AssistantMessageRole role = AssistantMessageRole::assistant)
    {
        AssistantMessage message;
        message.conversationID = selected().id;
        message.role = role;
        message.text = text;
        message.createdAt = chatClock;
        message.researchDossierID = dossierID;
        // The message goes straight into the store, behind the back of the open chat, so the chat
        // has to be opened again before the actions can find it by its id.
        const QUuid id = chats->appendMessage(message).id;
        reopen();
        return id;
    }
    QString exportedText(const QUuid& id)
    {
        // The number of dialogs so far goes into the name, so repeated exports in one test land in
        // "answer-0.md", "answer-1.md" and so on, and no export can be mistaken for an earlier
        // one.
        dialog->path = exports.filePath(QStringLiteral("answer-%1.md").arg(dialog->asked));
        await([&](auto done) { chat->answerActions().exportAnswer(id, done); });
        return QString::fromUtf8(bytesOf(*dialog->path));
    }
};

TEST_F(AssistantStoreActionsTest, EachActionShowsAResearchAnswerWithNumberedReferencesAsItsUseAsks)
{
    const QUuid research = storeAnswer(QStringLiteral("Rivers bend (see ") + marker + QStringLiteral(")."), dossier.id);
    const QUuid plain = storeAnswer(QStringLiteral("A *plain* answer [x]."), std::nullopt);
    // The marker is a real one, but the dossier id is random, so no saved research can resolve it.
    const QUuid unknown = storeAnswer(QStringLiteral("Lost evidence ") + marker + QStringLiteral("."), QUuid::createUuid());

    chat->answerActions().readAnswerAloud(research);
    chat->answerActions().readAnswerAloud(plain);
    EXPECT_EQ(voice->calls(), (QStringList{QStringLiteral("readAloud.speak(Rivers bend (see [1]).|)"),
                                           QStringLiteral("readAloud.speak(A *plain* answer [x].|)")}));
    const QString copied = chat->answerActions().copyText(research);
    // A copied research answer has its marker numbered and is followed by a blank line and further
    // text. The size check below makes sure that something does follow.
    EXPECT_TRUE(copied.startsWith(QStringLiteral("Rivers bend (see [1]).\n\n"))) << copied.toStdString();
    EXPECT_GT(copied.size(), QStringLiteral("Rivers bend (see [1]).\n\n").size());
    // A plain answer is never rewritten, not even escaped for the export.
    EXPECT_EQ(chat->answerActions().copyText(plain), QStringLiteral("A *plain* answer [x]."));
    EXPECT_EQ(exportedText(plain), QStringLiteral("A *plain* answer [x]."));
    EXPECT_EQ(dialog->last.proposedName, QStringLiteral("Quillmarsh answer.md"));
    // Evidence no saved research holds is dropped, not shown raw.
    EXPECT_FALSE(chat->answerActions().copyText(unknown).contains(QStringLiteral("[E:")));
    const QString exported = exportedText(research);
    // The export is Markdown, so punctuation in a research answer is escaped: "(see [1])." is
    // written as "\(see \[1\]\)\.". The copy above has the same sentence without the backslashes.
    EXPECT_TRUE(exported.startsWith(QStringLiteral("Rivers bend \\(see \\[1\\]\\)\\.\n\n"))) << exported.toStdString();
}

// An answer's checked citation markers are numbered like its chips in the
// export and leave no trace in the copy or in speech; unchecked ones never
// show as numbers, and nothing raw reaches any of the three.
TEST_F(AssistantStoreActionsTest, CitationMarkersAreNumberedInTheExportAndGoneFromCopyAndSpeech)
{
    // The text has two markers but the message lists a citation for c1 alone, so c2 is a marker
    // without a source. The version says which check the citations passed.
    const auto answerCiting = [this](std::optional<qint64> version) {
        AssistantMessage message;
        message.conversationID = selected().id;
        message.role = AssistantMessageRole::assistant;
        message.text = QStringLiteral("Rivers bend [QM-CIT:c1] often [QM-CIT:c2].");
        AssistantRAGCitation cited;
        cited.id = QStringLiteral("c1");
        message.citations = std::vector{cited};
        message.citationValidationVersion = version;
        const QUuid id = chats->appendMessage(message).id;
        reopen();
        return id;
    };
    const QUuid checked = answerCiting(LLMQuery::citationValidationVersion);
    const QUuid unchecked = answerCiting(2);

    // The space before a removed marker goes with it, or the text would read "bend  often ." with
    // gaps.
    EXPECT_EQ(chat->answerActions().copyText(checked), QStringLiteral("Rivers bend often."));
    // c1 is the first citation and becomes [1]. c2 is dropped even from the checked answer,
    // because no citation backs it.
    EXPECT_EQ(exportedText(checked), QStringLiteral("Rivers bend [1] often."));
    // An outdated validation version makes the citation for c1 count for nothing, so the export
    // has no numbers at all.
    EXPECT_EQ(exportedText(unchecked), QStringLiteral("Rivers bend often."));
    chat->answerActions().readAnswerAloud(checked);
    EXPECT_EQ(voice->calls(), QStringList{QStringLiteral("readAloud.speak(Rivers bend often.|)")});
}

TEST_F(AssistantStoreActionsTest, TheApprovedExportWritesTheSameBytesAsTheDirectOne)
{
    const QUuid research = storeAnswer(QStringLiteral("Rivers bend ") + marker + QStringLiteral(" *often*."), dossier.id);
    // The direct export is the yardstick. It must not be empty, or two failed exports would
    // compare as equal.
    const QString direct = exportedText(research);
    ASSERT_FALSE(direct.isEmpty());

    AssistantToolProposal proposal;
    proposal.kind = AssistantToolKind::exportAnswer;
    proposal.messageID = research;
    proposal.title = QStringLiteral("Export the answer?");
    // The approved export gets a file of its own, so the comparison cannot read back what the
    // direct one wrote.
    dialog->path = exports.filePath(QStringLiteral("approved.md"));
    OneShot<bool> exporting = chat->requestAgentApproval(proposal);
    chat->approvals().approvePendingApproval();
    EXPECT_FALSE(chat->approvals().pendingApproval());
    // The file can be read right after the approval, because the dialog answers at once and the
    // approval carries out the export.
    EXPECT_EQ(bytesOf(*dialog->path), direct.toUtf8());
    // The first approval is closed before the second proposal is made on the same chat.
    chat->approvals().cancelAgentApproval();

    proposal.kind = AssistantToolKind::readAnswerAloud;
    OneShot<bool> reading = chat->requestAgentApproval(proposal);
    chat->approvals().approvePendingApproval();
    // The approved reading says what a direct one would: the evidence marker is a number, and the
    // asterisks are left as they are because speech gets no Markdown escaping.
    EXPECT_EQ(voice->calls(), QStringList{QStringLiteral("readAloud.speak(Rivers bend [1] *often*.|)")});
    chat->approvals().cancelAgentApproval();
}

TEST_F(AssistantStoreActionsTest, NothingIsExportedOrReadForAQuestionAnEmptyAnswerOrACancel)
{
    const QUuid question = storeAnswer(QStringLiteral("Where do rivers bend?"), std::nullopt, AssistantMessageRole::user);
    // This answer has a dossier but no text. The research behind it is not enough to make it
    // exportable.
    const QUuid empty = storeAnswer(QString(), dossier.id);
    const QUuid answer = storeAnswer(QStringLiteral("Everywhere."), std::nullopt);
    chat->answerActions().readAnswerAloud(question);
    EXPECT_TRUE(voice->calls().isEmpty());
    // A refused export still calls done, so the wait ends. A caller that waits for the end of an
    // export depends on this.
    await([&](auto done) { chat->answerActions().exportAnswer(question, done); });
    await([&](auto done) { chat->answerActions().exportAnswer(empty, done); });
    // Both refusals come before the dialog, so nobody is asked for a place to save something that
    // will not be written.
    EXPECT_EQ(dialog->asked, 0);

    dialog->path.reset();
    await([&](auto done) { chat->answerActions().exportAnswer(answer, done); });
    EXPECT_EQ(dialog->asked, 1);
    // A cancel is a choice and not a failure, so it leaves no error message.
    EXPECT_FALSE(chat->errorMessage());

    // A place that cannot be written says why.
    dialog->path = exports.filePath(QStringLiteral("missing-folder/answer.md"));
    // The folder in the path does not exist, so the file cannot be opened for writing. Unlike the
    // cancel, this sets an error message, and done is called all the same.
    await([&](auto done) { chat->answerActions().exportAnswer(answer, done); });
    EXPECT_TRUE(chat->errorMessage());
}

} // namespace
} // namespace qm::test

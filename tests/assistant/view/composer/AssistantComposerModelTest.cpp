// SPDX-License-Identifier: GPL-3.0-or-later
#include "ComposerFixture.h"

#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"

#include <QSignalSpy>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qm::test {
namespace {

using ComposerModelTest = ComposerFixture;

// Ids are taken in row order, so comparing the lists also checks the order in which commands are
// offered.
QStringList commandIDs(const QVariantList& rows)
{
    QStringList ids;
    for (const QVariant& row : rows)
        ids << row.toMap().value(QStringLiteral("id")).toString();
    return ids;
}

// The table walks the conditions for the list: the slash must be the first character, a space
// after the command closes the list, and letter case is ignored. "/TR" thus gives the same two ids
// as "/tr", while " /tr" gives none.
TEST_F(ComposerModelTest, TheQuickCommandListFollowsTheDraftAndAChoiceReplacesIt)
{
    const struct {
        const char* draft;
        bool shows;
        QStringList ids;
    } cases[] = {
        {"/tr", true, {u"transcribe"_qs, u"translate"_qs}},
        {"/TR", true, {u"transcribe"_qs, u"translate"_qs}},
        {"/research", true, {u"research"_qs}},
        {"/tr ", false, {}},
        {" /tr", false, {}},
        {"hello", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.draft);
        composer->setDraft(QString::fromUtf8(c.draft));
        // The flag and the rows are checked together, because a hidden list must also be an empty
        // one.
        EXPECT_EQ(composer->showsSlashCommandList(), c.shows);
        EXPECT_EQ(commandIDs(composer->slashCommands()), c.ids);
    }
    composer->setDraft(u"/"_qs);
    // A bare slash narrows nothing, so all ten commands are offered.
    EXPECT_EQ(composer->slashCommands().size(), 10);

    composer->setDraft(u"/re"_qs);
    // The choice replaces the whole draft, the typed "/re" included. The new text no longer starts
    // with a slash, which is why the list closes with it.
    EXPECT_TRUE(composer->chooseSlashCommand(u"read"_qs));
    EXPECT_EQ(store->draft(), u"Read aloud: "_qs);
    EXPECT_FALSE(composer->showsSlashCommandList());
    // An unknown id returns false and leaves the draft as it was.
    EXPECT_FALSE(composer->chooseSlashCommand(u"nothing"_qs));
    EXPECT_EQ(store->draft(), u"Read aloud: "_qs);
}

// Whether sending is offered depends on the text alone, and white space doesn't count as text. An
// answer in progress is handled one step later, by the store.
TEST_F(ComposerModelTest, SendNeedsTextAndNoAnswerInProgress)
{
    const struct {
        const char* draft;
        bool canSend;
    } drafts[] = {{"", false}, {"  \n\t ", false}, {"hi", true}, {"  hi  ", true}};
    for (const auto& d : drafts) {
        SCOPED_TRACE(d.draft);
        composer->setDraft(QString::fromUtf8(d.draft));
        EXPECT_EQ(composer->canSend(), d.canSend);
    }
    // Generating disables nothing here: the store's own refusal keeps the draft.
    store->answerProgress().setGenerating(true);
    composer->setDraft(u"Next question"_qs);
    EXPECT_TRUE(composer->canSend());
    composer->send();
    // The refused text must survive, or the user would lose a question typed while an answer is
    // written. The empty message list shows that nothing was sent.
    EXPECT_EQ(store->draft(), u"Next question"_qs);
    EXPECT_TRUE(store->messages().empty());
    // The flag was raised by hand with no answer run behind it, so nothing else would lower it.
    store->answerProgress().setGenerating(false);
}

TEST_F(ComposerModelTest, SendHandsTheTrimmedDraftToTheStoreAndStopEndsTheAnswer)
{
    // This run keeps the answer open until it is stopped. A run that ended by itself could be over
    // before the test sees it generating.
    store->setAnswerRun(answerUntilStopped());
    composer->setDraft(u"  What grows in a marsh?\n"_qs);
    composer->send();
    // Both conditions are awaited together, since the flag and the first message need not appear
    // in the same turn of the event loop.
    ASSERT_TRUE(QM_PUMP_UNTIL(composer->isGenerating() && !store->messages().empty()));
    EXPECT_EQ(store->draft(), QString());
    ASSERT_FALSE(store->messages().empty());
    // The front message is the question, without its outer blanks and newline. The back one, read
    // after the stop, is the answer.
    EXPECT_EQ(store->messages().front().text, u"What grows in a marsh?"_qs);
    composer->stop();
    ASSERT_TRUE(QM_PUMP_UNTIL(!composer->isGenerating()));
    // A stopped answer stays in the chat and is marked as interrupted.
    EXPECT_EQ(store->messages().back().status, AssistantMessageStatus::interrupted);
}

// Three texts and flags derive from the pending ids. An image makes files pending but no research
// context; one document among them is enough to make it. An id without an attachment in the chat
// counts as nothing pending.
TEST_F(ComposerModelTest, PlaceholderHintAndResearchContextFollowThePendingAttachments)
{
    const QUuid document = storeAttachment(u"notes.txt"_qs, AssistantAttachmentKind::document);
    const QUuid scan = storeAttachment(u"scan.png"_qs, AssistantAttachmentKind::imageOCR, true);
    const struct {
        const char* name;
        std::vector<QUuid> pending;
        bool hasPending;
        bool researchContext;
        QString placeholder;
    } cases[] = {
        {"nothing pending", {}, false, false, u"Ask anything or paste text…"_qs},
        {"only an image", {scan}, true, false, u"Ask about the attached files…"_qs},
        {"a document", {scan, document}, true, true, u"Ask anything about these sources…"_qs},
        {"an id the chat no longer holds", {QUuid::createUuid()}, false, false, u"Ask anything or paste text…"_qs},
    };
    pend({});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row replaces the whole pending list, so no state carries over from the row before.
        store->setPendingAttachmentIDs(c.pending);
        EXPECT_EQ(composer->hasPendingAttachments(), c.hasPending);
        EXPECT_EQ(composer->hasResearchContext(), c.researchContext);
        EXPECT_EQ(composer->placeholder(), c.placeholder);
    }

    store->setPendingAttachmentIDs({scan, document});
    const QVariantList cards = composer->pendingAttachments();
    ASSERT_EQ(cards.size(), 2);
    // Cards follow the pending order and not the order of storing: the scan was stored second but
    // is pending first, so it comes first here.
    const QVariantMap first = cards[0].toMap();
    EXPECT_EQ(first.value(u"id"_qs).toString(), text(scan));
    EXPECT_EQ(first.value(u"displayName"_qs).toString(), u"scan.png"_qs);
    EXPECT_EQ(first.value(u"kind"_qs).toString(), u"imageOCR"_qs);
    // This follows the `true` passed when the scan was stored; the document was stored without it.
    EXPECT_TRUE(first.value(u"hasImage"_qs).toBool());
    EXPECT_EQ(cards[1].toMap().value(u"kind"_qs).toString(), u"document"_qs);
    EXPECT_FALSE(cards[1].toMap().value(u"hasImage"_qs).toBool());
}

// The language lives in the process-wide defaults, outside the fixture, and the model is expected
// to follow a change while it exists.
TEST_F(ComposerModelTest, TextsFollowTheInterfaceLanguage)
{
    QSignalSpy changed(composer.get(), &AssistantComposerModel::changed);
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"ru"_qs);
    // No event loop runs between the setting and this line, so the signal has to be emitted during
    // the change itself.
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_EQ(composer->placeholder(), u"Спросите что угодно или вставьте текст…"_qs);
    EXPECT_EQ(actions->capabilityLine(u"document"_qs, false), u"Локально извлечённый текст"_qs);
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"es"_qs);
    EXPECT_EQ(composer->placeholder(), u"Pregunta lo que quieras o pega un texto…"_qs);
    // English goes back at the end because later tests in the same process compare English texts.
    // The checks above are EXPECTs, which don't return early, so this line is reached even when
    // one fails.
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs);
}

// The line depends on three inputs: the kind, whether the image file is there, and the model that
// the stored id leads to. A vision model without the file still gives the text-only line, and a
// retired id is judged by its successor's abilities.
TEST_F(ComposerModelTest, TheCapabilityLineSaysWhetherTheChosenModelSeesTheImage)
{
    const QString sees = u"Image · the current local AI sees it"_qs;
    const QString textOnly = u"OCR text only — the current local AI has no vision"_qs;
    const struct {
        const char* name;
        const char* model; // stored "llm.builtinModel"; empty: the default
        const char* kind;
        bool hasImage;
        QString line;
    } cases[] = {
        {"a document", "qwen3.8-27b-4bit", "document", false, u"Local extracted text"_qs},
        {"an image with its file and a vision model", "qwen3.8-27b-4bit", "imageOCR", true, sees},
        {"an image without its file", "qwen3.8-27b-4bit", "imageOCR", false, textOnly},
        {"an image and the default model", "", "imageOCR", true, textOnly},
        {"a retired id read as its successor", "qwen3.6-27b", "imageOCR", true, sees},
        {"a retired id whose successor has no vision", "qwen3.5-9b-4bit", "imageOCR", true, textOnly},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty name removes the key, which is different from storing an empty string: the
        // model then falls back to the default. Leaving the key alone would keep the previous
        // row's model.
        if (*c.model)
            defaults.setString(SettingsKeys::builtinLLMModelRaw.name(), QString::fromUtf8(c.model));
        else
            defaults.remove(SettingsKeys::builtinLLMModelRaw.name());
        EXPECT_EQ(actions->capabilityLine(QString::fromUtf8(c.kind), c.hasImage), c.line);
    }
}

// QML can't see that the result of `capabilityLine` depends on a setting. The revision is a value
// that rises when the texts may differ, so views have something to watch.
TEST_F(ComposerModelTest, AChangedModelRedrawsTheCapabilityLines)
{
    QSignalSpy changed(actions.get(), &AssistantAttachmentActions::changed);
    const int before = actions->textsRevision();
    defaults.setString(SettingsKeys::builtinLLMModelRaw.name(), u"qwen3.8-27b-4bit"_qs);
    // Unlike the language change above, this one is allowed to arrive through the event loop.
    ASSERT_TRUE(QM_PUMP_UNTIL(actions->textsRevision() > before));
    EXPECT_FALSE(changed.isEmpty());
}

TEST_F(ComposerModelTest, UnpendTakesEveryOccurrenceOffTheNextMessageOnly)
{
    const QUuid one = storeAttachment(u"one.txt"_qs, AssistantAttachmentKind::document);
    const QUuid two = storeAttachment(u"two.txt"_qs, AssistantAttachmentKind::document);
    // The first id is listed twice, so removing a single match would leave {two, one} and not
    // {two}.
    pend({one, two, one});
    actions->unpend(text(one));
    EXPECT_EQ(store->pendingAttachmentIDs(), std::vector<QUuid>{two});
    actions->unpend(text(one)); // a second removal finds nothing
    EXPECT_EQ(store->pendingAttachmentIDs(), std::vector<QUuid>{two});
    // Taking a file off the next message leaves the attachment itself in the chat.
    EXPECT_EQ(store->attachments().count(one), 1u);

    // Taking a file off works while an answer is being written.
    store->answerProgress().setGenerating(true);
    actions->unpend(text(two));
    EXPECT_TRUE(store->pendingAttachmentIDs().empty());
    store->answerProgress().setGenerating(false);
}

// Both actions only propose a job and leave it waiting for approval. The language word in the
// proposal is a fixed English one, so it must not change with the interface language.
TEST_F(ComposerModelTest, TranslateProposesTheEnglishWordAndSummarizeItsOwnJob)
{
    const QUuid notes = storeAttachment(u"notes.txt"_qs, AssistantAttachmentKind::document);
    pend({notes});
    // Spanish is set just around the call, to show that the argument still reads "Russian".
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"es"_qs);
    actions->translate(text(notes), u"Russian"_qs);
    // The language goes back before the first ASSERT. A failing ASSERT leaves the test at once and
    // would leave Spanish on for the tests after it.
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs);
    ASSERT_TRUE(store->approvals().pendingApproval());
    EXPECT_EQ(store->approvals().pendingApproval()->kind, AssistantToolKind::translateAttachment);
    EXPECT_EQ(store->approvals().pendingApproval()->attachmentID, notes);
    EXPECT_EQ(store->approvals().pendingApproval()->argument, u"Russian"_qs);

    // A word that is not one of the three is refused.
    store->approvals().declinePendingApproval();
    actions->translate(text(notes), u"Русский"_qs);
    EXPECT_FALSE(store->approvals().pendingApproval());

    actions->summarize(text(notes));
    ASSERT_TRUE(store->approvals().pendingApproval());
    // Summarizing has a tool kind of its own and doesn't pass as a translation.
    EXPECT_EQ(store->approvals().pendingApproval()->kind, AssistantToolKind::summarizeAttachment);
}

// Asking for a deletion only reports the attachment's id, which the fixture collects in
// `deletionRequests`. While an answer is written the request is dropped.
TEST_F(ComposerModelTest, DeleteNamesTheTargetOnlyWhileTheChatIsReady)
{
    const QUuid notes = storeAttachment(u"notes.txt"_qs, AssistantAttachmentKind::document);
    pend({notes});
    store->answerProgress().setGenerating(true);
    EXPECT_FALSE(actions->isReadyForInput());
    actions->requestDelete(text(notes));
    EXPECT_TRUE(deletionRequests.empty());
    store->answerProgress().setGenerating(false);
    actions->requestDelete(text(notes));
    // Exactly one entry shows that the earlier request was not kept back and delivered once the
    // answer ended.
    EXPECT_EQ(deletionRequests, std::vector<QString>{text(notes)});
    // Nothing is deleted by the request itself.
    EXPECT_EQ(store->attachments().count(notes), 1u);
}

} // namespace
} // namespace qm::test

// SPDX-License-Identifier: GPL-3.0-or-later
// From the composer to the answer task: the guards, the wait for the model
// inventory and its limit, the download consent, research turns and retries.
#include "SendPipelineFixture.h"

#include "resources/LocalResourceCoordinatorError.h"

namespace qm::test {
namespace {

using Phase = AdaptiveSetupControl::Phase;

class AssistantStoreSubmit : public SendPipelineFixture {};

TEST_F(AssistantStoreSubmit, AnEmptyDraftOrABusyStoreSendsNothingAndKeepsTheComposer)
{
    load();
    // Whitespace alone counts as empty, and the refused draft is left exactly as typed, not
    // trimmed.
    type(u" \n\t "_qs);
    store->submitDraft();
    EXPECT_FALSE(store->isGenerating());
    EXPECT_EQ(store->draft(), u" \n\t "_qs);

    const QUuid attachment = QUuid::createUuid();
    type(u"Hello"_qs, {attachment});
    // The two busy states are tried one at a time: generating is cleared before the conversation
    // change is set, so each has to stop the submit by itself.
    store->answerProgress().setGenerating(true);
    store->submitDraft();
    store->answerProgress().setGenerating(false);
    store->setChangingConversation(true);
    store->submitDraft();
    store->setChangingConversation(false);
    EXPECT_TRUE(store->messages().empty());
    EXPECT_EQ(store->draft(), u"Hello"_qs);
    EXPECT_EQ(store->pendingAttachmentIDs(), std::vector<QUuid>{attachment});
    // The guards come before the model lookup, so none of the three refused submits asks whether a
    // model is installed.
    EXPECT_EQ(languageModel->installChecks.load(), 0);
}

TEST_F(AssistantStoreSubmit, AReadyModelAnswersAndEmptiesTheComposerButKeepsAttachmentsAddedMeanwhile)
{
    load();
    const QUuid sent = QUuid::createUuid();
    const QUuid later = QUuid::createUuid();
    type(u"  What is new?  "_qs, {sent});
    store->submitDraft();
    // Attached while the installation check runs: stays for the next turn.
    store->setPendingAttachmentIDs({sent, later});
    ASSERT_TRUE(QM_PUMP_UNTIL(answered()));
    const auto stored = repository->loadMessages(*store->selectedConversationID());
    ASSERT_EQ(stored.size(), 2u);
    // The spaces around the draft are trimmed for the stored question.
    EXPECT_EQ(stored[0].text, u"What is new?"_qs);
    EXPECT_EQ(stored[0].attachmentIDs, std::vector<QUuid>{sent});
    EXPECT_EQ(stored[1].text, u"Answered."_qs);
    EXPECT_EQ(stored[1].modelLabel, u"gemma4-e2b-4bit"_qs);
    EXPECT_EQ(store->draft(), QString());
    // The composer drops the attachments that went out, not the whole list: {sent, later} less
    // {sent} leaves {later}.
    EXPECT_EQ(store->pendingAttachmentIDs(), std::vector<QUuid>{later});
    EXPECT_EQ(store->engineLabel(), u"Local AI"_qs);
}

TEST_F(AssistantStoreSubmit, AScanningSetupHoldsTheTurnUntilTheScanEnds)
{
    load();
    // Set before submitting, so the turn meets a scan that is already running.
    adaptive->published.phase = Phase::scanning;
    type(u"Hold me"_qs);
    store->submitDraft();
    EXPECT_TRUE(store->modelConsent().isWaitingForModelInventory());
    EXPECT_FALSE(store->isReadyForInput());
    EXPECT_EQ(store->draft(), u"Hold me"_qs);
    // A second turn while one waits is dropped, and nothing changes chats.
    store->submitDraft();
    EXPECT_FALSE(awaitBool(
        [this](auto done) { store->deletion().clearConversation(*store->selectedConversationID(), done); }));
    // News from the setup that still says scanning must not release the turn; a change of phase is
    // needed, not just a notification.
    adaptive->set(Phase::scanning, u"still looking"_qs);
    EXPECT_TRUE(store->modelConsent().isWaitingForModelInventory());
    EXPECT_EQ(adaptive->scans, 0); // a scan was already running

    // The end of the scan sends the held turn without another submit.
    adaptive->set(Phase::ready);
    ASSERT_TRUE(QM_PUMP_UNTIL(answered()));
    // One turn, not two: the second submit was dropped rather than queued behind the first.
    EXPECT_EQ(turns.load(), 1);
    EXPECT_EQ(store->draft(), QString());
}

TEST_F(AssistantStoreSubmit, AnUnverifiedIdleSetupIsRescannedOncePerTurn)
{
    load();
    // Idle with no verified inventory means that no scan is under way to wait for, so the store
    // has to ask for one itself.
    adaptive->published.phase = Phase::idle;
    adaptive->published.hasVerifiedInventory = false;
    type(u"Check first"_qs);
    store->submitDraft();
    EXPECT_EQ(adaptive->scans, 1);
    // The scan ends without verifying anything: the turn goes on regardless,
    // and no second scan is asked for.
    adaptive->published.hasVerifiedInventory = false;
    ASSERT_TRUE(adaptive->pendingScan);
    // The callback is taken out before it is called, so a second scan requested from inside it
    // would stay in pendingScan and not be wiped afterwards.
    std::exchange(adaptive->pendingScan, nullptr)();
    ASSERT_TRUE(QM_PUMP_UNTIL(answered()));
    EXPECT_EQ(adaptive->scans, 1);

    // A failed setup counts as settled: no wait, no scan.
    adaptive->published.phase = Phase::failed;
    type(u"Again"_qs);
    store->submitDraft();
    // The count of two keeps the first turn's answer from satisfying this wait.
    ASSERT_TRUE(QM_PUMP_UNTIL(answered() && turns.load() == 2));
    EXPECT_EQ(adaptive->scans, 1);
}

TEST_F(AssistantStoreSubmit, AScanThatNeverEndsLeadsToTheConsentCheckAfterSixtySeconds)
{
    load();
    // With no model installed, the end of the wait shows up as a download question instead of an
    // answer.
    languageModel->installedModels.clear();
    adaptive->published.phase = Phase::scanning;
    type(u"Are you there?"_qs);
    store->submitDraft();
    // The timer must be asleep on the test clock before the clock moves; time advanced earlier
    // would not count towards its sixty seconds.
    ASSERT_TRUE(waitClock.waitForSleepers(1));
    waitClock.advance(std::chrono::seconds(59));
    // The condition never holds, so this just runs the main thread for 50 ms of real time, enough
    // for a timeout that came too early to show itself.
    pumpUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_TRUE(store->modelConsent().isWaitingForModelInventory());
    EXPECT_FALSE(store->modelConsent().pendingModelDownload());

    // 59 + 1 reaches the limit of sixty seconds. The scan is still running, so the time alone
    // releases the turn to the consent check.
    waitClock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(QM_PUMP_UNTIL(store->modelConsent().pendingModelDownload().has_value()));
    EXPECT_FALSE(store->modelConsent().isWaitingForModelInventory());
    EXPECT_EQ(store->draft(), u"Are you there?"_qs);
}

TEST_F(AssistantStoreSubmit, StopDuringTheWaitCancelsItAndKeepsTheComposer)
{
    load();
    adaptive->published.phase = Phase::scanning;
    const QUuid attachment = QUuid::createUuid();
    type(u"Never mind"_qs, {attachment});
    store->submitDraft();
    ASSERT_TRUE(waitClock.waitForSleepers(1));
    // The checks that follow do not pump, so the wait has to be over when stopGeneration returns,
    // with its timer gone from the clock as well.
    store->stopGeneration();
    EXPECT_FALSE(store->modelConsent().isWaitingForModelInventory());
    EXPECT_TRUE(store->isReadyForInput());
    EXPECT_EQ(waitClock.sleepers(), 0);
    // Now both events that could have released the turn take place: the scan ends, and two minutes
    // pass against a limit of sixty seconds. Neither may send the stopped turn or ask about a
    // download.
    adaptive->set(Phase::ready);
    waitClock.advance(std::chrono::minutes(2));
    pumpUntil([] { return false; }, std::chrono::milliseconds(50));
    EXPECT_TRUE(store->messages().empty());
    EXPECT_EQ(store->draft(), u"Never mind"_qs);
    EXPECT_EQ(store->pendingAttachmentIDs(), std::vector<QUuid>{attachment});
    EXPECT_FALSE(store->modelConsent().pendingModelDownload());
}

TEST_F(AssistantStoreSubmit, AMissingModelAsksOnceForEachTurnAndDecliningKeepsTheComposer)
{
    load();
    languageModel->installedModels.clear();
    type(u"Summarise my week"_qs);
    store->submitDraft();
    ASSERT_TRUE(QM_PUMP_UNTIL(store->modelConsent().pendingModelDownload().has_value()));
    // A copy, because the next submit replaces the pending consent and its id is compared with
    // this one.
    const AssistantStore::BuiltInModelConsent first = *store->modelConsent().pendingModelDownload();
    EXPECT_EQ(first.sizeText, u"1.3 GB"_qs);
    EXPECT_EQ(first.modelLabel, BuiltinModels::displayName(BuiltinModel::gemma4E2B4Bit));
    // The store reports that it is not ready for input while the question shows, yet the submit
    // further down is still taken and asks anew.
    EXPECT_FALSE(store->isReadyForInput());
    const auto blocked = eventsNamed(u"feature.blocked"_qs);
    // One blocked event for this turn, with the feature and the reason as its tags and the middle
    // field empty.
    ASSERT_EQ(blocked.size(), 1);
    EXPECT_TRUE(std::get<1>(blocked[0]).isEmpty());
    EXPECT_EQ(std::get<2>(blocked[0]),
              (QMap<QString, QString>{{u"feature"_qs, u"ask"_qs}, {u"reason"_qs, u"model.missing"_qs}}));

    // Handed to send again while the question shows: a new consent.
    store->submitDraft();
    // Held by reference so that the pump sees the consent change. The test for a value comes first
    // because the optional may be empty while the new check runs.
    const auto& consent = store->modelConsent().pendingModelDownload();
    ASSERT_TRUE(QM_PUMP_UNTIL(consent && consent->id != first.id));

    store->modelConsent().declineModelDownload();
    EXPECT_FALSE(store->modelConsent().pendingModelDownload());
    EXPECT_EQ(store->errorMessage(),
              u"Nothing was downloaded. The assistant cannot answer until the selected local AI is installed — ask "
              u"again to start the download, or install it in Settings → Models & Quality."_qs);
    EXPECT_EQ(store->draft(), u"Summarise my week"_qs);
    EXPECT_TRUE(store->messages().empty());

    // With model names shown, the message names the model.
    SettingsKeys::showModelNames.write(UserDefaults::standard(), true);
    // No question is open any more, but declining still writes the message, this time under the
    // new setting.
    store->modelConsent().declineModelDownload();
    EXPECT_TRUE(store->errorMessage()->contains(BuiltinModels::displayName(BuiltinModel::gemma4E2B4Bit)));
}

TEST_F(AssistantStoreSubmit, AcceptingTheDownloadLoadsTheModelThroughTheUserStartedPreparationAndSends)
{
    load();
    languageModel->installedModels.clear();
    std::atomic<int> prepared = 0;
    // Stands in for the download. It counts the call and adds nothing to installedModels, so the
    // test itself never marks the model as installed.
    languageModel->prepare = [&](const QString& id) {
        EXPECT_EQ(id, u"gemma4-e2b-4bit"_qs);
        ++prepared;
    };
    type(u"Download and answer"_qs);
    store->submitDraft();
    ASSERT_TRUE(QM_PUMP_UNTIL(store->modelConsent().pendingModelDownload().has_value()));
    store->modelConsent().approveModelDownload();
    ASSERT_TRUE(QM_PUMP_UNTIL(answered()));
    // The approved turn prepares the model once and then goes on to answer, with no second submit.
    EXPECT_EQ(prepared.load(), 1);
    EXPECT_EQ(store->draft(), QString());
    EXPECT_TRUE(store->modelConsent().builtInDownloadApproved());

    // Approved once: later turns neither wait for the inventory nor ask again.
    adaptive->published.phase = Phase::scanning;
    type(u"And again"_qs);
    store->submitDraft();
    EXPECT_FALSE(store->modelConsent().isWaitingForModelInventory());
    ASSERT_TRUE(QM_PUMP_UNTIL(answered() && turns.load() == 2));
    EXPECT_FALSE(store->modelConsent().pendingModelDownload());
}

TEST_F(AssistantStoreSubmit, AModelWithoutAFileForThisPlatformIsNeverOfferedAndItsAnswerSaysSo)
{
    load();
    // The choice of model is read from the settings, so writing it before the submit is enough to
    // change what the turn uses.
    SettingsKeys::builtinLLMModelRaw.write(UserDefaults::standard(), u"qwen3.8-27b-4bit"_qs);
    type(u"Use the big one"_qs);
    store->submitDraft();
    // Two messages are the question and its failed answer: the turn is let through and fails with
    // a reason, since a download question could not help here.
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->isGenerating() && store->messages().size() == 2));
    EXPECT_FALSE(store->modelConsent().pendingModelDownload());
    EXPECT_TRUE(eventsNamed(u"feature.blocked"_qs).isEmpty());
    EXPECT_EQ(turns.load(), 0);
    EXPECT_EQ(store->messages().back().status, AssistantMessageStatus::failed);
    EXPECT_EQ(store->messages().back().errorMessage, u"This local AI model is not available on this platform."_qs);
    EXPECT_EQ(store->errorMessage(), u"This local AI model is not available on this platform."_qs);
}

TEST_F(AssistantStoreSubmit, AResearchTurnGoesOutWhileTheModelIsMissingAndTheScanRuns)
{
    load();
    // Both obstacles that hold an ordinary turn are in place, a missing model and a running scan.
    languageModel->installedModels.clear();
    adaptive->published.phase = Phase::scanning;
    // Detection is tried by itself first, so that a question no longer recognised as research
    // fails here and not as a puzzling wait later.
    const std::optional<AssistantResearchRequest> detected =
        store->researchAnswers().detectResearchRequest(u"How many times does the word budget appear?"_qs, {});
    ASSERT_TRUE(detected.has_value());
    EXPECT_EQ(detected->kind, AssistantResearchRequest::Kind::count);
    EXPECT_EQ(detected->term, u"budget"_qs);
    type(u"How many times does the word budget appear?"_qs);
    store->submitDraft();
    // Nothing is pumped after the submit: generating, the progress line and the emptied composer
    // must all be in place when submitDraft returns.
    EXPECT_TRUE(store->isGenerating());
    EXPECT_EQ(store->researchProgress(), u"Preparing research…"_qs);
    EXPECT_EQ(store->draft(), QString());
    EXPECT_FALSE(store->modelConsent().isWaitingForModelInventory());
    EXPECT_FALSE(store->modelConsent().pendingModelDownload());
    // A counting question skips the installation check altogether, which is why the missing model
    // does not matter.
    EXPECT_EQ(languageModel->installChecks.load(), 0);
}

TEST_F(AssistantStoreSubmit, AFailedTurnShowsAReadableErrorAndTheMemoryShortfall)
{
    // The first two numbers come back in the last row as the expected shortfall, and the expected
    // text is taken from this same error.
    const LocalResourceCoordinatorError budget = LocalResourceCoordinatorError::insufficientBudget(
        {5'000'000'000ull, 1'000'000'000ull, 7, 8});
    // Errors of different types share the table as exception pointers. The first and third rows
    // throw the same words and differ in the setting alone, so they show that hiding model names
    // is what replaces the text.
    const struct {
        const char* name;
        std::exception_ptr error;
        bool showModelNames;
        QString shown;
        std::optional<AssistantStore::MemoryShortfall> shortfall;
    } cases[] = {
        {"a model named, names hidden", std::make_exception_ptr(std::runtime_error("Gemma weights are damaged")), false,
         u"Local AI needs attention. Open Models & Quality to repair it."_qs, std::nullopt},
        {"a runtime named, names hidden", std::make_exception_ptr(std::runtime_error("bad SafeTensors header")), false,
         u"Local AI needs attention. Open Models & Quality to repair it."_qs, std::nullopt},
        {"a model named, names shown", std::make_exception_ptr(std::runtime_error("Gemma weights are damaged")), true,
         u"Gemma weights are damaged"_qs, std::nullopt},
        {"no model named", std::make_exception_ptr(std::runtime_error("The disk is full")), false,
         u"The disk is full"_qs, std::nullopt},
        {"too little memory", std::make_exception_ptr(budget), false, budget.userMessage(),
         AssistantStore::MemoryShortfall{5'000'000'000, 1'000'000'000}},
    };
    load();
    std::size_t expectedMessages = 0;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The rows share one chat, and each adds a question and a failed answer: 2 messages after
        // the first row, 10 after the fifth. Waiting for the exact count keeps a row from passing
        // on the state the row before it left.
        expectedMessages += 2;
        // Written for each row, because the value would otherwise carry over from the row before.
        SettingsKeys::showModelNames.write(UserDefaults::standard(), row.showModelNames);
        store->setAnswerRun([&](AssistantAgentHost&, const AssistantAgent::Request&, std::stop_token) -> AssistantAgentResult {
            // Throws the error with its own type, which the memory row needs: its shortfall comes
            // from the error's numbers and not from its words.
            std::rethrow_exception(row.error);
        });
        type(u"Try"_qs);
        store->submitDraft();
        ASSERT_TRUE(QM_PUMP_UNTIL(!store->isGenerating() && store->messages().size() == expectedMessages));
        EXPECT_EQ(store->messages().back().status, AssistantMessageStatus::failed);
        EXPECT_EQ(store->messages().back().errorMessage, row.shown);
        EXPECT_EQ(store->errorMessage(), row.shown);
        EXPECT_EQ(store->memoryShortfall(), row.shortfall);
    }
}

TEST_F(AssistantStoreSubmit, ATurnBeforeTheServicesAreRegisteredFailsWithTheEnginesTags)
{
    load();
    // An empty optional is how the store learns that the services are not registered yet.
    store->setToolServices([] { return std::optional<AssistantToolServices>(); });
    type(u"Too early"_qs);
    store->submitDraft();
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->isGenerating() && store->messages().size() == 2));
    EXPECT_EQ(turns.load(), 0);
    EXPECT_EQ(store->errorMessage(),
              u"Assistant services are not ready yet — the app is still starting. Try again in a moment."_qs);
    // A turn that fails this early is still reported as asked, with the tier and model it would
    // have used. The code tag has to be present, but its value is left open.
    const auto asked = eventsNamed(u"assistant.asked"_qs);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(std::get<2>(asked[0]).value(u"tier"_qs), u"builtin"_qs);
    EXPECT_EQ(std::get<2>(asked[0]).value(u"model"_qs), u"gemma4-e2b-4bit"_qs);
    EXPECT_TRUE(std::get<2>(asked[0]).contains(u"code"_qs));
}

TEST_F(AssistantStoreSubmit, RetryingAnswersTheEarlierQuestionAgainInPlaceOnlyForTheLastFailedAnswer)
{
    load();
    store->setAnswerRun([](AssistantAgentHost&, const AssistantAgent::Request&, std::stop_token) -> AssistantAgentResult {
        throw std::runtime_error("no luck");
    });
    type(u"First question"_qs);
    store->submitDraft();
    ASSERT_TRUE(QM_PUMP_UNTIL(!store->isGenerating() && store->messages().size() == 2));
    const QUuid failed = store->messages().back().id;

    // Puts the fixture's answering run back in place of the one that throws; otherwise the retry
    // would fail as well.
    wire(*store);
    // A different draft shows that the retry takes its question from the chat and leaves the
    // composer alone.
    store->setDraft(u"unrelated draft"_qs);
    store->retryAnswer(failed);
    ASSERT_TRUE(QM_PUMP_UNTIL(answered()));
    auto stored = repository->loadMessages(*store->selectedConversationID());
    ASSERT_EQ(stored.size(), 2u);
    // Answered in place: still two records, and the answer keeps the id it had when it failed.
    EXPECT_EQ(stored[1].id, failed);
    EXPECT_EQ(stored[1].text, u"Answered."_qs);
    EXPECT_EQ(store->draft(), u"unrelated draft"_qs);

    // A complete answer is asked again as a new turn of the same question.
    store->retryAnswer(failed);
    // The earlier answer is already complete, so the count is needed to tell the new turn: 2
    // messages and 2 more make 4.
    ASSERT_TRUE(QM_PUMP_UNTIL(answered() && store->messages().size() == 4));
    stored = repository->loadMessages(*store->selectedConversationID());
    EXPECT_EQ(stored[2].text, u"First question"_qs);
    // The new answer has its own id, so the complete one before it is not overwritten.
    EXPECT_NE(stored[3].id, failed);

    // An unknown id does nothing.
    store->retryAnswer(QUuid::createUuid());
    EXPECT_FALSE(store->isGenerating());
}

} // namespace
} // namespace qm::test

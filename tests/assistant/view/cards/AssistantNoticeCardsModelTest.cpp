// SPDX-License-Identifier: GPL-3.0-or-later
#include "CardsFixture.h"

#include "llm/BuiltinModel.h"
#include "llm/MLXError.h"
#include "support/FailureCauseCases.h"

#include <QSignalSpy>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace qm::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

using AssistantNoticeCards = CardsFixture;

const QString refusal = u"Nothing was downloaded. The assistant cannot answer until the selected local AI is installed — "
                        "ask again to start the download, or install it in Settings → Models & Quality."_qs;

TEST_F(AssistantNoticeCards, TheConsentNamesThePinnedSizeTwiceAndTheModelOnlyWithNamesShown)
{
    EXPECT_FALSE(notices->showsConsent());
    EXPECT_EQ(notices->consentTitle(), QString());
    askWithoutTheModel();
    EXPECT_TRUE(notices->showsConsent());
    EXPECT_EQ(notices->consentTitle(), u"Download the assistant's language model (1.3 GB)?"_qs);
    EXPECT_EQ(notices->consentDownloadLabel(), u"Download 1.3 GB"_qs);
    const std::string model = BuiltinModels::displayName(BuiltinModel::gemma4E2B4Bit).toStdString();
    EXPECT_THAT(notices->consentDetail().toStdString(), StartsWith("The selected local AI is not on this computer yet."));
    EXPECT_THAT(notices->consentDetail().toStdString(), Not(HasSubstr(model)));

    // The wording follows the setting and the language at once.
    QSignalSpy changed(notices.get(), &AssistantNoticeCardsModel::changed);
    showModelNames(true);
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_THAT(notices->consentDetail().toStdString(), StartsWith(model + " is not on this computer yet."));
    language("ru");
    EXPECT_EQ(notices->consentTitle(), u"Загрузить языковую модель ассистента (1.3 GB)?"_qs);
    EXPECT_THAT(notices->consentDetail().toStdString(), StartsWith("Ещё не установлено на этом компьютере: " + model));
    language("es");
    EXPECT_EQ(notices->consentDownloadLabel(), u"Descargar 1.3 GB"_qs);
}

TEST_F(AssistantNoticeCards, NotNowSaysWhyAndTheNextSendAsksAgain)
{
    askWithoutTheModel();
    const QUuid first = store->modelConsent().pendingModelDownload()->id;
    notices->declineDownload();
    EXPECT_FALSE(notices->showsConsent());
    EXPECT_FALSE(store->modelConsent().builtInDownloadApproved());
    EXPECT_TRUE(store->isReadyForInput());
    // The refusal is the store's own sentence: it stays, names hidden or not,
    // and is not turned into "Local AI needs attention".
    EXPECT_TRUE(notices->showsError());
    EXPECT_EQ(notices->errorText(), refusal);
    EXPECT_EQ(turns.load(), 0);
    EXPECT_FALSE(notices->showsCheckAndRetry());
    // Declining is the user's choice, not a fault: a neutral note with no
    // support to contact, until a failure takes the line.
    EXPECT_TRUE(notices->errorIsNote());
    EXPECT_FALSE(notices->canContactSupport());
    store->setErrorMessage({u"Nothing to retry — the original request is no longer in this chat."_qs, std::nullopt});
    EXPECT_FALSE(notices->errorIsNote());
    EXPECT_TRUE(notices->canContactSupport());

    store->submitDraft();
    ASSERT_TRUE(QM_PUMP_UNTIL(store->modelConsent().pendingModelDownload().has_value()));
    EXPECT_NE(store->modelConsent().pendingModelDownload()->id, first);
    EXPECT_TRUE(notices->showsConsent());
}

// The hidden-names form stands mid-sentence in the declined note, in each language.
TEST_F(AssistantNoticeCards, TheDeclinedNoteReadsAsOneSentenceInEveryLanguage)
{
    showModelNames(false);
    const struct {
        const char* language;
        QString note;
    } cases[] = {
        {"en", refusal},
        {"ru", u"Ничего не загружено. Ассистент не сможет ответить, пока не установлен выбранный локальный ИИ, — "
               u"спросите ещё раз, чтобы начать загрузку, или установите модель в разделе «Настройки → Модели и "
               u"качество»."_qs},
        // The sentence's "instalado" agrees with a model's name.
        {"es", u"No se descargó nada. El asistente no puede responder hasta que el modelo de IA local seleccionado "
               u"esté instalado: vuelve a preguntar para iniciar la descarga o instálalo en Ajustes → Modelos y calidad."_qs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        CardsFixture::language(c.language);
        askWithoutTheModel();
        notices->declineDownload();
        EXPECT_EQ(notices->errorText(), c.note);
        EXPECT_TRUE(notices->errorIsNote());
        notices->dismissError();
    }
    CardsFixture::language("en");
}

TEST_F(AssistantNoticeCards, DownloadSendsTheParkedTurnOnceAndTheCardGoesFirst)
{
    askWithoutTheModel(u"Summarise my week"_qs);
    bool shownWhenTheTurnStarted = true;
    QObject::connect(store.get(), &AssistantStore::changed, notices.get(), [&] {
        if (store->isGenerating())
            shownWhenTheTurnStarted = shownWhenTheTurnStarted && notices->showsConsent();
    });
    notices->downloadModel();
    EXPECT_FALSE(notices->showsConsent());
    ASSERT_TRUE(QM_PUMP_UNTIL(answered()));
    EXPECT_FALSE(shownWhenTheTurnStarted);
    EXPECT_EQ(turns.load(), 1);
    EXPECT_EQ(store->messages().front().text, u"Summarise my week"_qs);
    // Nothing pending: the buttons do nothing.
    notices->downloadModel();
    notices->declineDownload();
    EXPECT_FALSE(notices->showsError());
}

TEST_F(AssistantNoticeCards, AnApprovalNamesItsTargetAndApprovesOnlyWhatItCouldName)
{
    const struct {
        const char* name;
        AssistantToolProposal proposal;
        bool names;
        QString title;
        QString target;
        bool canApprove;
        QString symbol;
        QuillmarshStatusTone tone;
    } cases[] = {
        {"a write, names hidden", agentAction("write_file", AssistantToolRisk::localWrite, u"/home/ana/notes.md"_qs, true),
         false, u"Allow File?"_qs, u"/home/ana/notes.md (overwrites)"_qs, true, u"square.and.arrow.down"_qs,
         QuillmarshStatusTone::Information},
        {"a write, names shown", agentAction("write_file", AssistantToolRisk::localWrite, u"/home/ana/notes.md"_qs, true),
         true, u"Allow write_file?"_qs, u"/home/ana/notes.md (overwrites)"_qs, true, u"square.and.arrow.down"_qs,
         QuillmarshStatusTone::Information},
        {"a write nobody could resolve", agentAction("write_file", AssistantToolRisk::localWrite, std::nullopt), false,
         u"Allow File?"_qs, QString(), false, u"square.and.arrow.down"_qs, QuillmarshStatusTone::Information},
        {"a network read without its address", agentAction("web_fetch", AssistantToolRisk::networkRead, std::nullopt),
         true, u"Allow write_file?"_qs, QString(), false, u"network.badge.shield.half.filled"_qs,
         QuillmarshStatusTone::Danger},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        showModelNames(row.names);
        OneShot<bool> answer = store->requestAgentApproval(row.proposal);
        ASSERT_TRUE(notices->showsApproval());
        EXPECT_EQ(notices->approvalTitle(), row.title);
        EXPECT_EQ(notices->approvalTarget(), row.target);
        EXPECT_EQ(notices->canApprove(), row.canApprove);
        EXPECT_EQ(notices->approvalSymbol(), row.symbol);
        EXPECT_EQ(notices->approvalTone(), int(row.tone));

        // Approve goes through only when the target could be named; Cancel always.
        notices->approve();
        EXPECT_EQ(notices->showsApproval(), !row.canApprove);
        if (row.canApprove) {
            ASSERT_TRUE(answer.isSettled());
            EXPECT_TRUE(answer.wait());
        } else {
            EXPECT_FALSE(answer.isSettled());
            notices->decline();
            EXPECT_FALSE(notices->showsApproval());
            ASSERT_TRUE(answer.isSettled());
            EXPECT_FALSE(answer.wait());
        }
    }
}

TEST_F(AssistantNoticeCards, TheRiskNoticeSaysThisComputerInEachLanguage)
{
    OneShot<bool> answer = store->requestAgentApproval(agentAction("read_file", AssistantToolRisk::localRead, u"/home/ana/a.txt"_qs));
    const struct {
        const char* language;
        const char* computer;
    } cases[] = {{"en", "this computer"}, {"ru", "этот компьютер"}, {"es", "este ordenador"}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.language);
        language(row.language);
        EXPECT_THAT(notices->approvalDetail().toStdString(), HasSubstr(row.computer));
        EXPECT_THAT(notices->approvalDetail().toStdString(), Not(HasSubstr("Mac")));
    }
    notices->decline();
}

TEST_F(AssistantNoticeCards, TheMemoryLinesShowBothSizesAndRetryOnlyAfterAFailedAnswer)
{
    failForMemory(quint64(8 * gibibyte), quint64(5.5 * double(gibibyte)));
    ASSERT_TRUE(store->memoryShortfall().has_value());
    EXPECT_TRUE(notices->showsError());
    EXPECT_TRUE(notices->showsMemoryShortfall());
    EXPECT_EQ(notices->memoryLine(), u"Memory to start: 8.0 GB · available budget: 5.5 GB"_qs);
    language("ru");
    EXPECT_THAT(notices->memoryLine().toStdString(), HasSubstr("5,5"));
    language("en");
    EXPECT_TRUE(notices->showsCheckAndRetry());
    EXPECT_TRUE(notices->canCheckAndRetry());

    // Dismiss hides the row and keeps the shortfall for the next error.
    notices->dismissError();
    EXPECT_FALSE(notices->showsError());
    EXPECT_TRUE(notices->showsMemoryShortfall());

    // Retry answers the failed question again in place of the failed answer.
    const QUuid failed = store->messages().back().id;
    store->setAnswerRun([](AssistantAgentHost&, const AssistantAgent::Request&, std::stop_token) {
        AssistantAgentResult result;
        result.text = u"About 3,000 km."_qs;
        return result;
    });
    notices->checkAndRetry();
    ASSERT_TRUE(QM_PUMP_UNTIL(answered()));
    EXPECT_EQ(store->messages().back().id, failed);
    EXPECT_FALSE(notices->showsMemoryShortfall());
    EXPECT_FALSE(notices->showsCheckAndRetry());
}

TEST_F(AssistantNoticeCards, WithoutAShortfallAFailedAnswerOffersNoCheckAndRetry)
{
    store->setAnswerRun([](AssistantAgentHost&, const AssistantAgent::Request&, std::stop_token) -> AssistantAgentResult {
        throw std::runtime_error("bad SafeTensors header");
    });
    failTurn();
    EXPECT_TRUE(notices->showsError());
    EXPECT_FALSE(notices->showsMemoryShortfall());
    EXPECT_FALSE(notices->showsCheckAndRetry());
    notices->checkAndRetry();
    EXPECT_FALSE(store->isGenerating());
    // A technical failure still reads as the plain instruction.
    EXPECT_EQ(notices->errorText(), u"Local AI needs attention. Open Models & Quality to repair it."_qs);
}

TEST_F(AssistantNoticeCards, AResearchErrorStoredInRussianReadsInTheInterfaceLanguage)
{
    const QString key = u"Some text parts could not be verified (%d). Saved passages are kept. Retry to review only "
                        "the remaining parts."_qs;
    language("ru");
    const QString stored = localized(key).replace(u"%d"_qs, u"12"_qs);
    ASSERT_TRUE(stored.startsWith(u"Некоторые части текста"_qs));
    language("en");

    AssistantConversation chat;
    chat.title = u"Letters"_qs;
    repository->createConversation(chat);
    AssistantMessage question;
    question.conversationID = chat.id;
    question.text = u"Collect the passages on floods"_qs;
    repository->appendMessage(question);
    AssistantMessage answer;
    answer.conversationID = chat.id;
    answer.role = AssistantMessageRole::assistant;
    answer.status = AssistantMessageStatus::failed;
    answer.errorMessage = stored;
    AssistantResearchRequest request;
    request.kind = AssistantResearchRequest::Kind::collect;
    answer.researchRequest = request;
    repository->appendMessage(answer);
    load();
    select(chat.id);
    store->setErrorMessage({stored, std::nullopt});

    EXPECT_EQ(notices->errorText(), u"Some text parts could not be verified (12). Saved passages are kept. Retry to "
                                     "review only the remaining parts."_qs);
    // Support opens on the research form for a research answer.
    notices->contactSupport();
    EXPECT_EQ(help->openedWith, QList<FeedbackContext>{FeedbackContext::research});
}

TEST_F(AssistantNoticeCards, SupportOpensOnTheAssistantFormAndOnlyWhenItIsThere)
{
    store->setErrorMessage({u"Nothing to retry — the original request is no longer in this chat."_qs, std::nullopt});
    EXPECT_TRUE(notices->canContactSupport());
    notices->contactSupport();
    EXPECT_EQ(help->openedWith, QList<FeedbackContext>{FeedbackContext::assistant});
    notices->setHelpWindow(nullptr);
    EXPECT_FALSE(notices->canContactSupport());
    notices->contactSupport();
    EXPECT_EQ(help->openedWith.size(), 1);
}

// The bar above the composer names the cause a failure that is not an
// answer's carries (an import, a chat that could not be stored), in every
// interface language and whatever its words: the failing part's own, another
// language's or a system's. It sends nobody to support for a failure the user
// mends as the sentence says. Words alone are not read for a cause: the part
// that took them in has done that.
TEST_F(AssistantNoticeCards, AFailureOfAKnownCauseReadsAsThatCauseWithoutSupport)
{
    showModelNames(false);
    for (const char* language : interfaceLanguages) {
        CardsFixture::language(language);
        for (const FailureCauseCase& cause : failureCauseCases()) {
            for (const QString& words : {cause.written(true), u"Der Import ist fehlgeschlagen."_qs, u"EACCES (13)"_qs}) {
                SCOPED_TRACE(std::string(language) + " · " + cause.name + " · " + words.toStdString());
                store->setErrorMessage(CausedFailure{words, cause.cause});
                EXPECT_EQ(notices->errorText(), cause.sentence());
                EXPECT_FALSE(notices->canContactSupport());
            }
            const QString named = cause.written(true);
            store->setErrorMessage(CausedFailure{named, std::nullopt});
            if (named != cause.sentence())
                EXPECT_NE(notices->errorText(), cause.sentence()) << language << " · " << cause.name;
            EXPECT_TRUE(notices->canContactSupport()) << language << " · " << cause.name;
        }
    }
    CardsFixture::language("en");
}

// An answer whose engine knew the cause fails with the cause on its error:
// the bar names it in the language of the moment, whatever words and
// language the error had, also when the failure came while model names were
// shown and kept the engine's words, while the line still holds that failure.
TEST_F(AssistantNoticeCards, AFailedAnswerReadsAsTheCauseItsErrorCarries)
{
    for (const bool namesShownAtFailure : {false, true}) {
        for (const FailureCauseCase& cause : failureCauseCases()) {
            SCOPED_TRACE(std::string(cause.name) + (namesShownAtFailure ? " · names shown" : ""));
            store->setAnswerRun([&cause](AssistantAgentHost&, const AssistantAgent::Request&,
                                         std::stop_token) -> AssistantAgentResult {
                throw MLXError(u"Die Antwort ist fehlgeschlagen."_qs, cause.cause);
            });
            showModelNames(namesShownAtFailure);
            failTurn();
            showModelNames(false);
            for (const char* language : interfaceLanguages) {
                CardsFixture::language(language);
                EXPECT_EQ(notices->errorText(), cause.sentence()) << language;
                EXPECT_FALSE(notices->canContactSupport()) << language;
            }
            CardsFixture::language("en");
        }
    }
    // Words of the application's own replace the failure, and its cause with it.
    store->setErrorMessage({u"Finish or stop the current answer first."_qs, std::nullopt});
    EXPECT_EQ(notices->errorText(), u"Finish or stop the current answer first."_qs);
}

} // namespace
} // namespace qm::test

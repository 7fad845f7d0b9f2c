// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/application/AppObjects.h"
#include "app/updates/UpdaterService.h"
#include "assistant/AssistantObjects.h"
#include "assistant/chat/AssistantStore.h"
#include "assistant/repository/AssistantRepository.h"
#include "base/AtomicFile.h"
#include "base/CancellationError.h"
#include "base/WorkPool.h"
#include "core/AppContext.h"
#include "core/settings/SettingsKeys.h"
#include "documents/DocumentReader.h"
#include "documents/DocumentsObjects.h"
#include "health/BetaTelemetry.h"
#include "health/FeedbackTransport.h"
#include "health/FeedbackTransportFailure.h"
#include "health/HealthObjects.h"
#include "health/ProductHealth.h"
#include "health/crash/CrashReporter.h"
#include "health/view/HelpWindow.h"
#include "library/LibraryObjects.h"
#include "core/MenuBarNotifications.h"
#include "link/InMemoryLinkTransport.h"
#include "link/LinkObjects.h"
#include "link/ManualLinkClock.h"
#include "link/view/PhoneLinkRole.h"
#include "llm/LlmWiring.h"
#include "llm/ScriptedLlmRuntime.h"
#include "models/ModelDownloadCenter.h"
#include "models/LanguageModelPacks.h"
#include "models/ModelsObjects.h"
#include "platform/InMemoryKeychain.h"
#include "platform/InMemoryNotificationCenter.h"
#include "platform/InMemoryProcessActivity.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/http/HttpClient.h"
#include "platform/ocr/TextLineRecognizer.h"
#include "research/ResearchObjects.h"
#include "research/repository/ResearchRepository.h"
#include "research/store/ResearchSourceIntake.h"
#include "resources/LocalComputeCoordinator.h"
#include "resources/ResourcesObjects.h"
#include "services/transcription/TranscriptionService.h"
#include "services/wiring/ServicesObjects.h"
#include "speech/SpeechObjects.h"
#include "speech/server/SpeechTelemetry.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeFileManager.h"
#include "support/fakes/FakeLanguageModelControl.h"
#include "translation/FakeEngine.h"
#include "translation/TranslationObjects.h"
#include "translation/jobs/TranslationJobController.h"
#include "translation/jobs/TranslationWorkPools.h"

#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include <gtest/gtest.h>

namespace qm::test {
namespace {

// Product health's deliveries in these tests: none is ever started.
class OfflineTransport final : public FeedbackTransport {
public:
    QString send(const FeedbackPayload&, std::stop_token) override
    {
        throw FeedbackTransportError(FeedbackTransportFailure::offline);
    }
};

void expectTheLanguageModelsOverTheirRuntime(const ResourcesModule& resources, const ModelsModule& models,
                                             const LibraryModule& library)
{
    // The language models over a scripted runtime and a model file of this
    // test's: the engine answers through that runtime from that file, and the
    // quick answers search the library given.
    QTemporaryDir llmHome;
    const QString modelFile = llmHome.filePath(u"model.gguf"_qs);
    auto runtime = std::make_shared<ScriptedLlmRuntime>();
    runtime->pieces = {u"Still"_qs, u" water."_qs};
    AppContext llmContext;
    const LlmModule llm = wireLlm(llmContext, resources, models, library,
                                  {runtime, [modelFile](const LanguageModelPack&) { return std::optional<QString>(modelFile); }});
    EXPECT_EQ(llm.quickAnswers.search, &library.search);
    EXPECT_EQ(llm.installedFile(LanguageModelPack{}), modelFile);
    QFuture<QString> answer = llm.quickAnswers.generate(ChatRequest{.prompt = u"How is the marsh?"_qs}, {});
    ASSERT_TRUE(QM_PUMP_UNTIL(answer.isFinished()));
    EXPECT_EQ(answer.result(), u"Still water."_qs);
    {
        std::lock_guard lock(runtime->mutex);
        EXPECT_EQ(runtime->lastPath, modelFile) << "the engine loads the file the module was given";
    }
}

// Product health, the help window and the technical record over the settings,
// crash reporter and folder given.
void expectHealthOverItsObjects(HttpClient& http, const ServicesModule& services, InMemoryUserDefaults& settings,
                                CrashReporter& crashes, const QTemporaryDir& home)
{
    BetaTelemetry record({&settings, home.filePath(u"telemetry.json"_qs), {}});
    HealthObjects healthObjects({settings, crashes, record, std::make_shared<OfflineTransport>(), http,
                                 [&services](const QString& context) {
                                     DiagnosticsFacts facts;
                                     facts.context = context + u" while idle: "_qs
                                                     + (services.transcription.status().state().isBusy ? u"no"_qs
                                                                                                       : u"yes"_qs);
                                     return facts;
                                 },
                                 home.filePath(u"queue.json"_qs), home.filePath(u"crash-markers"_qs)});
    const HealthModule health = healthObjects.module();
    EXPECT_EQ(&health.productHealth, &healthObjects.productHealth());
    EXPECT_EQ(&health.helpWindow, &healthObjects.helpWindow());
    EXPECT_EQ(&health.technicalRecord, &record);
    EXPECT_EQ(&health.crashReporter, &crashes);
    EXPECT_TRUE(health.productHealth.diagnosticsEnabled()) << "product health reads the settings it was given";
    health.productHealth.recordFailure(FeedbackContext::general, FeedbackErrorCode::engineFailed);
    EXPECT_TRUE(QFile::exists(home.filePath(u"queue.json"_qs))) << "and keeps its queue where it was told";
    health.productHealth.recordTelemetryEvent(u"area.test"_qs, {}, {});
    EXPECT_TRUE(QM_PUMP_UNTIL(record.queued() == 1)) << "its usage events reach the record it was given";
    // The window's sheets work over the root's product health, and the
    // report is built on the root's pool from the facts it was given.
    health.helpWindow.model().showFeedback(FeedbackContext::general);
    ASSERT_NE(health.helpWindow.model().feedback(), nullptr);
    EXPECT_TRUE(health.helpWindow.model().feedback()->diagnosticsEnabled());
    health.helpWindow.model().showDiagnostics(u"settings"_qs);
    DiagnosticsSheetModel* diagnostics = health.helpWindow.model().diagnostics();
    ASSERT_NE(diagnostics, nullptr);
    diagnostics->load();
    ASSERT_TRUE(QM_PUMP_UNTIL(!diagnostics->building()));
    EXPECT_TRUE(diagnostics->report().contains(u"context: settings while idle: yes\n"_qs)) << diagnostics->report().toStdString();
}

// The phone link over a transport, a keychain, a clock and the settings
// given, with a model of this test's.
void expectTheLinkOverItsObjects(InMemoryUserDefaults& settings, const QTemporaryDir& home)
{
    ManualLinkClock linkClock;
    InMemoryLinkTransport linkTransport(u"192.168.1.10"_qs);
    InMemoryKeychain keychain;
    MenuBarNotifications navigation;
    LinkObjects linkObjects({linkTransport, keychain, linkClock, settings, home.filePath(u"link"_qs),
                             [](const QString&, const QString& prompt, const QStringList&, std::stop_token) {
                                 return QtFuture::makeReadyFuture(u"answer to "_qs + prompt);
                             },
                             navigation});
    const LinkModule link = linkObjects.module();
    EXPECT_EQ(&link.companion, &linkObjects.companion());
    EXPECT_EQ(&link.role, &linkObjects.role());
    link.role.start();
    EXPECT_FALSE(link.companion.link().running()) << "the link stays off as the settings it was given say";
    EXPECT_FALSE(QDir(home.filePath(u"link"_qs)).exists()) << "and nothing is written before it runs";
    std::optional<QString> answered;
    link.companion.generateOnMac({}, u"q"_qs, std::nullopt, {},
                                 [&](std::optional<QString> answer, std::exception_ptr) { answered = answer; });
    EXPECT_TRUE(QM_PUMP_UNTIL(answered.has_value()));
    EXPECT_EQ(answered, u"answer to q"_qs) << "the phone's requests go to the model it was given";
    QSignalSpy activityOpened(&navigation, &MenuBarNotifications::ostrelOpenActivity);
    std::unique_ptr<QObject> block(link.role.makeSettingsBlock(nullptr));
    QMetaObject::invokeMethod(block.get(), "openTaskList");
    EXPECT_EQ(activityOpened.count(), 1) << "the settings block's task list opens through the notifier given";
}

// Every area's composition root, made in layer order over the collaborators
// this test gives the lowest ones: each module hands on the objects its own
// root made over those, never another set.
TEST(AreaModules, EveryAreaBuildsItsModuleOverTheObjectsItIsGiven)
{
    ModelDownloadCenter downloads;
    HttpClient http;
    SpeechTelemetry telemetry;

    ResourcesObjects resourceObjects;
    const ResourcesModule resources = resourceObjects.module();
    ModelsObjects modelObjects(downloads, http);
    const ModelsModule models = modelObjects.module();
    EXPECT_EQ(&models.downloads, &downloads);
    EXPECT_EQ(&models.http, &http);

    LibraryObjects libraryObjects(resources);
    const LibraryModule library = libraryObjects.module();
    EXPECT_EQ(&library.history, &libraryObjects.history());
    EXPECT_EQ(&library.search, &libraryObjects.search());

    expectTheLanguageModelsOverTheirRuntime(resources, models, library);

    SpeechObjects speechObjects(models, resources, telemetry);
    const SpeechModule speech = speechObjects.module();
    EXPECT_EQ(&speech.telemetry, &telemetry);
    EXPECT_EQ(&speech.nemotron, &speechObjects.nemotron());
    EXPECT_EQ(&speech.parakeet, &speechObjects.parakeet());
    EXPECT_EQ(&speech.diarization, &speechObjects.diarization());
    EXPECT_EQ(&speech.packLookup, &speechObjects.packLookup());
    EXPECT_EQ(speechObjects.speechServerIfMade(), nullptr) << "the optional speech server waits to be asked for";

    ServicesObjects serviceObjects({resources, models, library, speech});
    const ServicesModule services = serviceObjects.module();
    EXPECT_EQ(&services.transcription, &serviceObjects.transcription());
    EXPECT_FALSE(services.transcription.status().state().isBusy);
    EXPECT_EQ(speechObjects.speechServerIfMade(), nullptr) << "making the services reaches no speech server";

    AppObjects appObjects(models);
    EXPECT_NO_THROW(appObjects.updater()) << "the update checker is made over the models' HTTP client";

    // Health and the phone link over settings, folders, a transport, a
    // keychain and a model of this test's.
    QTemporaryDir home;
    InMemoryUserDefaults settings;
    settings.setString(ProductHealth::consentKey(FeedbackChannel::diagnostics),
                       QString::fromLatin1(feedbackConsentRevision));
    SettingsKeys::betaTelemetryEnabled.write(settings, true);
    SettingsKeys::betaNoticeShown.write(settings, true);
    CrashReporter crashes({home.filePath(u"crash-markers"_qs), home.filePath(u"crash.log"_qs), &settings});
    expectHealthOverItsObjects(http, services, settings, crashes, home);
    expectTheLinkOverItsObjects(settings, home);
}

// A recogniser that reads one line from every image and notes whether a
// documents permit of the coordinator it watches was held while it read.
class PermitWatchingRecognizer final : public TextLineRecognizer {
public:
    explicit PermitWatchingRecognizer(const LocalComputeCoordinator& compute) : m_compute(compute) {}

    std::vector<RecognizedLine> recognizeLines(const QImage&, std::stop_token) override
    {
        const auto active = m_compute.queueStatus().active;
        heldDocumentsPermit = active && active->workload == LocalComputeCoordinator::Workload::documents;
        ++calls;
        return {{QRectF(0.1, 0.5, 0.8, 0.1), u"Marsh notes"_qs}};
    }

    std::atomic<int> calls = 0;
    std::atomic<bool> heldDocumentsPermit = false;

private:
    const LocalComputeCoordinator& m_compute;
};

// The documents' root over a recogniser and compute permits of this test's:
// its module's reader reads page images through that recogniser while
// holding one of those permits, and reads files on the root's own threads.
TEST(AreaModules, DocumentsReadThroughTheRecogniserAndPermitsTheyAreGiven)
{
    const std::shared_ptr<LocalComputeCoordinator> compute = LocalComputeCoordinator::create();
    PermitWatchingRecognizer recognizer(*compute);
    DocumentsObjects objects({recognizer, *compute});
    const DocumentsModule documents = objects.module();
    EXPECT_EQ(&documents.reader, &objects.reader());
    EXPECT_EQ(&documents.reader.readers(), &objects.readers());

    QImage page(40, 20, QImage::Format_RGB32);
    page.fill(Qt::white);
    EXPECT_EQ(documents.reader.recognize(page), u"Marsh notes"_qs);
    EXPECT_EQ(recognizer.calls, 1);
    EXPECT_TRUE(recognizer.heldDocumentsPermit) << "the page is read under a documents permit of the coordinator given";
    EXPECT_FALSE(compute->queueStatus().active.has_value()) << "and the permit is handed back";

    QTemporaryDir home;
    const QString notes = home.filePath(u"notes.txt"_qs);
    writeFileAtomically(notes, "The marsh lay still.");
    EXPECT_EQ(documents.reader.extract(notes), u"The marsh lay still."_qs);
    objects.readers().drain();
    EXPECT_THROW(documents.reader.extract(notes), CancellationError)
        << "the files are read on the root's threads: once they drain, nothing is read";
}

// The translation area's root over a scripted model and in-memory platform
// services: its module hands on the root's controller, client and threads,
// and the root's model calls and client are the current ones only while it
// lives; the ones current before it come back when it goes.
TEST(AreaModules, TranslationBuildsItsModuleOverTheModelItIsGivenForAsLongAsItLives)
{
    test::FakeEngine outer;
    const TranslationEngine::ScopedEngineServices outerServices(outer.services());
    const ScopedTranslationClient outerClient(TranslationClient::test());
    test::FakeEngine model;
    InMemoryUserDefaults defaults;
    InMemoryNotificationCenter notifications;
    FakeFileManager files;
    InMemoryProcessActivity activity;
    TranslationJobEnvironment jobs;
    jobs.defaults = &defaults;
    jobs.notifications = &notifications;
    jobs.fileManager = &files;
    jobs.processActivity = &activity;
    const auto askTheCurrentModel = [] {
        TranslationEngine::EngineServices::current().generate(ChatRequest{}, {}).waitForFinished();
    };
    {
        TranslationObjects objects({model.services(), {}, jobs});
        const TranslationModule translation = objects.module();
        EXPECT_EQ(&translation.jobs, &objects.jobs());
        EXPECT_EQ(&translation.jobs.pools(), &objects.pools()) << "the jobs run on the root's threads";
        EXPECT_EQ(translation.translationClient.workers, &objects.pools().requests);
        EXPECT_EQ(TranslationClient::current().workers, &objects.pools().requests);
        EXPECT_EQ(objects.sharedJobs().get(), &objects.jobs());
        askTheCurrentModel();
        EXPECT_EQ(model.recorded().size(), 1u);
        EXPECT_TRUE(outer.recorded().empty());
    }
    askTheCurrentModel();
    EXPECT_EQ(model.recorded().size(), 1u);
    EXPECT_EQ(outer.recorded().size(), 1u) << "the model calls current before are back";
    EXPECT_EQ(TranslationClient::current().workers, nullptr);
    EXPECT_FALSE(TranslationClient::current().detectServer()) << "the client current before is back";
}

// The research area's root over a temporary folder and a model role of this
// test's: its module hands on the repository it made over that folder (or the
// one it is given) and the store over it, the store's computations run on the
// root's threads, and the store is not the process's.
TEST(AreaModules, ResearchBuildsItsModuleOverTheFolderOrRepositoryItIsGiven)
{
    QTemporaryDir home;
    const QString root = home.filePath(u"research"_qs);
    ManualClock clock;
    ResearchStore::Dependencies store;
    store.languageModel = std::make_shared<FakeLanguageModelControl>();
    store.clock = &clock;
    ResearchObjects objects({nullptr, root, store});
    const ResearchModule research = objects.module();
    EXPECT_EQ(&research.repository, &objects.repository());
    EXPECT_EQ(&research.store, &objects.store());
    EXPECT_EQ(research.repository.root(), root);
    EXPECT_EQ(&research.store.work(), &objects.pool()) << "the store computes on the root's threads";
    EXPECT_NE(ResearchStore::shared(), &research.store) << "a root made here is not the process's";
    EXPECT_FALSE(QDir(root).exists()) << "nothing is written before the store is used";

    bool loaded = false;
    research.store.loadIfNeeded([&] { loaded = true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(loaded));
    std::optional<bool> saved;
    research.store.intake().addPastedSource(u"Marsh notes"_qs, u"The marsh lay still."_qs, [&](bool ok) { saved = ok; });
    ASSERT_TRUE(QM_PUMP_UNTIL(saved.has_value()));
    ASSERT_TRUE(*saved);
    ASSERT_EQ(research.store.sources().size(), 1u);
    EXPECT_FALSE(QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty())
        << "the source is written under the folder the root was given";

    // A second root over that same repository reads what the first wrote.
    ResearchObjects over({&objects.repository(), std::nullopt, store});
    EXPECT_EQ(&over.module().repository, &objects.repository());
    loaded = false;
    over.store().loadIfNeeded([&] { loaded = true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(loaded));
    ASSERT_EQ(over.store().sources().size(), 1u);
    EXPECT_EQ(over.store().sources().front().displayName, u"Marsh notes"_qs);
}

// Going away stops a computation still running on the root's threads, and
// waits for it, before the store goes; its result is never handed on.
TEST(AreaModules, ResearchStopsItsComputationsBeforeItsStoreGoes)
{
    QTemporaryDir home;
    ManualClock clock;
    ResearchStore::Dependencies store;
    store.languageModel = std::make_shared<FakeLanguageModelControl>();
    store.clock = &clock;
    auto objects = std::make_unique<ResearchObjects>(ResearchObjects::Dependencies{nullptr, home.path(), store});
    std::atomic<bool> started = false;
    std::atomic<bool> storeGone = false;
    std::atomic<bool> stoppedWhileTheStoreLived = false;
    bool delivered = false;
    QObject::connect(&objects->store(), &QObject::destroyed, [&] { storeGone = true; });
    objects->store().runDetached<int>(
        [&](std::stop_token token) {
            started = true;
            std::mutex mutex;
            std::condition_variable_any wake;
            std::unique_lock lock(mutex);
            wake.wait(lock, token, [] { return false; });
            stoppedWhileTheStoreLived = !storeGone;
            return 1;
        },
        {}, [&](ResearchOutcome<int>) { delivered = true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(started.load()));
    objects.reset();
    EXPECT_TRUE(storeGone);
    EXPECT_TRUE(stoppedWhileTheStoreLived) << "the computation was stopped while the store it works for still lived";
    QCoreApplication::processEvents();
    EXPECT_FALSE(delivered);
}

// The assistant's root over a temporary chat folder and no research store:
// its module hands on the repository it made there and the one store over
// it, whose first listing writes its new chat through that repository.
TEST(AreaModules, TheAssistantBuildsItsStoreOverTheRepositoryItMakesInTheFolderItIsGiven)
{
    QTemporaryDir home;
    const QString folder = QDir(home.path()).filePath(u"chats"_qs);
    AssistantObjects objects({.chatFolder = folder, .research = nullptr, .researchOriginals = nullptr});
    const AssistantModule assistant = objects.module();
    EXPECT_EQ(&assistant.repository, &objects.repository());
    EXPECT_EQ(&assistant.store, &objects.store());
    EXPECT_EQ(&assistant.store.repository(), &assistant.repository);
    EXPECT_EQ(assistant.repository.root(), folder);
    EXPECT_EQ(assistant.store.researchStore(), nullptr) << "without a research store the chat has no research material";

    bool loaded = false;
    assistant.store.load([&] { loaded = true; });
    ASSERT_TRUE(QM_PUMP_UNTIL(loaded));
    ASSERT_EQ(assistant.store.conversations().size(), 1u);
    AssistantRepository::Options reader;
    reader.root = folder;
    AssistantRepository stored(reader);
    ASSERT_EQ(stored.listConversations().size(), 1u) << "the store writes into the folder its root was given";
    EXPECT_EQ(stored.listConversations().front().id, assistant.store.conversations().front().id);
}

} // namespace
} // namespace qm::test

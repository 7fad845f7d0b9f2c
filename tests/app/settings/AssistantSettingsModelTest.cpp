// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantSettingsModel.h"
#include "core/Localization.h"
#include "ModelsPaneJobs.h"
#include "ModelsQualityPaneModel.h"
#include "PaneFixture.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "support/EventLoop.h"

#include <QSignalSpy>

#include <memory>

#include <gtest/gtest.h>

namespace qm {
namespace {

using namespace test;
using ID = AdaptiveModelID;

// Checks the assistant rows and the models pane through their model objects, with no view loaded.
// A test builds a PaneFixture, constructs a model from its context and reads the model's texts and
// flags, often after changing a setting or handing over a scan result. Settings and scans go in
// through the fixture, so the expectations show that the model picks up changes it did not make
// itself. Signal spies are attached once the model exists, so they count just what the later steps
// cause.
TEST(AssistantSettingsModel, IdleUnloadPickerMapsStoredMinutes)
{
    // Zero stands for never unloading and sits last in the picker, at index 3. A stored value the
    // picker does not offer, such as 15, selects no row (index -1) but is still spelled out as "15
    // min".
    const struct {
        qint64 stored;
        int index;
        const char* valueText;
    } cases[] = {
        {5, 0, "5 min"}, {10, 1, "10 min"}, {30, 2, "30 min"}, {0, 3, "Keep loaded"}, {15, -1, "15 min"},
    };
    // A new fixture per row keeps one stored value from reaching the next, and storing it before
    // the model is built covers the first read.
    for (const auto& c : cases) {
        PaneFixture f;
        f.setup.settings->setLlmIdleUnloadMinutes(c.stored);
        AssistantSettingsModel model(f.context());
        EXPECT_EQ(model.idleUnloadIndex(), c.index) << c.stored;
        EXPECT_EQ(model.idleUnloadValueText().toStdString(), c.valueText);
    }

    PaneFixture f;
    AssistantSettingsModel model(f.context());
    EXPECT_EQ(model.idleUnloadOptions(), (QStringList{u"5 min"_qs, u"10 min"_qs, u"30 min"_qs, u"Keep loaded"_qs}));
    QSignalSpy changed(&model, &AssistantSettingsModel::changed);
    // Index 3 is "Keep loaded", so 0 minutes must be stored, not the index.
    model.setIdleUnloadIndex(3);
    EXPECT_EQ(f.setup.settings->llmIdleUnloadMinutes(), 0);
    model.setIdleUnloadIndex(7);
    EXPECT_EQ(f.setup.settings->llmIdleUnloadMinutes(), 0) << "an index out of range writes nothing";
    model.setShowModelNames(true);
    model.setAssistantEnabled(false);
    EXPECT_TRUE(f.setup.settings->showModelNames());
    EXPECT_FALSE(f.setup.settings->assistantEnabled());
    // A lower bound, one for each of the three accepted changes (picker, names, switch), because a
    // single change may signal more than once.
    EXPECT_GE(changed.count(), 3);
}

TEST(AssistantSettingsModel, AssistantRowsCarryTheLanguageModelsReasonWhenItsEngineCannotRun)
{
    const QString reason = u"This local AI model is not available on this platform."_qs;
    const struct {
        const char* name;
        bool refused;
    } cases[] = {{"refused", true}, {"runs", false}};
    for (const auto& c : cases) {
        PaneFixture f;
        AssistantSettingsModel model(f.context());
        EXPECT_TRUE(model.assistantAvailable()) << "nothing is known before a scan";
        QSignalSpy changed(&model, &AssistantSettingsModel::changed);
        // The two plans differ just in the availability passed last: one refuses the mlx runtime
        // with the reason above, the other leaves the default. Any difference in the rows
        // therefore comes from the engine, not from the computer or the chosen models.
        const AdaptiveSetupPlan plan =
            c.refused ? handPlan(largeComputer(), ID::whisperSmall216MB, ID::gemma4E2B4Bit, std::nullopt,
                                 RefusingAvailability(AdaptiveModelRuntime::mlx, reason))
                      : handPlan(largeComputer(), ID::whisperSmall216MB, ID::gemma4E2B4Bit, std::nullopt);
        f.setup.scan(scanResult(plan, largeComputer()));
        EXPECT_GE(changed.count(), 1) << c.name;
        EXPECT_EQ(model.assistantAvailable(), !c.refused) << c.name;
        // The engine's sentence must arrive unchanged, and a model that can run must leave the
        // reason empty.
        EXPECT_EQ(model.unavailableReason(), c.refused ? reason : QString()) << c.name;
    }
}

// Without its model on disk the switch does not claim that translation keeps
// working: it says the model is missing and where it is downloaded; once a
// scan finds the model, it says what turning it off does.
TEST(AssistantSettingsModel, TheSwitchSaysWhenTheModelIsNotDownloaded)
{
    PaneFixture f;
    f.setup.settings->setBuiltinLLMModelRaw(u"gemma4-e2b-4bit"_qs);
    AssistantSettingsModel model(f.context());
    const QString off = u"Off = no language model is loaded or warmed, Ask and the Assistant Hub are hidden. "
                        u"Transcription, translation and read-aloud keep working."_qs;
    EXPECT_EQ(model.switchSubtitle(), off) << "nothing is known to be missing before a scan";
    const AdaptiveSetupPlan plan = handPlan(largeComputer(), ID::whisperSmall216MB, ID::gemma4E2B4Bit, std::nullopt);
    // The last argument lists the models found on disk. With just the speech model there, the
    // language model counts as missing, although the plan chooses it.
    f.setup.scan(scanResult(plan, largeComputer(), {ID::whisperSmall216MB}));
    EXPECT_FALSE(model.isModelOnDisk());
    EXPECT_EQ(model.switchSubtitle(),
              u"The local AI model is not downloaded yet. Download it in Models & Quality. Transcription and "
              u"read-aloud keep working without it; translation and the assistant need it."_qs);
    // Checked apart from the full text because this is the promise that would be untrue while the
    // model is missing.
    EXPECT_FALSE(model.switchSubtitle().contains(u"translation and read-aloud keep working"_qs));
    // Same plan and computer, one more model on disk: the subtitle returns to the first text
    // because of the download state alone.
    f.setup.scan(scanResult(plan, largeComputer(), {ID::whisperSmall216MB, ID::gemma4E2B4Bit}));
    EXPECT_TRUE(model.isModelOnDisk());
    EXPECT_EQ(model.switchSubtitle(), off);
}

// Before any scan, or after a failed one, there is no plan: the rows still
// know from this computer's engines that the language model cannot run.
TEST(AssistantSettingsModel, WithoutAPlanTheEnginesSayWhetherTheAssistantCanRun)
{
    const QString reason = u"This local AI model is not available on this platform."_qs;
    // The context holds a plain pointer to this object, so it is declared before the model and
    // outlives it.
    const RefusingAvailability engines(AdaptiveModelRuntime::mlx, reason);
    PaneFixture f;
    ModelsPaneContext context = f.context();
    // Must be set before the model is built from the context. No scan follows, so the engines are
    // the sole source of the answer.
    context.engineAvailability = &engines;
    AssistantSettingsModel model(context);
    EXPECT_FALSE(model.assistantAvailable());
    EXPECT_EQ(model.unavailableReason(), reason);
}

// The window is closing while a download runs: the job is asked to stop, so
// it neither outlives the pane nor holds up the quit.
TEST(ModelsQualityPaneModel, GoingAwayStopsEveryRunningJob)
{
    PaneFixture f;
    auto pane = std::make_unique<ModelsQualityPaneModel>(f.context());
    // The tickets are kept by the test, which lets their stop state be read after the pane that
    // issued them is gone. Two different jobs show that more than the latest one is stopped.
    const ModelsPaneJobs::Ticket voice = pane->jobs().begin(ModelsPaneJob::textToSpeech);
    const ModelsPaneJobs::Ticket pack = pane->jobs().begin(ModelsPaneJob::regionalPack);
    pane.reset();
    EXPECT_TRUE(voice.stop.stop_requested());
    EXPECT_TRUE(pack.stop.stop_requested());
}

TEST(ModelsQualityPaneModel, LanguageModelDescriptionFollowsTheAssistantSwitch)
{
    PaneFixture f;
    ModelsQualityPaneModel pane(f.context());
    QSignalSpy texts(&pane, &ModelsQualityPaneModel::textsChanged);
    EXPECT_EQ(pane.languageModelDescription(), u"Assistant, Ask, summaries, document translation"_qs);
    f.setup.settings->setAssistantEnabled(false);
    // Exactly one signal, and with no event loop run in between: the pane hears of the setting
    // during the write itself.
    EXPECT_EQ(texts.count(), 1);
    EXPECT_EQ(pane.languageModelDescription(),
              u"Document translation, summaries and meeting briefs (the assistant itself is off)"_qs);
    // The context the pane hands on must point at the pane's own status and jobs, or its parts
    // would report into different objects.
    EXPECT_EQ(pane.context().status, &pane.status());
    EXPECT_EQ(pane.context().jobs, &pane.jobs());
}

// Every text of the frame is read again in the new language as soon as it changes.
TEST(ModelsQualityPaneModel, TextsFollowTheInterfaceLanguage)
{
    PaneFixture f;
    f.setup.scan(scanResult(handPlan(largeComputer(), ID::whisperSmall216MB, ID::gemma4E2B4Bit, std::nullopt),
                            largeComputer()));
    ModelsQualityPaneModel pane(f.context());
    QSignalSpy paneTexts(&pane, &ModelsQualityPaneModel::textsChanged);
    QSignalSpy bannerTexts(pane.banner(), &SetupBannerModel::changed);
    QSignalSpy rowTexts(pane.assistantSettings(), &AssistantSettingsModel::changed);
    // English comes last, so a full run also leaves the shared language setting on "en" for the
    // tests after it.
    const struct {
        const char* language;
        const char* title;
        const char* section;
        const char* button;
        const char* row;
    } cases[] = {
        {"ru", "Этот компьютер", "Языковая модель", "Установить рекомендуемый пакет", "Не выгружать"},
        {"es", "Este ordenador", "Modelo de lenguaje", "Instalar el paquete recomendado", "Mantener cargado"},
        {"en", "This computer", "Language model", "Install recommended package", "Keep loaded"},
    };
    int changes = 0;
    for (const auto& c : cases) {
        // Written to the standard store, not through the fixture's settings, because the interface
        // language is read from there.
        SettingsKeys::uiLanguageRaw.write(UserDefaults::standard(), QString::fromLatin1(c.language));
        ++changes;
        // Waits for an exact total: 1 after "ru", 2 after "es", 3 after "en". A second signal for
        // one language would push the count past the next target and show up as a failure. The
        // banner and row counts below are lower bounds only.
        ASSERT_TRUE(QM_PUMP_UNTIL(paneTexts.count() == changes)) << c.language;
        EXPECT_GE(bannerTexts.count(), changes);
        EXPECT_GE(rowTexts.count(), changes);
        EXPECT_EQ(localized(QStringLiteral("This computer")).toStdString(), c.title);
        EXPECT_EQ(localized(QStringLiteral("Language model")).toStdString(), c.section);
        EXPECT_EQ(pane.banner()->mainButtonTitle().toStdString(), c.button);
        // The last option is the "Keep loaded" row, so the picker's list has to be built again and
        // not kept from the first language.
        EXPECT_EQ(pane.assistantSettings()->idleUnloadOptions().last().toStdString(), c.row);
    }
}

} // namespace
} // namespace qm

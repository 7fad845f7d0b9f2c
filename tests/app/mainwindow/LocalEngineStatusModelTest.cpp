// SPDX-License-Identifier: GPL-3.0-or-later
#include "LampTestSupport.h"
#include "LocalEngineStatusModel.h"
#include "MainWindowFixture.h"

#include "core/settings/SettingsKeys.h"
#include "support/EventLoop.h"
#include "support/FailureCauseCases.h"

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <initializer_list>

namespace qm {
namespace {

using Role = AdaptiveModelRole;
using Phase = AdaptiveSetupControl::Phase;
using RoleLine = AssistantModelInventory::RoleLine;

const RoleLine& speechLine = test::healthySpeechLine;
const RoleLine& voiceLine = test::systemVoiceLine;

QStringList writtenKeys()
{
    return {SettingsKeys::uiLanguageRaw.name(), SettingsKeys::showModelNames.name(),
            SettingsKeys::transcriptionEngineRaw.name(), SettingsKeys::qwenSpeechPackEnabled.name(),
            SettingsKeys::builtinLLMModelRaw.name()};
}

// Switches the interface language; true once the pill has redrawn for it
// (English is the language every test starts in, so it redraws nothing).
bool switchLanguage(const char* language, const QSignalSpy& changed)
{
    const int before = changed.count();
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), QString::fromUtf8(language));
    return QString::fromUtf8(language) == u"en" || QM_PUMP_UNTIL(changed.count() > before);
}

TEST(LocalEngineStatusModel, AllReadyShowsTheQualityWordsAndTheSummaryInEveryLanguage)
{
    test::SettingsRestorer restore(writtenKeys());
    test::MainWindowFixture fixture;
    fixture.inventory->setLines({speechLine, voiceLine});
    MainWindowModel window(fixture.environment());
    LocalEngineStatusModel& pill = *window.engineStatus();
    QSignalSpy changed(&pill, &LocalEngineStatusModel::changed);

    const struct {
        const char* language;
        const char* state;
        const char* model;
        const char* tooltip;
        const char* name;
        const char* hint;
    } languages[] = {
        {"en", "Local engine · Ready", "Quality: Efficient local AI",
         "Local AI is ready. Quillmarsh selected the strongest setup this computer can run.",
         "Local engine: Ready. Efficient local AI",
         "Local AI is ready. Quillmarsh selected the strongest setup this computer can run. Open Models & Quality"},
        {"ru", "Локальный движок · Готово", "Качество: Экономичный локальный ИИ",
         "Локальный ИИ готов. Quillmarsh выбрал самую мощную конфигурацию, которую может запустить этот компьютер.",
         "Локальный движок: Готово. Экономичный локальный ИИ",
         "Локальный ИИ готов. Quillmarsh выбрал самую мощную конфигурацию, которую может запустить этот компьютер. "
         "Открыть «Модели и качество»"},
        {"es", "Motor local · Listo", "Calidad: IA local eficiente",
         "La IA local está lista. Quillmarsh eligió la configuración más potente que puede ejecutar este ordenador.",
         "Motor local: Listo. IA local eficiente",
         "La IA local está lista. Quillmarsh eligió la configuración más potente que puede ejecutar este ordenador. "
         "Abrir Modelos y calidad"},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.language);
        ASSERT_TRUE(switchLanguage(l.language, changed));
        EXPECT_EQ(pill.lamp(), SystemLamp::ready);
        EXPECT_EQ(pill.tone(), QuillmarshStatusTone::Success);
        EXPECT_EQ(pill.stateText(), QString::fromUtf8(l.state));
        EXPECT_EQ(pill.modelText(), QString::fromUtf8(l.model));
        EXPECT_EQ(pill.tooltip(), QString::fromUtf8(l.tooltip));
        EXPECT_EQ(pill.accessibleName(), QString::fromUtf8(l.name));
        EXPECT_EQ(pill.accessibleHint(), QString::fromUtf8(l.hint));
    }
}

// What the ready pill says of its language model in one interface language.
struct PillTexts {
    const char* language;
    const char* model;
    const char* tooltip;
};

// The pill in each language: ready, with these model words and tooltip.
void expectPillTexts(LocalEngineStatusModel& pill, const QSignalSpy& changed, std::initializer_list<PillTexts> texts)
{
    for (const PillTexts& l : texts) {
        SCOPED_TRACE(l.language);
        ASSERT_TRUE(switchLanguage(l.language, changed));
        EXPECT_EQ(pill.lamp(), SystemLamp::ready);
        EXPECT_EQ(pill.modelText(), QString::fromUtf8(l.model));
        EXPECT_EQ(pill.tooltip(), QString::fromUtf8(l.tooltip));
        EXPECT_TRUE(pill.accessibleName().endsWith(QString::fromUtf8(l.model)));
    }
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs);
}

struct LanguageTooltip {
    const char* language;
    QString tooltip;
};

// The pill in each language: this lamp and tooltip; it ends in English again.
void expectTooltips(LocalEngineStatusModel& pill, const QSignalSpy& changed, SystemLamp lamp,
                    std::initializer_list<LanguageTooltip> cases)
{
    for (const LanguageTooltip& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(switchLanguage(c.language, changed));
        EXPECT_EQ(pill.lamp(), lamp);
        EXPECT_EQ(pill.tooltip(), c.tooltip);
    }
    UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs);
    ASSERT_TRUE(QM_PUMP_UNTIL(pill.tooltip() == cases.begin()->tooltip));
}

// Where the plan refuses the language model's engine, the pill does not name
// the built-in model's quality nor say that local AI is ready: it says speech
// only, and the tooltip gives the plan's reason. Names shown keep the engine
// line, and a plan that admits the model again brings the quality words back.
TEST(LocalEngineStatusModel, WithoutARunnableLanguageModelThePillSaysSpeechOnlyAndWhy)
{
    test::SettingsRestorer restore(writtenKeys());
    test::MainWindowFixture fixture;
    fixture.inventory->setLines({speechLine, voiceLine});
    fixture.withoutLanguageModel();
    MainWindowModel window(fixture.environment());
    LocalEngineStatusModel& pill = *window.engineStatus();
    QSignalSpy changed(&pill, &LocalEngineStatusModel::changed);

    expectPillTexts(pill, changed,
                    {{"en", "Speech only",
                      "Local speech recognition is ready. This local AI model is not available on this platform."},
                     {"ru", "Только речь",
                      "Локальное распознавание речи готово. Эта локальная модель ИИ недоступна на этой платформе."},
                     {"es", "Solo voz",
                      "El reconocimiento de voz local está listo. Este modelo de IA local no está disponible en esta "
                      "plataforma."}});
    ASSERT_TRUE(QM_PUMP_UNTIL(pill.modelText() == u"Speech only"_qs));
    AdaptiveSetupControl::State state = fixture.setup->published;
    state.languageModelUnavailableReason.clear();
    fixture.setup->publish(state);
    EXPECT_EQ(pill.modelText(), u"Quality: Efficient local AI"_qs);
    EXPECT_EQ(pill.tooltip(), u"Local AI is ready. Quillmarsh selected the strongest setup this computer can run."_qs);
}

// A chosen language model the last scan did not find on disk has no quality
// to promise: the pill says it is not downloaded and the tooltip where to get
// it, in every language; once a scan finds it, the quality words come back.
TEST(LocalEngineStatusModel, ALanguageModelThatIsNotDownloadedIsNamedAsMissing)
{
    test::SettingsRestorer restore(writtenKeys());
    test::MainWindowFixture fixture;
    fixture.inventory->setLines({speechLine, voiceLine});
    AdaptiveSetupControl::State state = fixture.setup->published;
    state.installedLanguageModels.clear();
    fixture.setup->publish(state);
    MainWindowModel window(fixture.environment());
    LocalEngineStatusModel& pill = *window.engineStatus();
    QSignalSpy changed(&pill, &LocalEngineStatusModel::changed);

    expectPillTexts(pill, changed,
                    {{"en", "AI model not downloaded",
                      "Local speech recognition is ready. The local AI model is not downloaded yet. Download it in "
                      "Models & Quality."},
                     {"ru", "Модель ИИ не скачана",
                      "Локальное распознавание речи готово. Модель локального ИИ ещё не скачана. Скачайте её в "
                      "разделе «Модели и качество»."},
                     {"es", "Modelo de IA sin descargar",
                      "El reconocimiento de voz local está listo. El modelo de IA local aún no se ha descargado. "
                      "Descárgalo en Modelos y calidad."}});
    ASSERT_TRUE(QM_PUMP_UNTIL(pill.modelText() == u"AI model not downloaded"_qs));
    fixture.setup->publish(test::MainWindowFixture::verifiedSetup()->published);
    EXPECT_EQ(pill.modelText(), u"Quality: Efficient local AI"_qs);
}

// A setup that failed of a known cause names it in the pill; the engines that
// still work keep their lamp (transcription is not "needs attention" because
// a download was refused), and the tooltip says what works and the cause.
TEST(LocalEngineStatusModel, AFailedSetupOfAKnownCauseNamesItAndKeepsTheWorkingEnginesLamp)
{
    test::SettingsRestorer restore(writtenKeys());
    test::MainWindowFixture fixture;
    fixture.inventory->setLines({speechLine, voiceLine});
    MainWindowModel window(fixture.environment());
    LocalEngineStatusModel& pill = *window.engineStatus();
    QSignalSpy changed(&pill, &LocalEngineStatusModel::changed);
    UserDefaults::standard().setBoolean(SettingsKeys::showModelNames.name(), false);
    for (const char* language : test::interfaceLanguages) {
        ASSERT_TRUE(switchLanguage(language, changed));
        for (const test::FailureCauseCase& cause : test::failureCauseCases()) {
            for (const bool lookedUp : {false, true}) {
                SCOPED_TRACE(std::string(language) + " · " + cause.name);
                fixture.setup->set(Phase::failed, {}, cause.written(lookedUp));
                EXPECT_EQ(pill.lamp(), SystemLamp::ready);
                EXPECT_EQ(pill.tooltip(), localized(u"Local speech recognition is ready."_qs) + u' ' + cause.sentence());
                fixture.setup->set(Phase::idle);
            }
        }
    }
    // A failure of no known cause still asks for attention.
    fixture.setup->set(Phase::failed, {}, u"Model checksum mismatch"_qs);
    EXPECT_EQ(pill.lamp(), SystemLamp::failed);
}

TEST(LocalEngineStatusModel, EveryInputsChangeRedrawsThePill)
{
    test::SettingsRestorer restore(writtenKeys());
    test::MainWindowFixture fixture;
    fixture.inventory->setLines({speechLine, voiceLine});
    MainWindowModel window(fixture.environment());
    LocalEngineStatusModel& pill = *window.engineStatus();
    QSignalSpy changed(&pill, &LocalEngineStatusModel::changed);
    UserDefaults::standard().setBoolean(SettingsKeys::showModelNames.name(), true);
    ASSERT_TRUE(QM_PUMP_UNTIL(pill.modelText() == u"Model: Whisper Small"_qs));

    // A model download (the assistant is off: the inventory has no language-model line).
    fixture.modelDownloads.setItems({{u"whisper"_qs, u"Whisper Large · 632 MB"_qs, 0.1, {}, {}, {}}});
    EXPECT_EQ(pill.lamp(), SystemLamp::preparing);
    EXPECT_TRUE(pill.preparing());
    EXPECT_EQ(pill.modelText(), u"Model: Whisper Large"_qs);
    EXPECT_EQ(pill.tooltip(), u"Whisper Large · 632 MB · Preparing…"_qs);
    fixture.modelDownloads.setItems({});
    EXPECT_EQ(pill.lamp(), SystemLamp::ready);

    // The adaptive setup's phase is observed: a failure and its end both show at once.
    fixture.setup->set(Phase::failed, {}, u"No space left for the models."_qs);
    EXPECT_EQ(pill.lamp(), SystemLamp::failed);
    EXPECT_TRUE(pill.failed());
    EXPECT_EQ(pill.tooltip(), u"No space left for the models."_qs);
    fixture.setup->set(Phase::scanning, u"Checking this computer…"_qs);
    EXPECT_EQ(pill.lamp(), SystemLamp::preparing);
    EXPECT_EQ(pill.tooltip(), u"Checking this computer…"_qs);
    fixture.setup->set(Phase::installed);
    EXPECT_EQ(pill.lamp(), SystemLamp::ready);

    // With names hidden a failure reads as the summary sentence.
    fixture.setup->set(Phase::failed, {}, u"No space left for the models."_qs);
    UserDefaults::standard().setBoolean(SettingsKeys::showModelNames.name(), false);
    ASSERT_TRUE(QM_PUMP_UNTIL(pill.modelText() == u"Quality: Efficient local AI"_qs));
    EXPECT_EQ(pill.tooltip(), u"Local AI needs attention. Open Models & Quality to repair it."_qs);
    fixture.setup->set(Phase::idle);

    // The inventory: the assistant turned on brings the language-model line,
    // whose trouble is said beside the engines' lamp, never in it.
    const int before = changed.count();
    fixture.inventory->setLines(
        {speechLine, {Role::languageModel, u"Gemma 4 E4B"_qs, u"Not installed"_qs, {}}, voiceLine});
    EXPECT_EQ(changed.count(), before + 1);
    EXPECT_EQ(pill.lamp(), SystemLamp::ready);
    EXPECT_EQ(pill.stateText(), u"Local engine · Ready"_qs);
    EXPECT_EQ(pill.modelText(), u"AI model needs attention"_qs);
    EXPECT_EQ(pill.tooltip(), u"Local speech recognition is ready. The local AI model needs attention. Open Models "
                              u"& Quality to repair it."_qs);
    fixture.inventory->setLines(
        {speechLine, {Role::languageModel, u"Gemma 4 E4B"_qs, u"loaded in memory"_qs, {}}, voiceLine});

    // A stored model of another size changes the quality words.
    UserDefaults::standard().setString(SettingsKeys::builtinLLMModelRaw.name(), u"qwen3.5-9b-4bit"_qs);
    ASSERT_TRUE(QM_PUMP_UNTIL(pill.modelText() == u"Quality: Powerful local AI"_qs));
}

// A speech model whose download failed leaves the speech line needing
// attention: the pill names speech recognition, not the local AI, in each
// interface language, and clears as soon as the speech line is healthy again.
TEST(LocalEngineStatusModel, AFailedSpeechLineIsNamedAsSpeechAndClearsWhenSpeechWorks)
{
    test::SettingsRestorer restore(writtenKeys());
    test::MainWindowFixture fixture;
    const RoleLine failedSpeech{Role::speechRecognition, u"Whisper Small · multilingual"_qs,
                                u"NOT installed — nothing here can transcribe until it is downloaded (Settings → "
                                u"Models & Quality)"_qs,
                                {}};
    fixture.inventory->setLines({failedSpeech, voiceLine});
    MainWindowModel window(fixture.environment());
    LocalEngineStatusModel& pill = *window.engineStatus();
    QSignalSpy changed(&pill, &LocalEngineStatusModel::changed);
    expectTooltips(
        pill, changed, SystemLamp::failed,
        {{"en", u"Speech recognition needs attention. Open Models & Quality to repair it."_qs},
         {"ru", u"Распознавание речи требует внимания. Откройте «Модели и качество», чтобы устранить проблему."_qs},
         {"es", u"El reconocimiento de voz requiere atención. Abre Modelos y calidad para repararlo."_qs}});
    fixture.inventory->setLines({speechLine, voiceLine});
    EXPECT_EQ(pill.lamp(), SystemLamp::ready);
    EXPECT_EQ(pill.tooltip(),
              u"Local AI is ready. Quillmarsh selected the strongest setup this computer can run."_qs);
}

// A Whisper model that is not downloaded while the system engine takes its
// jobs is no fault: the pill is ready and says who transcribes until when, in
// each language; after a refused download it names the refusal and that a
// later try can work. (Where nothing can transcribe, the test above.)
TEST(LocalEngineStatusModel, TheSystemEngineStandingInForWhisperIsReadyAndSaysSo)
{
    test::SettingsRestorer restore(writtenKeys());
    test::MainWindowFixture fixture;
    const RoleLine standsIn{Role::speechRecognition, u"Whisper openai_whisper-small_216MB"_qs,
                            u"NOT installed — jobs use the system engine until it is downloaded (Settings → Models & "
                            u"Quality)"_qs,
                            {}};
    fixture.inventory->setLines({standsIn, voiceLine});
    MainWindowModel window(fixture.environment());
    LocalEngineStatusModel& pill = *window.engineStatus();
    QSignalSpy changed(&pill, &LocalEngineStatusModel::changed);
    const QString ready = u"Local speech recognition is ready: the system engine transcribes until a Whisper model "
                          u"is downloaded in Models & Quality."_qs;
    expectTooltips(pill, changed, SystemLamp::ready,
                   {{"en", ready},
                    {"ru", u"Локальное распознавание речи готово: пока модель Whisper не скачана в разделе «Модели и "
                           u"качество», расшифровывает системный движок."_qs},
                    {"es", u"El reconocimiento de voz local está listo: el motor del sistema transcribe hasta que se "
                           u"descargue un modelo Whisper en Modelos y calidad."_qs}});

    // The failed download's cause, as the speech engine's note carries it:
    // the note's words (here the installer's own, in no interface language)
    // are never read for one, and a note of no cause adds nothing.
    const auto showNote = [&](const QString& words, std::optional<FailureCause> cause) {
        fixture.transcription.status().change([&](TranscriptionState& s) {
            s.engineNote = words;
            s.engineNoteCause = cause;
        });
        test::drainMainThread();
    };
    for (const char* language : test::interfaceLanguages) {
        ASSERT_TRUE(switchLanguage(language, changed));
        for (const FailureCause cause : allFailureCauses()) {
            SCOPED_TRACE(std::string(language) + " · " + failureCauseRawValue(cause).toStdString());
            showNote(u"pack 0x2f: E_FETCH"_qs, cause);
            EXPECT_EQ(pill.tooltip(), localized(ready) + u' ' + failureCauseText(cause));
            EXPECT_EQ(pill.lamp(), SystemLamp::ready);
        }
        showNote(u"The model server returned HTTP 403."_qs, std::nullopt);
        EXPECT_EQ(pill.tooltip(), localized(ready)) << language;
    }
}

TEST(LocalEngineStatusModel, PressingThePillOpensModelsAndQuality)
{
    test::MainWindowFixture fixture;
    MainWindowModel window(fixture.environment());
    window.engineStatus()->openModelsAndQuality();
    EXPECT_EQ(window.navigation()->selectedNav(), QuillmarshNav::settings);
    EXPECT_EQ(window.navigation()->settingsInitialSection(), SettingsSection::models);
}

// Counts its runs and notes whether any ran on the main thread.
struct CountingProbe {
    std::shared_ptr<std::atomic<int>> runs = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<bool>> onMainThread = std::make_shared<std::atomic<bool>>(false);
    SpeechServerInstallation answer;

    SpeechServerInstallCheck::Probe probe() const
    {
        return [runs = runs, onMain = onMainThread, answer = answer] {
            ++*runs;
            if (QThread::currentThread() == QCoreApplication::instance()->thread())
                *onMain = true;
            return answer;
        };
    }
};

TEST(LocalEngineStatusModel, TheSpeechServerInstallCheckRunsOffTheMainThreadAndIsCached)
{
    test::SettingsRestorer restore(writtenKeys());
    UserDefaults::standard().setString(SettingsKeys::transcriptionEngineRaw.name(), u"qwen3asr"_qs);
    UserDefaults::standard().setBoolean(SettingsKeys::qwenSpeechPackEnabled.name(), true);
    test::MainWindowFixture fixture;
    fixture.inventory->setLines({{Role::speechRecognition, u"Qwen3-ASR"_qs, u"Not installed"_qs, {}}, voiceLine});
    MainWindowModel window(fixture.environment());
    CountingProbe probe;
    probe.answer = {true, {SpeechServerInstallation::Pack::recognitionLive}};
    LocalEngineStatusModel pill(&window, probe.probe());

    // Until the check answers, the server's lamp reads preparing.
    EXPECT_EQ(pill.lamp(), SystemLamp::preparing);
    ASSERT_TRUE(QM_PUMP_UNTIL(pill.lamp() == SystemLamp::ready));
    EXPECT_FALSE(*probe.onMainThread);

    // Redrawing reads the cached answer; only a change of the inputs asks again.
    const int runs = *probe.runs;
    for (int i = 0; i < 5; ++i)
        pill.recompute();
    fixture.inventory->setLines({{Role::speechRecognition, u"Qwen3-ASR"_qs, u"idle"_qs, {}}, voiceLine});
    test::drainMainThread();
    EXPECT_EQ(*probe.runs, runs);
    EXPECT_EQ(pill.lamp(), SystemLamp::ready);

    UserDefaults::standard().setString(SettingsKeys::qwenASRModeRaw.name(), u"quality"_qs);
    ASSERT_TRUE(QM_PUMP_UNTIL(pill.lamp() == SystemLamp::failed));
    ASSERT_TRUE(QM_PUMP_UNTIL(*probe.runs == runs + 1));
    UserDefaults::standard().remove(SettingsKeys::qwenASRModeRaw.name());
}

} // namespace
} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/dictation/DictationWiring.h"

#include "base/Clock.h"
#include "core/AppContext.h"
#include "core/Localization.h"
#include "platform/UserDefaults.h"
#include "platform/desktop/RightCommandMonitor.h"
#include "platform/desktop/SystemSounds.h"
#include "platform/pulse/PulseMicrophoneSource.h"
#include "services/dictation/DictationController.h"
#include "services/dictation/DictationTray.h"
#include "services/dictation/VoiceTriggerController.h"
#include "services/transcription/TranscriptionService.h"
#include "services/wiring/ServicesModule.h"
#include "speech/Notifier.h"
#include "speech/translation/AppleTranslator.h"

#include <QClipboard>
#include <QGuiApplication>

namespace qm {

namespace {

// Product health as the context holds it when it is used.
class ContextProductHealth final : public ProductHealthControl {
public:
    explicit ContextProductHealth(AppContext& context) : m_context(context) {}
    void start() override {}
    void recordTelemetryEvent(const QString& name, const QMap<QString, double>& numbers,
                              const QMap<QString, QString>& tags) override
    {
        m_context.productHealth->recordTelemetryEvent(name, numbers, tags);
    }
    void reportTaskSucceeded(FeedbackContext context) override { m_context.productHealth->reportTaskSucceeded(context); }
    void reportModelReady() override { m_context.productHealth->reportModelReady(); }
    void reportOperationFailure(FeedbackContext context, FeedbackErrorCode code) override
    {
        m_context.productHealth->reportOperationFailure(context, code);
    }

private:
    AppContext& m_context;
};

// The translation client as the context holds it when it is used. The
// context's roles are set once, during start-up, before any dictation runs,
// so the worker only ever reads the member.
class ContextTextTranslation final : public TextTranslationControl {
public:
    explicit ContextTextTranslation(AppContext& context) : m_context(context) {}
    std::optional<QString> translate(const QString& text, const std::optional<QString>& source, const QString& target,
                                     std::stop_token stop) override
    {
        const std::shared_ptr<TextTranslationControl> role = m_context.textTranslation;
        return role->translate(text, source, target, stop);
    }

private:
    AppContext& m_context;
};

} // namespace

void wireDictation(AppContext& context, ServicesModule& services, const SpeechEngineReadiness& readiness)
{
    // The process's one tray and system translator, which the sections reach
    // through the services' module.
    DictationTray& tray = DictationTray::shared();
    AppleTranslator& systemTranslator = AppleTranslator::shared();
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    DictationController::Dependencies deps;
    deps.monitor = std::shared_ptr<RightCommandMonitor>(
        RightCommandMonitor::forPlatform(gui ? QGuiApplication::platformName() : QString()));
    deps.monitor->shortcutDescription = localized(QStringLiteral("Hold to dictate"));
    // One source per recorder: a source records one capture at a time, and
    // dictation, its microphone test and the voice trigger may overlap.
    deps.microphone = std::make_shared<PulseMicrophoneSource>();
    deps.testMicrophone = [] { return std::make_shared<PulseMicrophoneSource>(); };
    deps.pipeline.defaults = &UserDefaults::standard();
    deps.pipeline.transcription = context.transcription;
    deps.pipeline.paste = context.paste;
    deps.pipeline.productHealth = std::make_shared<ContextProductHealth>(context);
    deps.pipeline.translationClient = std::make_shared<ContextTextTranslation>(context);
    deps.pipeline.sounds = SystemSounds::desktop();
    deps.pipeline.tray = &tray;
    deps.pipeline.systemTranslate = [&systemTranslator](const QString& text, const std::optional<QString>& source,
                                                        const QString& target, std::stop_token stop) {
        return systemTranslator.translate(text, source, target, stop);
    };
    if (gui)
        deps.pipeline.copyToClipboard = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
    deps.pipeline.notify = [](const QString& title, const QString& body) { Notifier::post(title, body); };
    deps.readiness = readiness;
    deps.clock = &Clock::system();
    auto dictation = std::make_shared<DictationController>(std::move(deps));
    context.dictation = dictation;
    services.dictation = dictation;
    services.dictationTray = &tray;
    services.systemTranslator = &systemTranslator;

    VoiceTriggerController::Dependencies trigger;
    trigger.microphone = std::make_shared<PulseMicrophoneSource>();
    trigger.defaults = &UserDefaults::standard();
    trigger.transcription = context.transcription;
    trigger.askBar = [&context]() -> AskBarControl& { return *context.askBar; };
    trigger.sounds = SystemSounds::desktop();
    trigger.readiness = readiness;
    auto voiceTrigger = std::make_shared<VoiceTriggerController>(std::move(trigger));
    context.voiceTrigger = voiceTrigger;
    services.voiceTrigger = voiceTrigger;
}

} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/ListenPaneSection.h"

#include "app/view/mainwindow/MainWindowModel.h"
#include "app/view/settings/ListenPaneModel.h"
#include "app/view/settings/SettingsPaneRegistry.h"
#include "core/SettingsSectionRequest.h"
#include "core/roles/AssistantModelInventory.h"
#include "core/roles/VoiceControl.h"
#include "llm/MLXEngine.h"
#include "services/dictation/VoiceTriggerController.h"
#include "speech/server/MLXAudioClient.h"
#include "speech/server/QwenSpeechPackLookup.h"
#include "speech/server/QwenSpeechRuntime.h"
#include "speech/server/QwenSpeechRuntimeInstaller.h"
#include "speech/voice/SupertonicTTS.h"

#include <QPointer>
#include <QUrl>

namespace qm {

namespace {

ListenPaneModel::WakeWord wakeWordOver(VoiceTriggerController* trigger)
{
    if (!trigger)
        return {};
    QPointer<VoiceTriggerController> target(trigger);
    ListenPaneModel::WakeWord wakeWord;
    wakeWord.start = [target] {
        if (target)
            target->start();
    };
    wakeWord.stop = [target] {
        if (target)
            target->stop();
    };
    wakeWord.isActive = [target] { return target && target->isActive(); };
    wakeWord.status = [target] { return target ? target->status() : QString(); };
    wakeWord.observe = [target](QObject* context, std::function<void()> changed) {
        if (target)
            QObject::connect(target.data(), &VoiceTriggerController::changed, context, std::move(changed));
    };
    return wakeWord;
}

SpeechPackProbe probeOver(std::function<const MLXAudioClient&()> client)
{
    if (!client)
        return {};
    SpeechPackProbe probe;
    probe.recognitionInstalled = [](const QString& mode) {
        return QwenSpeechPackLookup::installedVerifiedPack(MLXAudioClient::recognitionArtifact(mode));
    };
    probe.voiceInstalled = [](const QString& mode) {
        return QwenSpeechPackLookup::installedVerifiedPack(MLXAudioClient::presetVoiceArtifact(mode));
    };
    probe.speechStatus = [client] { return client().speechStatus(); };
    probe.voiceStatus = [client] { return client().voiceStatus(); };
    probe.cloneStatus = [client] { return client().status(); };
    probe.runtimeVerified = [] {
        return QwenSpeechRuntimeInstaller::isVerifiedRuntime(
            QwenSpeechRuntime::folderOf(QwenSpeechRuntime::serverExecutablePath()));
    };
    return probe;
}

} // namespace

void registerListenPane(SettingsPaneRegistry& panes, MainWindowModel& window)
{
    setSettingsSectionAvailable(settingsSectionRawValue(SettingsSection::listen));
    panes.registerPane(
        SettingsSection::listen,
        {[&window](QObject* parent) -> QObject* {
             const MainWindowEnvironment& env = window.environment();
             ListenPaneModel::Context context;
             context.settings = env.settings;
             context.work = env.work;
             context.sources = env.sources;
             context.wakeWord = wakeWordOver(env.voiceTriggerController);
             context.readAloud = env.readAloud;
             if (SupertonicTTS* voice = env.supertonic)
                 context.localVoice = {[voice] { return voice->state(); }, [voice] { return voice->lastFailure(); }};
             if (MLXEngine* engine = env.languageModel) {
                 std::shared_ptr<AssistantModelInventory> inventory = env.modelInventory;
                 context.languageModel.isDownloading = [inventory, engine] {
                     return inventory ? inventory->isLanguageModelDownloading() : engine->isDownloading();
                 };
                 context.languageModel.loadNote = [engine] { return engine->loadNote(); };
                 context.languageModel.observe = [engine](QObject* receiver, std::function<void()> changed) {
                     QObject::connect(engine, &MLXEngine::loadStateChanged, receiver, std::move(changed));
                 };
             }
             context.tools = env.assistantTools;
             context.probe = probeOver(env.speechServerClient);
             if (std::shared_ptr<VoiceControl> voice = env.voice)
                 context.hasVoiceReference = [voice] { return voice->hasUsableVoiceReference(true); };
             return new ListenPaneModel(std::move(context), parent);
         },
         QUrl(QStringLiteral("qrc:/qt/qml/Quillmarsh/Settings/qml/ListenPane.qml"))});
}

} // namespace qm

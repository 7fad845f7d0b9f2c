// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/adaptive/AdaptiveSetupDependencies.h"

#include <functional>
#include <memory>

namespace qm {

class AdaptiveSetupReadings;
class AppSettings;
class LanguageModelControl;
class NemotronStreamEngine;
class QwenSpeechPackLookup;
class QwenSpeechRuntimeInstaller;
class QwenSpeechSidecarManager;
class RegionalModelCatalog;
class SupertonicTTS;
class TranscriptionService;

// The adaptive setup's work on this computer: the scans over the readings of
// the disk and the hardware, and each role's engine. The system recogniser
// needs nothing loaded; the language model is prepared by the engine behind
// the language-model role; the local voice and the speech server's packs,
// runtime and sidecar are the speech area's engines it was given. Every call
// blocks: the controller makes them from its worker threads.
class LiveAdaptiveSetupDependencies final : public AdaptiveSetupDependencies {
public:
    // What it reads and works with, made by the adaptive setup's wiring and
    // outliving it; the engines are main-thread objects. `readings` serves
    // every scan; each other member is asked for when a call needs it, and
    // one left unset is a wiring fault (std::logic_error).
    struct Parts {
        std::shared_ptr<AdaptiveSetupReadings> readings;
        const RegionalModelCatalog* catalog = nullptr;
        TranscriptionService* transcription = nullptr;
        AppSettings* settings = nullptr;
        NemotronStreamEngine* streaming = nullptr;
        QwenSpeechPackLookup* speechPacks = nullptr;
        SupertonicTTS* voice = nullptr;
        // The optional speech server's objects, made only when a call first
        // asks for them (start-up never does).
        std::function<QwenSpeechSidecarManager&()> speechServer;
        std::function<QwenSpeechRuntimeInstaller&()> runtimeInstaller;
        // The language-model engine, wired after this area: asked for when a
        // preload runs; none (or an empty function) while no engine is there.
        std::function<std::shared_ptr<LanguageModelControl>()> languageModel;
    };

    explicit LiveAdaptiveSetupDependencies(Parts parts);
    ~LiveAdaptiveSetupDependencies() override;

    HardwareAndPlan scanAndPlan() override;
    VerifiedScanResult scanAndPlanInBackground(const QString& voiceID, std::stop_token token) override;
    AdaptiveLocalEngineVerification verifyCurrentEngines(const AdaptiveCurrentEngineSelection& selection) override;
    bool isDecisionAvailableOffline(const AdaptiveModelDecision& decision, const QString& voiceID) override;

    void preloadSpeech(const QString& modelName, const NoteSink& engineNotes, std::stop_token token) override;
    void preloadLanguageModel(const QString& preferenceValue, const NoteSink& notes, std::stop_token token) override;
    void preloadVoice(const QString& voiceID, std::stop_token token) override;
    void preloadQwenVoice(bool largeModel, const NoteSink& notes, std::stop_token token) override;

    bool verifyQwenVoiceRuntime() override;
    std::optional<QString> installQwenVoiceRuntime(const NoteSink& notes) override;
    QString speechRuntimeFolder() override;
    void startQwenSpeechSidecar() override;
    void reapplyQwenVoicePreference() override;

    bool adoptPinnedLocalModel(const AdaptiveModelSpec& model, std::stop_token token) override;
    void markNemotronVerified(const QString& directory) override;

private:
    const RegionalModelCatalog& catalog() const;
    TranscriptionService& transcription() const;
    AppSettings& settings() const;
    NemotronStreamEngine& streaming() const;
    QwenSpeechPackLookup& speechPacks() const;
    SupertonicTTS& voice() const;
    QwenSpeechSidecarManager& speechServer() const;
    QwenSpeechRuntimeInstaller& runtimeInstaller() const;

    Parts m_parts;
};

} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/settings/AdaptiveCurrentEngineSelection.h"
#include "core/settings/AdaptiveLocalEngineVerification.h"
#include "models/adaptive/VerifiedScanResult.h"

#include <QString>

#include <functional>
#include <optional>
#include <stop_token>

namespace qm {

// Everything slow the adaptive setup controller waits for: the scans and the
// engines of each role. The controller calls these from its worker threads,
// never from the main thread; each call blocks until its work is over. A
// cancelled token makes the waiting calls throw CancellationError once their
// work returns. The live implementation sits with the engines (services area).
class AdaptiveSetupDependencies {
public:
    // Receives progress and status texts; any thread.
    using NoteSink = std::function<void(const QString& note)>;

    virtual ~AdaptiveSetupDependencies() = default;

    // The blocking scan: hardware and plan, with the installed catalog models
    // judged from the disk. Throws when the hardware cannot be read.
    virtual HardwareAndPlan scanAndPlan() = 0;
    // The verified scan (inventory, adoptable copies, optional engines).
    // Throws CancellationError when `token` is stopped, or the scan's error.
    virtual VerifiedScanResult scanAndPlanInBackground(const QString& voiceID, std::stop_token token) = 0;
    // Whether the selected engines are usable offline, from the disk.
    virtual AdaptiveLocalEngineVerification verifyCurrentEngines(const AdaptiveCurrentEngineSelection& selection) = 0;
    // Whether a decision's model needs no download (preflight only).
    virtual bool isDecisionAvailableOffline(const AdaptiveModelDecision& decision, const QString& voiceID) = 0;

    // Installs and loads a role's model; throws SetupError or the engine's error.
    virtual void preloadSpeech(const QString& modelName, const NoteSink& engineNotes, std::stop_token token) = 0;
    virtual void preloadLanguageModel(const QString& preferenceValue, const NoteSink& notes,
                                      std::stop_token token) = 0;
    virtual void preloadVoice(const QString& voiceID, std::stop_token token) = 0;
    virtual void preloadQwenVoice(bool largeModel, const NoteSink& notes, std::stop_token token) = 0;

    // The studio voice's engine (the speech server's private runtime).
    virtual bool verifyQwenVoiceRuntime() = 0;
    // Installs the runtime; never throws. Returns the installer's failure text
    // when it ended failed, none otherwise. Installer notes go to `notes`.
    virtual std::optional<QString> installQwenVoiceRuntime(const NoteSink& notes) = 0;
    // The runtime's root folder, for the install-progress estimate.
    virtual QString speechRuntimeFolder() = 0;
    virtual void startQwenSpeechSidecar() = 0;
    virtual void reapplyQwenVoicePreference() = 0;

    // Registers verified files found on disk as the installed pack of `model`.
    // Throws the catalog's or the downloader's error.
    virtual bool adoptPinnedLocalModel(const AdaptiveModelSpec& model, std::stop_token token) = 0;

    // A verified scan found the streaming model's installation folder. Called
    // on the main thread, once the scan's result is applied.
    virtual void markNemotronVerified(const QString& directory) = 0;
};

} // namespace qm

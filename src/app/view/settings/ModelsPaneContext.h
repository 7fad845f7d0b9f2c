// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/RequiredCollaborator.h"

#include <memory>

namespace qm {

class AdaptiveEngineAvailability;
class AdaptiveSetupController;
class AppSettings;
class FastSpeechSetup;
class ModelDownloadCenter;
class ModelsPaneJobs;
class ModelsPaneReadings;
class ModelsPaneStatus;
class RegionalPackInstaller;
class RolePreparation;
class SentenceEmbeddingSetup;
class SpeakerModelsSetup;
class SpeechPackDownloader;
class VoiceControl;
class WorkPool;

// What every part of the models pane works on: the shared objects it observes
// and the pane's job slots, plus the services each section calls (small
// interfaces of this folder, so tests hand in fakes). None is owned here but
// the readings, which the pane's workers share while they read.
struct ModelsPaneContext {
    AppSettings* settings = nullptr;
    AdaptiveSetupController* adaptive = nullptr;
    ModelDownloadCenter* downloads = nullptr;
    // Set by the pane's view model, which owns the slots.
    ModelsPaneJobs* jobs = nullptr;
    // Files, loaded engines and the speech server's state; none: nothing is read.
    std::shared_ptr<ModelsPaneReadings> readings;
    // Set by the pane's view model, which owns the readiness flags.
    ModelsPaneStatus* status = nullptr;
    // The regional file-recognition packs; null: the card installs nothing.
    RegionalPackInstaller* regionalPacks = nullptr;
    // The speech server's model packs; null: the panel downloads nothing.
    SpeechPackDownloader* speechPacks = nullptr;
    // Speaker detection's models; null: the card is not shown.
    SpeakerModelsSetup* speakerModels = nullptr;
    // The fast speech engine's pack; null: the card is not shown.
    FastSpeechSetup* fastSpeech = nullptr;
    // Search by meaning's packs; null: the card is not shown.
    SentenceEmbeddingSetup* sentenceEmbeddings = nullptr;
    // Whether a recorded voice reference exists for the cloned voice; null: none.
    VoiceControl* voice = nullptr;
    // Which engines run on this computer (the catalogue's availability);
    // none: every engine does.
    const AdaptiveEngineAvailability* engineAvailability = nullptr;
    // The engines behind the role cards; none: nothing to prepare or read.
    RolePreparation* rolePreparation = nullptr;
    // The pool the pane's reads, downloads and loads run on, owned by what
    // outlives the pane; required once a part starts such work.
    WorkPool* work = nullptr;

    WorkPool& workPool() const { return requiredCollaborator(work, "ModelsPaneContext", "work"); }
};

} // namespace qm

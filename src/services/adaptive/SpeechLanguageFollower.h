// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/WorkPool.h"

#include <QObject>

#include <functional>

namespace qm {

class AdaptiveSetupController;
class DiarizationService;
class RegionalModelCatalog;
struct SpeechEngineFacts;

// Keeps the adaptive setup's published speech languages true to this
// computer: reads the speech engines' facts on a worker when it starts and
// after every scan or install, and hands what they can do to the controller
// on the main thread. Lives as long as the controller.
class SpeechLanguageFollower : public QObject {
    Q_OBJECT

public:
    // Fills in whether speaker detection runs here and its models are
    // installed; called on a worker.
    using SpeakerPackReading = std::function<void(SpeechEngineFacts&)>;

    // `catalog` says whether a Whisper model is released. Without a reading,
    // the speaker packs of the process's model store are read.
    SpeechLanguageFollower(AdaptiveSetupController& controller, RegionalModelCatalog& catalog,
                           SpeakerPackReading speakerPacks = {});

    // Reads the facts again; the answer arrives later. Main thread.
    void refresh();
    // Reads them again each time `speakers` becomes ready: a preparation may
    // have installed the speaker models. Main thread.
    void followSpeakerModels(DiarizationService& speakers);

private:
    AdaptiveSetupController& m_controller;
    RegionalModelCatalog& m_catalog;
    SpeakerPackReading m_speakerPacks;
    WorkPool m_work; // last: going away waits for a read still running
};

} // namespace qm

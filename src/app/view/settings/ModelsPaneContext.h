// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

class AdaptiveSetupController;
class AppSettings;
class ModelDownloadCenter;
class ModelsPaneJobs;
class RegionalPackInstaller;
class SpeechPackDownloader;
class VoiceControl;

// What every part of the models pane works on: the shared objects it observes
// and the pane's job slots, plus the services each section calls (small
// interfaces of this folder, so tests hand in fakes). None is owned here.
struct ModelsPaneContext {
    AppSettings* settings = nullptr;
    AdaptiveSetupController* adaptive = nullptr;
    ModelDownloadCenter* downloads = nullptr;
    // Set by the pane's view model, which owns the slots.
    ModelsPaneJobs* jobs = nullptr;
    // The regional file-recognition packs; null: the card installs nothing.
    RegionalPackInstaller* regionalPacks = nullptr;
    // The speech server's model packs; null: the panel downloads nothing.
    SpeechPackDownloader* speechPacks = nullptr;
    // Whether a recorded voice reference exists for the cloned voice; null: none.
    VoiceControl* voice = nullptr;
};

} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/LatestValueChannel.h"
#include "core/roles/AssistantModelInventory.h"
#include "resources/LocalCapabilitySnapshot.h"
#include "resources/LocalResourceSnapshot.h"

#include <QPointer>

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace qm {

class MLXEngine;
class SettingsWatch;
class UserDefaults;

// The local model inventory as the resource coordinator sees it, standing in
// until the assistant keeps an inventory of its own: the speech, local-AI and
// voice capabilities become the speech-recognition, language-model (only
// while "assistant.enabled" is on) and voice lines. A line's engine is the
// one the settings select; its state is worded in English so that the lamps'
// keywords read it (the pill shows it in the interface language). With the
// language-model engine, its line reads the engine: downloading, loading, or
// loaded in memory when the selected model is the one loaded; otherwise the
// coordinator's phase.
//
// A worker thread waits on the coordinator's snapshot stream and keeps only
// the newest snapshot; the main thread takes it from there, so a burst of
// snapshots costs one update. Lives on the main thread.
class ResourceModelInventory final : public AssistantModelInventory {
    Q_OBJECT

public:
    using Snapshots = std::shared_ptr<LatestValueChannel<LocalResourceSnapshot>>;
    // The phase of each capability that has workers.
    using Phases = std::map<LocalCapability, LocalCapabilityPhase>;

    ResourceModelInventory(Snapshots snapshots, UserDefaults& defaults, MLXEngine* engine = nullptr);
    // Closes the stream and waits for the worker thread.
    ~ResourceModelInventory() override;

    std::vector<RoleLine> roleLines() override;
    bool isLanguageModelDownloading() override;

    // The lines for capabilities in `phases`, the settings in `defaults` and
    // the engine's state, when there is an engine.
    static std::vector<RoleLine> linesFor(const Phases& phases, const UserDefaults& defaults,
                                          const MLXEngine* engine = nullptr);
    // The state text of a capability in `phase`; none: no worker has registered.
    static QString stateText(std::optional<LocalCapabilityPhase> phase);

private:
    void receive(const QPointer<ResourceModelInventory>& guard, std::stop_token token);
    void takeNewest();

    Snapshots m_snapshots;
    UserDefaults& m_defaults;
    QPointer<MLXEngine> m_engine;
    SettingsWatch* m_settings;
    Phases m_phases;

    std::mutex m_mutex;
    std::optional<LocalResourceSnapshot> m_newest; // guarded by m_mutex
    bool m_takePosted = false;                     // guarded by m_mutex
    // Declared last: the thread stops before the members it uses go away.
    std::jthread m_receiver;
};

} // namespace qm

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

class SettingsWatch;
class UserDefaults;

// The local model inventory as the resource coordinator sees it, standing in
// until the assistant keeps an inventory of its own: the speech, local-AI and
// voice capabilities become the speech-recognition, language-model (only
// while "assistant.enabled" is on) and voice lines. A line's engine is the
// one the settings select; its state is worded in English so that the lamps'
// keywords read it (the pill shows it in the interface language).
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

    ResourceModelInventory(Snapshots snapshots, UserDefaults& defaults);
    // Closes the stream and waits for the worker thread.
    ~ResourceModelInventory() override;

    std::vector<RoleLine> roleLines() override;

    // The lines for capabilities in `phases` and the settings in `defaults`.
    static std::vector<RoleLine> linesFor(const Phases& phases, const UserDefaults& defaults);
    // The state text of a capability in `phase`; none: no worker has registered.
    static QString stateText(std::optional<LocalCapabilityPhase> phase);

private:
    void receive(const QPointer<ResourceModelInventory>& guard, std::stop_token token);
    void takeNewest();

    Snapshots m_snapshots;
    UserDefaults& m_defaults;
    SettingsWatch* m_settings;
    Phases m_phases;

    std::mutex m_mutex;
    std::optional<LocalResourceSnapshot> m_newest; // guarded by m_mutex
    bool m_takePosted = false;                     // guarded by m_mutex
    // Declared last: the thread stops before the members it uses go away.
    std::jthread m_receiver;
};

} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResourceModelInventory.h"

#include "llm/BuiltinModel.h"
#include "ui/SettingsWatch.h"
#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "core/settings/SettingsKeys.h"
#include "llm/MLXEngine.h"
#include "platform/UserDefaults.h"

namespace qm {

namespace {

// Turns capability phases, settings and the engine's state into role lines, and carries snapshots
// from a worker thread to the main thread. The worker runs receive(), which stores the newest
// snapshot under the mutex and posts takeNewest(); that reduces it to a phase map on the main
// thread and emits `changed` if the map differs. Settings and engine changes emit `changed`
// directly, and the lines are rebuilt on each request.
std::optional<LocalCapabilityPhase> phaseOf(const ResourceModelInventory::Phases& phases, LocalCapability capability)
{
    const auto found = phases.find(capability);
    return found == phases.end() ? std::nullopt : std::optional(found->second);
}

// The engine's own word for the selected model, when it has one.
std::optional<QString> engineStateText(const MLXEngine& engine, const QString& selected)
{
    // The order decides: a running download wins over a load note, and both win over a model that
    // is already in memory.
    if (engine.isDownloading())
        return QStringLiteral("downloading");
    if (!engine.loadNote().isEmpty())
        return QStringLiteral("loading");
    // A different model in memory says nothing about the selected one, so it yields no text and
    // the caller uses the coordinator's phase.
    const std::optional<BuiltinModel> loaded = engine.loadedModel();
    if (loaded && *loaded == BuiltinModels::resolve(selected))
        return QStringLiteral("loaded in memory");
    return std::nullopt;
}

} // namespace

ResourceModelInventory::ResourceModelInventory(Snapshots snapshots, UserDefaults& defaults, MLXEngine* engine)
    : m_snapshots(std::move(snapshots)), m_defaults(defaults), m_engine(engine),
      m_settings(new SettingsWatch(defaults,
                                   {SettingsKeys::assistantEnabled.name(), SettingsKeys::transcriptionEngineRaw.name(),
                                    SettingsKeys::builtinLLMModelRaw.name(), SettingsKeys::ttsEngineRaw.name()},
                                   this))
{
    connect(m_settings, &SettingsWatch::changed, this, &AssistantModelInventory::changed);
    if (engine)
        connect(engine, &MLXEngine::loadStateChanged, this, &AssistantModelInventory::changed);
    // Started at the end of the constructor, when the channel, mutex and flag that receive() uses
    // exist. The guard is made here on the main thread; the worker only copies it into the calls
    // it posts.
    m_receiver = std::jthread([this, guard = QPointer(this)](std::stop_token token) { receive(guard, token); });
}

ResourceModelInventory::~ResourceModelInventory()
{
    // Closing the stream and requesting a stop must come before the join, or the join could wait
    // on a worker still blocked in receive().
    m_snapshots->close();
    m_receiver.request_stop();
    if (m_receiver.joinable())
        m_receiver.join();
}

std::vector<ResourceModelInventory::RoleLine> ResourceModelInventory::roleLines()
{
    return linesFor(m_phases, m_defaults, m_engine.data());
}

bool ResourceModelInventory::isLanguageModelDownloading()
{
    return m_engine && m_engine->isDownloading();
}

std::vector<ResourceModelInventory::RoleLine> ResourceModelInventory::linesFor(const Phases& phases,
                                                                              const UserDefaults& defaults,
                                                                              const MLXEngine* engine)
{
    std::vector<RoleLine> lines;
    lines.push_back({AdaptiveModelRole::speechRecognition, SettingsKeys::transcriptionEngineRaw.read(defaults),
                     stateText(phaseOf(phases, LocalCapability::speech)), std::nullopt});
    if (SettingsKeys::assistantEnabled.read(defaults)) {
        const QString selected = SettingsKeys::builtinLLMModelRaw.read(defaults);
        const BuiltinModel model = BuiltinModels::resolve(selected);
        // Read only while the assistant is on, since there is no language-model line otherwise.
        // With another model loaded and the localAI phase ready, this is empty and the line says
        // "ready".
        const std::optional<QString> fromEngine = engine ? engineStateText(*engine, selected) : std::nullopt;
        // Names the model the setting resolves to, not the raw setting, so the line matches the
        // model that engineStateText() compares with.
        lines.push_back({AdaptiveModelRole::languageModel, BuiltinModels::id(model),
                         fromEngine.value_or(stateText(phaseOf(phases, LocalCapability::localAI))), std::nullopt});
    }
    lines.push_back({AdaptiveModelRole::textToSpeech, SettingsKeys::ttsEngineRaw.read(defaults),
                     stateText(phaseOf(phases, LocalCapability::voice)), std::nullopt});
    return lines;
}

// These words are also input for lampForStateText(), which picks the lamp by keyword. "ready,
// paused for the system" contains "ready" and gives a ready lamp, while "unavailable: needs more
// memory" gives a failed one. Check the keyword table when rewording.
QString ResourceModelInventory::stateText(std::optional<LocalCapabilityPhase> phase)
{
    // A capability without a worker has loaded nothing yet; like one whose
    // workers are not resident, it loads when it is first used.
    switch (phase.value_or(LocalCapabilityPhase::notReady)) {
    case LocalCapabilityPhase::notReady: return QStringLiteral("loads on first use");
    case LocalCapabilityPhase::ready: return QStringLiteral("ready");
    case LocalCapabilityPhase::working: return QStringLiteral("ready, working");
    case LocalCapabilityPhase::pausedForSystem: return QStringLiteral("ready, paused for the system");
    case LocalCapabilityPhase::preparing:
    case LocalCapabilityPhase::waiting: return QStringLiteral("preparing");
    case LocalCapabilityPhase::needsMemory: return QStringLiteral("unavailable: needs more memory");
    }
    return {};
}

void ResourceModelInventory::receive(const QPointer<ResourceModelInventory>& guard, std::stop_token token)
{
    try {
        while (auto snapshot = m_snapshots->receive(token)) {
            std::lock_guard lock(m_mutex);
            m_newest = std::move(snapshot);
            // The flag means a takeNewest() is already queued and will find this newer value.
            // Three snapshots that arrive before the main thread runs cause one post, and only the
            // third is delivered.
            if (std::exchange(m_takePosted, true))
                continue;
            // The guard is tested on the main thread, where the inventory lives, so a call still
            // queued after its destruction does nothing.
            postToMainThread([guard] {
                if (guard)
                    guard->takeNewest();
            });
        }
    } catch (const CancellationError&) {
        // The inventory is going away.
    }
}

void ResourceModelInventory::takeNewest()
{
    std::optional<LocalResourceSnapshot> snapshot;
    {
        // The value is taken and the flag cleared under one lock. A snapshot stored afterwards
        // sees false and posts again, so none is left waiting without a call.
        std::lock_guard lock(m_mutex);
        snapshot = std::exchange(m_newest, std::nullopt);
        m_takePosted = false;
    }
    if (!snapshot)
        return;
    Phases phases;
    for (const LocalCapabilitySnapshot& summary : snapshot->capabilities())
        phases[summary.capability] = summary.phase;
    // Snapshots that differ only in something other than phases stop here and cause no redraw.
    if (phases == m_phases)
        return;
    m_phases = std::move(phases);
    emit changed();
}

} // namespace qm

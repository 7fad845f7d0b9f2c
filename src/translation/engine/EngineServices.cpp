// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/engine/EngineServices.h"

#include "base/RequiredCollaborator.h"

#include <mutex>

namespace qm::TranslationEngine {
namespace {

// Keeps one process-wide set of services behind a mutex and hands it out as copies, so work under
// way keeps its set when another is installed. The clock, client and probe are plain pointers:
// whoever installs them must keep them alive for as long as a copy may be used.
constexpr const char* owner = "The translation engine";

std::mutex& servicesLock()
{
    static std::mutex lock;
    return lock;
}

EngineServices& installed()
{
    // Created on first use. The reference itself is unguarded, so callers must hold servicesLock()
    // while they use it.
    static EngineServices services;
    return services;
}

} // namespace

Clock& EngineServices::requiredClock() const
{
    return requiredCollaborator(clock, owner, "clock");
}

const HttpClient& EngineServices::requiredHttp() const
{
    return requiredCollaborator(http, owner, "HTTP client");
}

const SystemResourceProbe& EngineServices::requiredResources() const
{
    return requiredCollaborator(resources, owner, "machine probe");
}

EngineServices EngineServices::current()
{
    std::lock_guard lock(servicesLock());
    return installed();
}

void EngineServices::install(EngineServices services)
{
    std::lock_guard lock(servicesLock());
    installed() = std::move(services);
}

} // namespace qm::TranslationEngine

// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/engine/EngineServices.h"

#include "base/Clock.h"
#include "platform/http/HttpClient.h"
#include "resources/SystemResourceProbe.h"

#include <mutex>

namespace qm::TranslationEngine {
namespace {

std::mutex& servicesLock()
{
    static std::mutex lock;
    return lock;
}

EngineServices& installed()
{
    static EngineServices services;
    return services;
}

} // namespace

Clock& EngineServices::clockOrSystem() const
{
    return clock ? *clock : Clock::system();
}

const HttpClient& EngineServices::httpOrShared() const
{
    return http ? *http : HttpClient::shared();
}

const SystemResourceProbe& EngineServices::resourcesOrSystem() const
{
    return resources ? *resources : SystemResourceProbe::system();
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

ScopedEngineServices::ScopedEngineServices(EngineServices services)
    : m_previous(EngineServices::current())
{
    EngineServices::install(std::move(services));
}

ScopedEngineServices::~ScopedEngineServices()
{
    EngineServices::install(std::move(m_previous));
}

} // namespace qm::TranslationEngine

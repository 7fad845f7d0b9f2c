// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/engine/EngineServices.h"

namespace qm::TranslationEngine {

// Installs the given engine services for the lifetime of the object, saving the earlier ones first
// and restoring them at the end, so nested scopes must end in reverse order.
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

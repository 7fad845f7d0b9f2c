// SPDX-License-Identifier: GPL-3.0-or-later
#include "models/ModelsWiring.h"

#include "models/ModelsObjects.h"

namespace qm {

ModelsModule wireModels(AppContext& /*context*/)
{
    return ModelsObjects::process().module();
}

} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "health/HealthModule.h"

namespace qm {

struct AppContext;
struct ModelsModule;
struct ServicesModule;

// Product health's wiring: makes the process's health objects (HealthObjects)
// over the standard settings, the HTTPS transport to the configured endpoint,
// the process's crash reporter and technical record, and the models' HTTP
// client, and puts the crash reporter, product health, the Help & Feedback
// window and the technical record into the context in place of their
// stand-ins; sends the usage events of the media downloads to the technical
// record. The diagnostics report reads the adaptive setup the context holds
// and the services' transcription. A second call hands back the first one's
// objects. Main thread.
HealthModule wireHealth(AppContext& context, const ModelsModule& models, const ServicesModule& services);

} // namespace qm

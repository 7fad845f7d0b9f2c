// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/tools/AssistantToolServices.h"
#include "assistant/tools/AssistantToolServicesBinding.h"

#include <functional>

namespace qm {

class AppSettings;
class AssistantObjects;
struct AppContext;
struct AssistantAreas;

// The record the tools run over, as the assistant's root builds it: the
// roles of `context`, the Library, the channel batch and its listing, the
// meeting brief, the download lists, the defaults and the clock of `areas`,
// and the web search and deep research `objects` own, which read the
// settings a turn took when it started and fetch over the models' client.
AssistantToolServices assistantToolServices(const AppContext& context, const AssistantAreas& areas,
                                            const AssistantObjects& objects);

// The tool settings as `settings` holds them, read on the main thread; none:
// no reader.
AssistantToolServicesBinding::SettingsReader toolSettingsReader(std::function<const AppSettings&()> settings);

} // namespace qm

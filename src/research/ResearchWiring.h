// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FeedbackErrorCode.h"
#include "research/ResearchModule.h"

#include <exception>
#include <functional>
#include <optional>

namespace qm {

struct AppContext;

// Makes the research area's objects (the one store over the one repository,
// the language model already in `context` and the process's model setup),
// hands the quit sequence its notes and returns the area's module. Called
// after the language model's and product health's wiring (the store reports
// to the product health the context holds then); the objects are made once and live to
// the end of the process. `feedbackErrorCode` gives the
// product-health code of a failed research task; the failure-code mapping
// lives above research, so the application hands it over (empty: failures
// are not reported).
ResearchModule wireResearch(
    AppContext& context, std::function<std::optional<FeedbackErrorCode>(const std::exception_ptr&)> feedbackErrorCode = {});

} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FeedbackErrorCode.h"

#include <exception>
#include <functional>
#include <optional>

namespace qm {

struct AppContext;
class ResearchStore;

// Makes the one research store over the one repository, the language model
// already in `context` and the process's model setup, and hands the quit
// sequence its notes. Called after the language model's wiring; the store is
// made once and lives to the end of the process. `feedbackErrorCode` gives the
// product-health code of a failed research task; the failure-code mapping
// lives above research, so the application hands it over (empty: failures
// are not reported).
ResearchStore& wireResearch(
    AppContext& context, std::function<std::optional<FeedbackErrorCode>(const std::exception_ptr&)> feedbackErrorCode = {});

} // namespace qm

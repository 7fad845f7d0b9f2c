// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <exception>
#include <optional>
#include <variant>

namespace qm {

// What an asynchronous research operation hands back to the main thread:
// its value, or the error it failed with.
template <typename T>
struct ResearchOutcome {
    std::optional<T> value;
    std::exception_ptr error;

    bool succeeded() const { return !error; }
};

// The outcome of an operation without a value.
using ResearchDone = ResearchOutcome<std::monostate>;

} // namespace qm

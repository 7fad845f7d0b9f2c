// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace qm::test {

// One `#include "..."` under <root>/src that breaks the layering.
struct LayeringViolation {
    std::string file; // relative to the root, "/"-separated
    int line = 0;
    std::string include;
    std::string reason;

    bool operator==(const LayeringViolation&) const = default;
    // "src/core/X.cpp:3: includes "models/Y.h": <reason>"
    std::string toString() const;
};

// Reads every header and source under <root>/src and reports each quoted
// include that reaches an area above the includer, another area's internal/
// folder, or the design kit from outside a view, in file and line order.
std::vector<LayeringViolation> findLayeringViolations(const std::filesystem::path& root);

// The areas of the layering table, lowest first.
std::vector<std::string> areasLowestFirst();

// The areas in the order the text first names them as "`src/<area>`" (each once).
std::vector<std::string> areasNamedIn(const std::string& text);

} // namespace qm::test

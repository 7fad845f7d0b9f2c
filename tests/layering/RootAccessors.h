// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>

namespace qm::test {

// One process-wide accessor a composition root may call, and why: a row of
// that root's list. `accessor` is the call as the root writes it, without the
// namespace and the parentheses ("UserDefaults::standard").
struct RootAccessor {
    const char* root;
    const char* accessor;
    const char* why;
};

// The lists of every root, one after the other (allowedRootAccessors in
// RootAccessors.cpp). A row only goes: an accessor a root no longer calls
// fails until its row is removed.
std::span<const RootAccessor> allowedRootAccessors();

} // namespace qm::test

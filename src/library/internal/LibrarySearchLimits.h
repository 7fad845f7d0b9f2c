// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm::library {

// What a library search returns: the best passage of at most eight items,
// within a character budget, each on one line of at most 420 characters.
inline constexpr int libraryMatches = 8;
inline constexpr int libraryPassagesPerItem = 1;
inline constexpr int libraryCharacterBudget = 18000;
inline constexpr int librarySnippetCharacters = 420;

} // namespace qm::library

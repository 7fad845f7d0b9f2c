// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm::library {

// What a library search returns: the best passage of at most eight items,
// within a character budget, each on one line of at most 420 characters.
inline constexpr int libraryMatches = 8;
inline constexpr int libraryPassagesPerItem = 1;
inline constexpr int libraryCharacterBudget = 18000;
inline constexpr int librarySnippetCharacters = 420;

// While the library index is still being filled, a search reads and cuts the
// texts of the items it does not hold yet up to this many characters (some
// twenty long transcripts or a hundred and fifty short ones): a few hundred
// milliseconds and megabytes, whatever the library's size.
inline constexpr long long libraryScanCharactersWhileIndexing = 250'000;

} // namespace qm::library

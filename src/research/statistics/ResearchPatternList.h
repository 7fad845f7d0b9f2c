// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRegularExpression>
#include <QString>

#include <span>
#include <vector>

namespace qm {

// The request patterns share one prefix (optional white space, "¿" and a polite
// word) and are matched without regard to case, with Unicode classes. A pattern
// that does not compile is left out, logged once, and the rest keep their order.
std::vector<QRegularExpression> compiledPatternList(const char* listName, const QString& prefix,
                                                    std::span<const char16_t* const> patterns,
                                                    const QString& suffix);

// Optional white space, an optional "¿" and an optional polite word with the
// commas or spaces after it, at the very start of the text.
extern const char16_t* const requestPatternPrefix;

} // namespace qm

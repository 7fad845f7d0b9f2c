// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <initializer_list>

namespace qm {

// A translated research key with each "%d" filled in by the next number.
QString researchKeyText(const char* key, std::initializer_list<qint64> numbers);

} // namespace qm

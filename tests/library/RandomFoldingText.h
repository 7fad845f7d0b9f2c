// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <random>

namespace qm::test {

// A text of `length` pieces drawn by `random` from letters whose case and
// composition the comparison treats in its own way, with spaces and digits.
QString randomText(std::mt19937& random, int length);

// A piece of the text in other letter cases, unit by unit.
QString recased(std::mt19937& random, const QString& text);

} // namespace qm::test

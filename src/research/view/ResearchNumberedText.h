// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <initializer_list>

namespace qm {

// A looked-up text with its "%d" placeholders filled in order.
QString researchNumberedText(QString text, std::initializer_list<qint64> numbers);

} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace qm {

// The user-perceived characters of a text: an accented letter, an emoji
// sequence or a carriage return with its line feed each count as one.
QStringList graphemes(const QString& text);
int graphemeLength(const QString& text);

} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm::DocumentRepacker {

// A chapter cut at its body: `prefix` up to and including the opening body
// tag, `body` between the tags, `suffix` from the closing tag to the end.
// prefix + body + suffix is the chapter text exactly.
struct BodySplit {
    QString prefix;
    QString body;
    QString suffix;

    bool operator==(const BodySplit& other) const = default;
};

// Finds the first opening body tag (any letter case; quoted attribute values
// may hold ">") and the first "</body>" after it. Without either, the whole
// text is the body.
BodySplit splitAtBody(const QString& chapter);

// The text's scalars from U+0400 to U+04FF, in order; everything else dropped.
QString cyrillicLetters(const QString& text);

} // namespace qm::DocumentRepacker

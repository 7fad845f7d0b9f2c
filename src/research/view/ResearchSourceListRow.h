// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUuid>

namespace qm {

// One source as the workspace lists it: its name, size, import note, author
// and whether its original file is kept.
struct ResearchSourceListRow {
    QUuid id;
    QString title;
    QString characters; // "%d extracted characters"
    QString importNote; // looked up; empty: none
    QString author;     // as stored; empty: none
    bool hasOriginal = false;
    bool operator==(const ResearchSourceListRow&) const = default;
};

} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm::DocumentArchiveExtractor {

// One link of a package part to another, from the part's ".rels" file.
struct PackageRelationship {
    QString id;                    // never empty, unique within its file
    QString type;                  // as written, possibly empty
    std::optional<QString> target; // the resolved entry name; none for an external target

    friend bool operator==(const PackageRelationship&, const PackageRelationship&) = default;
};

} // namespace qm::DocumentArchiveExtractor

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace qm {

// The one sheet of the research workspace: which sheet, for which source or
// research, and for the reader the UTF-16 range to select.
struct ResearchModal {
    enum class Kind { reader, metadata, rename, addSources, sourceUsage, paste };
    struct Range {
        qint64 location = 0;
        qint64 length = 0;
        bool operator==(const Range&) const = default;
    };

    Kind kind = Kind::paste;
    QUuid targetID; // the source or research; null for `paste`
    std::optional<Range> range;

    static ResearchModal reader(const QUuid& sourceID, std::optional<Range> range = std::nullopt);
    static ResearchModal metadata(const QUuid& sourceID) { return {Kind::metadata, sourceID, {}}; }
    static ResearchModal rename(const QUuid& dossierID) { return {Kind::rename, dossierID, {}}; }
    static ResearchModal addSources(const QUuid& dossierID) { return {Kind::addSources, dossierID, {}}; }
    static ResearchModal sourceUsage(const QUuid& sourceID) { return {Kind::sourceUsage, sourceID, {}}; }
    static ResearchModal paste() { return {Kind::paste, {}, {}}; }

    // The sheet's identity: "reader-<id>", "metadata-<id>", "rename-<id>",
    // "sources-<id>", "source-usage-<id>" or "paste"; the reader's range is
    // not part of it, so another range keeps the sheet that is up.
    QString id() const;
    // "reader", "metadata", "rename", "addSources", "sourceUsage", "paste".
    QString kindName() const;
    bool operator==(const ResearchModal&) const = default;
};

} // namespace qm

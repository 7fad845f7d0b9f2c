// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchBibliography.h"
#include "research/ResearchSourceSection.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <vector>

namespace qm {

// One imported document kept as an immutable text snapshot: every later step
// quotes, counts and cites `text`, and `digest` is the SHA-256 of it.
struct ResearchSource {
    static constexpr const char* invalidSectionMessage = "Invalid source section range.";
    static constexpr const char* digestMismatchMessage =
        "Research source text does not match its stored SHA-256 digest.";

    QUuid id;
    QString displayName;
    QString text;
    QString digest;
    double createdAt = 0; // seconds since 2001-01-01 00:00:00 UTC
    QString importNote;
    std::optional<QString> originalDigest;
    ResearchBibliography bibliography;
    std::vector<ResearchSourceSection> sections;
    QStringList warnings;
    std::optional<QString> originalRelativePath;

    QJsonObject toJson() const;
    // Fills the defaults of the optional keys, then checks every section range
    // against the text and, only when they pass, the digest against the text;
    // throws ResearchDecodeError at "sections" or "digest" for those faults.
    static ResearchSource fromJson(const QJsonObject& object);
    bool operator==(const ResearchSource& other) const;
};

size_t qHash(const ResearchSource& source, size_t seed = 0);

} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace qm {

// A titled UTF-16 range of a source's text (a chapter, a page), with the
// physical page and the path inside the original when the import knows them.
struct ResearchSourceSection {
    QString title;
    qint64 startUTF16Offset = 0;
    qint64 endUTF16Offset = 0;
    std::optional<qint64> page;
    std::optional<QString> originalPath;

    QJsonObject toJson() const;
    // No range check here: the enclosing source checks against its text.
    static ResearchSourceSection fromJson(const QJsonObject& object);
    bool operator==(const ResearchSourceSection& other) const;
};

} // namespace qm

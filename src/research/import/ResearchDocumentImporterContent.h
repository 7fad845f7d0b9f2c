// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "research/ResearchBibliography.h"
#include "research/ResearchSourceSection.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace qm::ResearchDocumentImporter {

// The most UTF-16 units the text of one import may hold ("32 million").
inline constexpr qint64 maximumTextUnits = 33'554'432;

// The text one import assembles: every format path starts from the empty
// value, appends its pieces as sections and returns it.
struct Content {
    QString text;
    std::vector<ResearchSourceSection> sections;
    ResearchBibliography bibliography;
    QStringList warnings;
    QString note;
    // The UTF-16 length of `text`, carried so an append counts only its piece.
    qint64 utf16Length = 0;

    // Appends `piece` as a section titled `title`, three line feeds apart
    // from the text before it when both are non-empty (the separator belongs
    // to no section; an empty piece still gets its empty section). Throws
    // DocumentExtractor::Error `tooLarge` past the limit, leaving the
    // content as it was.
    void appendSection(const QString& piece, const QString& title, std::optional<qint64> page = std::nullopt,
        std::optional<QString> originalPath = std::nullopt);
};

// Whether any scalar of `text` is a control or format character (Unicode
// categories Cc and Cf).
bool containsControlCharacters(const QString& text);

} // namespace qm::ResearchDocumentImporter

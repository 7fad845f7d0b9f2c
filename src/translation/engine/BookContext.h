// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <utility>
#include <vector>

namespace qm::TranslationEngine {

// The translation memory of one long work: the renderings already chosen,
// the story so far and the translation of the passage finished last.
struct BookContext {
    static constexpr qint64 defaultMaxTerms = 150;

    std::vector<std::pair<QString, QString>> glossary;
    QString synopsis;
    QString previousTail;
    qint64 maxTerms = defaultMaxTerms;

    // Adds pairs trimmed; skips empty sides and sources already stored
    // (ignoring case); the first pair that would overfill ends the merge.
    void addGlossary(const std::vector<std::pair<QString, QString>>& pairs);

    bool operator==(const BookContext&) const = default;
};

} // namespace qm::TranslationEngine

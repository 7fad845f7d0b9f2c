// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/engine/BookContext.h"

#include <algorithm>

namespace qm::TranslationEngine {

// Merges term pairs into the glossary in the order given, so the first rendering stored for a
// source stays and later ones are ignored.
void BookContext::addGlossary(const std::vector<std::pair<QString, QString>>& pairs)
{
    for (const auto& [rawSource, rawRendering] : pairs) {
        const QString source = rawSource.trimmed();
        const QString rendering = rawRendering.trimmed();
        if (source.isEmpty() || rendering.isEmpty())
            continue;
        // The duplicate test comes first: a duplicate never ends the merge.
        const bool known = std::any_of(glossary.begin(), glossary.end(), [&](const auto& pair) {
            return pair.first.compare(source, Qt::CaseInsensitive) == 0;
        });
        if (known)
            continue;
        // With 149 of 150 terms stored, one new pair still goes in; the next new one returns here.
        if (qint64(glossary.size()) >= maxTerms)
            return;
        glossary.emplace_back(source, rendering);
    }
}

} // namespace qm::TranslationEngine

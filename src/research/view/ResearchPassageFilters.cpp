// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchPassageFilters.h"

#include "research/ResearchRunStatus.h"

namespace qm {

namespace {

// Tests one passage against the filters, with the plain field tests in matches() run before the
// text search in containsQuery(). The search ignores case and takes the query as one run of text,
// so words with a space between them must stand together.
bool containsQuery(const ResearchEvidence& passage, const QString& query)
{
    const auto holds = [&](const QString& text) { return text.contains(query, Qt::CaseInsensitive); };
    if (holds(passage.quote) || holds(passage.note) || holds(passage.reason))
        return true;
    // Tags are tested one by one: two words in two tags are not one match.
    for (const QString& tag : passage.tags) {
        if (holds(tag))
            return true;
    }
    return false;
}

} // namespace

bool ResearchPassageFilters::matches(const ResearchEvidence& passage) const
{
    if (sourceID && *sourceID != passage.sourceID)
        return false;
    if (relation != u"all" && relation != rawValue(passage.relation))
        return false;
    if (inclusion == u"included" && !passage.isIncluded)
        return false;
    // An inclusion value other than these two lets both kinds through.
    if (inclusion == u"excluded" && passage.isIncluded)
        return false;
    const QString trimmed = query.trimmed();
    return trimmed.isEmpty() || containsQuery(passage, trimmed);
}

bool ResearchPassageFilters::isCleared() const
{
    // Compares the untrimmed query, so one of spaces alone rejects nothing yet does not count as
    // cleared.
    return *this == ResearchPassageFilters{};
}

} // namespace qm

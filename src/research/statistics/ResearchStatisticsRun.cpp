// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/statistics/ResearchStatistics.h"

#include "base/CancellationError.h"
#include "research/ResearchCoding.h"
#include "research/ResearchEngine.h"
#include "research/ResearchFailure.h"
#include "research/ResearchMorphology.h"
#include "research/ResearchText.h"
#include "research/statistics/ResearchRequestPlanner.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

namespace qm::ResearchStatistics {

namespace {

using Plan = ResearchRequestPlan;

constexpr const char* phraseExclusionMessage =
    "To exclude words from a total word count, specify individual words, not phrases.";

QString keyOf(const QString& text, bool caseSensitive)
{
    // Has to give the same key as WordCounter::close, which looks up its words in the set built
    // with this function.
    return (caseSensitive ? text : text.toLower()).normalized(QString::NormalizationForm_C);
}

// Scalar by scalar, so texts beyond the Basic Multilingual Plane sort by value.
bool scalarLess(const QString& a, const QString& b)
{
    // Plain QString order compares code units, which puts U+1F600, stored as D83D DE00, before
    // U+FF01. By scalar value it comes after.
    const QList<uint> left = a.toUcs4();
    const QList<uint> right = b.toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

// The spellings a term's matches had, one entry per canonical form.
class SurfaceForms {
public:
    void add(const QString& text)
    {
        // The key is not lower-cased, so "Cat" and "cat" are separate entries even when the count
        // ignores case. Canonically equivalent spellings share an entry, which shows the spelling
        // met first.
        Entry& entry = m_entries[text.normalized(QString::NormalizationForm_C)];
        if (entry.count++ == 0)
            entry.spelling = text;
    }

    std::vector<ResearchStatisticsResult::SurfaceForm> sorted() const
    {
        // A hash has no fixed order, so sorting is what makes the list the same on every run.
        QStringList keys = m_entries.keys();
        std::sort(keys.begin(), keys.end(), scalarLess);
        std::vector<ResearchStatisticsResult::SurfaceForm> out;
        for (const QString& key : keys)
            out.push_back({m_entries[key].spelling, m_entries[key].count});
        return out;
    }

private:
    struct Entry {
        QString spelling;
        qint64 count = 0;
    };
    QHash<QString, Entry> m_entries;
};

// What stays the same for every term of one run.
struct RunContext {
    // These are references to the locals and arguments of `run`, so a context must not outlive
    // that call.
    const Plan& validated;
    const std::vector<ResolvedSource>& sources;
    const QSet<QString>& excludedKeys;
    const QString& dictionary;
    bool recordsForms = false;
    std::stop_token stop;
};

// The spellings to search for one term, after exclusions. The list may end up empty, as when the
// term "cat" is itself excluded in exact mode; the term then counts 0 in every source.
QStringList formsOf(const QString& term, const RunContext& context)
{
    const bool caseSensitive = context.validated.caseSensitive;
    QStringList forms;
    switch (context.validated.matchingMode) {
    case Plan::MatchingMode::exact:
        forms = {term};
        break;
    case Plan::MatchingMode::wordForms:
        forms = ResearchMorphology::forms(term, caseSensitive, context.dictionary, context.stop);
        break;
    case Plan::MatchingMode::customForms:
        for (const Plan::TermForms& group : context.validated.termForms) {
            // Validation has ensured one group for each term, so exactly one iteration assigns the
            // forms.
            if (keyOf(group.term, caseSensitive) == keyOf(term, caseSensitive))
                forms = group.forms;
        }
        break;
    }
    forms.removeIf([&](const QString& form) { return context.excludedKeys.contains(keyOf(form, caseSensitive)); });
    return forms;
}

// One matcher over one source: the matches that lie in scope and stand as
// words, each stretch of text counted once however many forms found it.
qint64 countMatches(const QRegularExpression& matcher, const ResolvedSource& source, bool deduplicates,
                    QSet<QPair<qint64, qint64>>& counted, SurfaceForms* forms, std::stop_token stop)
{
    const QString& text = source.source->text;
    // Starts from zero for each matcher, because the cursor cannot move back and each matcher
    // begins again at the start of the text.
    std::size_t cursor = 0;
    qint64 count = 0;
    ResearchEngine::forEachOccurrence(matcher, text, [&](qint64 start, qint64 length) {
        // Returning false ends the search. The check after the loop then throws, so a partial
        // count is not returned.
        if (stop.stop_requested())
            return false;
        // Returning true skips this match and goes on with the next.
        if (!isInSelectedRanges(start, length, source.ranges, cursor)
            || !ResearchEngine::isWholeWordRange(start, length, text))
            return true;
        // Needed only when several forms search the same text. The key is the exact stretch:
        // (10,3) found by two forms counts once, while (10,3) and (10,7) are two matches.
        if (deduplicates) {
            const QPair<qint64, qint64> range{start, length};
            if (counted.contains(range))
                return true;
            counted.insert(range);
        }
        ++count;
        if (forms)
            forms->add(text.mid(start, length));
        return true;
    });
    throwIfCancelled(stop);
    return count;
}

void countTerm(const QString& term, const RunContext& context, double createdAt, ResearchStatisticsResult& result)
{
    throwIfCancelled(context.stop);
    const bool caseSensitive = context.validated.caseSensitive;
    // Built once per term and reused for each source.
    std::vector<QRegularExpression> matchers;
    for (const QString& form : formsOf(term, context))
        matchers.push_back(ResearchEngine::literalFinder(form, caseSensitive));
    SurfaceForms forms;
    ResearchCountResult counts{QUuid::createUuid(), term, caseSensitive, {}, createdAt};
    for (const ResolvedSource& source : context.sources) {
        throwIfCancelled(context.stop);
        // Offsets are relative to one text, so the set starts empty for each source; it is shared
        // by the matchers within that source.
        QSet<QPair<qint64, qint64>> counted;
        qint64 count = 0;
        for (const QRegularExpression& matcher : matchers) {
            count += countMatches(matcher, source, matchers.size() > 1, counted,
                                  context.recordsForms ? &forms : nullptr, context.stop);
            throwIfCancelled(context.stop);
        }
        // A source without matches still gets its entry with 0, so the counts line up with the
        // resolved sources.
        counts.counts.push_back({source.scope.sourceID, count});
    }
    result.terms.push_back(std::move(counts));
    if (result.matchedForms)
        result.matchedForms->push_back({term, forms.sorted()});
}

// The plan as counting uses it; its own messages stay with the planner.
Plan validated(const Plan& plan, const std::vector<ResearchSource>& sources)
{
    try {
        // The last argument matters only to saved-passage analysis, and `run` has let nothing but
        // counting through.
        return ResearchRequestPlanner::validate(plan, sources, false);
    } catch (const ResearchRequestPlanner::InvalidPlan&) {
        throw Failure(Failure::Case::invalidPlan);
    }
}

} // namespace

// Cheap checks come first, then the sources are resolved, the plan is cleaned and each term is
// counted. Totals follow if requested. Cancellation and failures leave by exception, so a returned
// result is complete.
ResearchStatisticsResult run(const ResearchRequestPlan& plan, const std::vector<ResearchSource>& sources,
                             std::stop_token stop)
{
    throwIfCancelled(stop);
    if (plan.operation != Plan::Operation::count || (plan.terms.isEmpty() && !plan.includeTotalWords))
        throw Failure(Failure::Case::invalidPlan);
    // Tested ahead of the planner, which would refuse such a term too, but only as a general
    // invalidPlan.
    if (!std::all_of(plan.terms.begin(), plan.terms.end(), containsAlphanumerics))
        throw Failure(Failure::Case::emptyTerm);
    // Resolving the plan as given before validating it lets a missing source or a bad section keep
    // its own failure case. In the other order the planner would reject it first, as invalidPlan.
    const std::vector<ResolvedSource> resolved = resolve(plan, sources, stop);
    const Plan checked = validated(plan, sources);

    QSet<QString> excludedKeys;
    for (const QString& form : checked.excludedForms)
        excludedKeys.insert(keyOf(form, checked.caseSensitive));
    // Total counting compares one word at a time with the exclusions, so a phrase such as "new
    // york" could never match and is refused.
    if (checked.includeTotalWords
        && !std::all_of(checked.excludedForms.begin(), checked.excludedForms.end(), isSingleWordForm))
        throw ResearchFailure(QString::fromUtf8(phraseExclusionMessage));
    // The dictionary is loaded only when word forms will be looked up for at least one term.
    const QString dictionary = checked.matchingMode == Plan::MatchingMode::wordForms && !checked.terms.isEmpty()
                                   ? ResearchMorphology::loadDictionary(stop)
                                   : QString();
    // Taken once, so the result and all its term counts carry the same time.
    const double createdAt = researchcoding::currentDate();

    ResearchStatisticsResult result;
    // In exact mode without exclusions there are no forms to report, and matchedForms stays unset.
    const bool recordsForms = checked.matchingMode != Plan::MatchingMode::exact || !excludedKeys.isEmpty();
    if (recordsForms)
        result.matchedForms.emplace();
    const RunContext context{checked, resolved, excludedKeys, dictionary, recordsForms, stop};
    for (const QString& term : checked.terms)
        countTerm(term, context, createdAt, result);
    if (checked.includeTotalWords) {
        result.totalWordCounts.emplace();
        for (const ResolvedSource& source : resolved)
            result.totalWordCounts->push_back(
                {source.scope.sourceID,
                 totalWordCount(source.source->text, source.ranges, excludedKeys, checked.caseSensitive, stop)});
    }
    throwIfCancelled(stop);

    result.id = QUuid::createUuid();
    result.createdAt = createdAt;
    result.algorithmVersion = 1;
    // Stores the plan as the caller gave it, not the cleaned copy, because isCurrent compares it
    // with a caller's plan.
    result.plan = plan;
    for (const ResolvedSource& source : resolved)
        result.sources.push_back(source.scope);
    return result;
}

} // namespace qm::ResearchStatistics

// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/statistics/ResearchRequestPlanner.h"

#include "base/text/Graphemes.h"
#include "research/ResearchText.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace qm::ResearchRequestPlanner {

namespace {

// Checks a request plan against the supplied sources and returns a cleaned copy, or throws
// InvalidPlan at the first rule it breaks. Texts are trimmed and lists lose their duplicates
// before the rules that span several fields run. Terms come before form groups and source ids
// before sections, because each later step reads the earlier result. The check of the operation
// comes last and compares the raw plan with the cleaned one.
constexpr qsizetype maximumTerms = 32;
constexpr qsizetype maximumForms = 256;
constexpr qsizetype maximumFormGroups = 32;
constexpr std::size_t maximumSections = 1000;
constexpr qsizetype maximumQuestionCharacters = 2000;
constexpr qsizetype maximumClarificationCharacters = 500;

using Plan = ResearchRequestPlan;

[[noreturn]] void fail(const char* message)
{
    throw InvalidPlan(QString::fromUtf8(message));
}

bool longerThan(const QString& text, qsizetype characters)
{
    // A count of characters + 1 already settles the answer, so that is the figure passed on: for a
    // limit of 500 it is 501.
    return graphemeCount(text, characters + 1) > characters;
}

// A literal word or phrase: one line, not too long, with a letter or digit.
bool isLiteral(const QString& trimmed)
{
    return !trimmed.isEmpty() && !longerThan(trimmed, maximumTermCharacters) && !trimmed.contains(u'\n')
           && !trimmed.contains(u'\r') && containsAlphanumerics(trimmed);
}

// Spellings that differ only in case are one when case is ignored; texts that
// are canonically equivalent are always one.
QString matchingKey(const QString& text, bool caseSensitive)
{
    // Normalizing comes last so that the key is in NFC whatever lower-casing produced. Counting
    // builds its keys by the same two steps in the same order; if only one side changed, a form
    // excluded by the plan could stop matching the text.
    return (caseSensitive ? text : text.toLower()).normalized(QString::NormalizationForm_C);
}

// Keeps the order of the input and the first spelling of each key: "Cat", "cat", "dog" become
// "Cat", "dog" when case is ignored, and stay three when it is not.
QStringList firstOfEachKey(const QStringList& texts, bool caseSensitive)
{
    QStringList out;
    QSet<QString> seen;
    for (const QString& text : texts) {
        const QString key = matchingKey(text, caseSensitive);
        if (!seen.contains(key)) {
            seen.insert(key);
            out.append(text);
        }
    }
    return out;
}

std::optional<QString> validatedQuestion(const std::optional<QString>& question)
{
    // No question is allowed, but a question that is present and blank is rejected rather than
    // turned into none.
    if (!question)
        return std::nullopt;
    const QString trimmed = trimmedText(*question);
    if (trimmed.isEmpty() || longerThan(trimmed, maximumQuestionCharacters))
        fail("resolvedQuestion must be the current task, at most 2000 characters");
    return trimmed;
}

// Each text trimmed and literal, at most `limit` of them, one per matching key.
QStringList literalList(const QStringList& texts, qsizetype limit, bool caseSensitive, const char* tooMany,
                        const char* notLiteral)
{
    // The limit applies to the list as given, before duplicates go: 33 copies of one term fail a
    // limit of 32.
    if (texts.size() > limit)
        fail(tooMany);
    QStringList trimmed;
    for (const QString& text : texts) {
        trimmed.append(trimmedText(text));
        if (!isLiteral(trimmed.back()))
            fail(notLiteral);
    }
    return firstOfEachKey(trimmed, caseSensitive);
}

QStringList validatedTerms(const QStringList& terms, bool caseSensitive)
{
    // One text serves both failures. It spells out the limits as digits, so it has to change
    // together with the constants.
    const char* message = "Use at most 32 nonempty literal terms, each at most 500 characters";
    return literalList(terms, maximumTerms, caseSensitive, message, message);
}

// Expects `terms` to be the validated list. Outside customForms mode the result is empty, because
// groups are refused there.
std::vector<Plan::TermForms> validatedGroups(const Plan& plan, const QStringList& terms)
{
    if (qsizetype(plan.termForms.size()) > maximumFormGroups)
        fail("Too many form groups");
    // Groups are cleaned before the mode is looked at, so a malformed form is reported as such
    // even in a mode that takes no groups.
    std::vector<Plan::TermForms> groups;
    for (const Plan::TermForms& group : plan.termForms)
        groups.push_back({trimmedText(group.term), normalizedForms(group.forms, plan.caseSensitive)});
    if (plan.matchingMode != Plan::MatchingMode::customForms) {
        if (!groups.empty())
            fail("Explicit form groups are valid only in customForms mode");
        return groups;
    }
    QSet<QString> groupKeys;
    for (const Plan::TermForms& group : groups) {
        const QString key = matchingKey(group.term, plan.caseSensitive);
        // Two groups for one term are an error and are not merged, unlike repeated terms, which
        // collapse into one.
        if (groupKeys.contains(key) || group.forms.isEmpty())
            fail("Custom forms require exactly one nonempty group for each requested term");
        groupKeys.insert(key);
    }
    QSet<QString> termKeys;
    for (const QString& term : terms)
        termKeys.insert(matchingKey(term, plan.caseSensitive));
    // Comparing whole sets catches a missing group and a surplus one alike: terms "run" and "walk"
    // with a group for "run" alone fail. No terms with no groups pass.
    if (groupKeys != termKeys)
        fail("Custom forms require exactly one nonempty group for each requested term");
    return groups;
}

// The pointers lead into the caller's vector, which must stay alive and unchanged while the map is
// used. If an id occurs twice, the later source replaces the earlier one.
QHash<QUuid, const ResearchSource*> sourcesByID(const std::vector<ResearchSource>& sources)
{
    QHash<QUuid, const ResearchSource*> out;
    for (const ResearchSource& source : sources)
        out.insert(source.id, &source);
    return out;
}

std::optional<std::vector<QUuid>> validatedSourceIDs(const std::optional<std::vector<QUuid>>& ids,
                                                     const QHash<QUuid, const ResearchSource*>& supplied,
                                                     std::size_t suppliedCount)
{
    if (!ids)
        return std::nullopt;
    // The size is compared before duplicates are dropped: with one source, the ids A, A fail,
    // while with two sources they become just A.
    if (ids->size() > suppliedCount
        || std::any_of(ids->begin(), ids->end(), [&](const QUuid& id) { return !supplied.contains(id); }))
        fail("Selected sourceIDs must identify supplied sources");
    std::vector<QUuid> out;
    for (const QUuid& id : *ids) {
        if (std::find(out.begin(), out.end(), id) == out.end())
            out.push_back(id);
    }
    // An empty selection becomes null, so later code needs to handle only "no selection" and "at
    // least one source".
    return out.empty() ? std::nullopt : std::optional(out);
}

// Expects `sourceIDs` to be already validated, since null is taken here to mean that every source
// is selected. A section must name a supplied source, an existing index in it, and a source within
// that selection.
std::optional<std::vector<Plan::Section>> validatedSections(const std::optional<std::vector<Plan::Section>>& sections,
                                                            const QHash<QUuid, const ResearchSource*>& supplied,
                                                            const std::optional<std::vector<QUuid>>& sourceIDs)
{
    if (!sections)
        return std::nullopt;
    if (sections->size() > maximumSections)
        fail("Too many selected sections");
    std::vector<Plan::Section> out;
    for (const Plan::Section& section : *sections) {
        const ResearchSource* source = supplied.value(section.sourceID, nullptr);
        const bool selected = !sourceIDs || std::find(sourceIDs->begin(), sourceIDs->end(), section.sourceID)
                                                != sourceIDs->end();
        // The null test has to stand first, because the index test reads through `source`. For a
        // source with 3 sections, the indices 0 to 2 pass.
        if (!source || section.sectionIndex < 0 || section.sectionIndex >= qint64(source->sections.size())
            || !selected)
            fail("A selected sourceID or sectionIndex does not exist in source metadata");
        if (std::find(out.begin(), out.end(), section) == out.end())
            out.push_back(section);
    }
    return out.empty() ? std::nullopt : std::optional(out);
}

// Reads sections from the cleaned plan, where an empty list is already null. A collect request
// that carries an empty section list therefore passes, while caseSensitive=true alone is enough to
// be refused.
bool carriesCountConditions(const Plan& input, const Plan& normalised)
{
    return !normalised.terms.isEmpty() || input.includeTotalWords || input.caseSensitive || input.analyzeAfterCount
           || normalised.sections.has_value() || input.matchingMode != Plan::MatchingMode::exact
           || !input.termForms.empty() || !normalised.excludedForms.isEmpty();
}

// `input` shows what was asked for and `out` what is left after cleaning. The only field written
// here is the clarification, and only for clarify.
void checkOperation(const Plan& input, Plan& out, bool hasSavedPassages)
{
    switch (input.operation) {
    case Plan::Operation::count:
        if (out.terms.isEmpty() && !input.includeTotalWords)
            fail("Counting requires terms or includeTotalWords=true");
        if (input.clarification)
            fail("Only operation=clarify may include a clarification");
        // Counting returns early because the rules below forbid the very fields it uses.
        return;
    case Plan::Operation::collect:
    case Plan::Operation::answer:
    case Plan::Operation::analyze:
    case Plan::Operation::clarify:
        break;
    }
    if (carriesCountConditions(input, out))
        fail("Count parameters and selected sections are valid only for operation=count");
    if (input.operation == Plan::Operation::analyze && !hasSavedPassages)
        fail("No saved passages exist; use answer to read the complete sources");
    if (input.operation == Plan::Operation::analyze && out.sourceIDs)
        fail("Saved-passage analysis already defines its scope; leave sourceIDs null");
    if (input.operation != Plan::Operation::clarify) {
        if (input.clarification)
            fail("Only operation=clarify may include a clarification");
        return;
    }
    // The fallback to an empty string lets a missing clarification be trimmed without reading an
    // empty optional; it is then refused below together with a blank one.
    const QString question = trimmedText(input.clarification.value_or(QString()));
    if (!input.clarification || question.isEmpty() || longerThan(question, maximumClarificationCharacters)
        || out.sourceIDs)
        fail("Clarify needs one question of at most 500 characters and no sections");
    out.clarification = question;
}

} // namespace

// Serves both the excluded forms and the forms inside each group, so one set of limits and one key
// rule hold for both.
QStringList normalizedForms(const QStringList& forms, bool caseSensitive)
{
    return literalList(forms, maximumForms, caseSensitive, "Use at most 256 explicit forms",
                       "A form must be a nonempty word or phrase, not a pattern");
}

ResearchRequestPlan validate(const ResearchRequestPlan& plan, const std::vector<ResearchSource>& sources,
                             bool hasSavedPassages)
{
    // Starting from a copy carries over the fields that no step rewrites, such as the operation
    // and the matching mode.
    Plan out = plan;
    out.resolvedQuestion = validatedQuestion(plan.resolvedQuestion);
    out.terms = validatedTerms(plan.terms, plan.caseSensitive);
    out.excludedForms = normalizedForms(plan.excludedForms, plan.caseSensitive);
    // Takes the cleaned terms, since a group has to match a term that survived trimming.
    out.termForms = validatedGroups(plan, out.terms);
    const QHash<QUuid, const ResearchSource*> supplied = sourcesByID(sources);
    out.sourceIDs = validatedSourceIDs(plan.sourceIDs, supplied, sources.size());
    out.sections = validatedSections(plan.sections, supplied, out.sourceIDs);
    checkOperation(plan, out, hasSavedPassages);
    return out;
}

} // namespace qm::ResearchRequestPlanner

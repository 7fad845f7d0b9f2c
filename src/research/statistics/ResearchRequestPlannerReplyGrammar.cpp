// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/statistics/ResearchRequestPlanner.h"

#include "research/ResearchCoding.h"

namespace qm::ResearchRequestPlanner {

namespace {

// The plan object with every key of the schema the system prompt shows, one
// alternative per operation. The keys keep the schema's order but for
// includeTotalWords, which comes before terms: a model that has said whether
// it counts the total must then name terms when it does not, where in the
// schema's order it may close an empty term list first and is then held to
// a total nobody asked for. Everything the validation can
// check on the reply's text alone is held here, so the model cannot break it:
// a count names terms or includeTotalWords=true; form groups come only with
// customForms; the other operations keep the count fields at their defaults
// and sections null; only clarify carries a clarification; texts are bounded
// and open with no blank. What needs more than the text (a section index in
// range, one form group per term) is left to the validation and its repair.
constexpr const char16_t* planRules = uR"gbnf(root ::= "{" ws plan ws "}"
count-plan ::= operation "\"count\"" sep count-terms sep "\"caseSensitive\"" colon bool sep count-forms sep "\"excludedForms\"" colon forms sep "\"sourceIDs\"" colon source-ids sep "\"sections\"" colon sections sep "\"analyzeAfterCount\"" colon bool sep "\"clarification\"" colon "null" sep resolved
count-terms ::= "\"includeTotalWords\"" colon "false" sep "\"terms\"" colon terms | "\"includeTotalWords\"" colon "true" sep "\"terms\"" colon (empty | terms)
count-forms ::= "\"matchingMode\"" colon ("\"exact\"" | "\"wordForms\"") sep "\"termForms\"" colon empty | "\"matchingMode\"" colon "\"customForms\"" sep "\"termForms\"" colon groups
answer-plan ::= operation ("\"answer\"" | "\"collect\"") sep no-count sep "\"sourceIDs\"" colon source-ids sep no-sections sep "\"clarification\"" colon "null" sep resolved
clarify-plan ::= operation "\"clarify\"" sep no-count sep "\"sourceIDs\"" colon "null" sep no-sections sep "\"clarification\"" colon clarification sep resolved
analyze-plan ::= operation "\"analyze\"" sep no-count sep "\"sourceIDs\"" colon "null" sep no-sections sep "\"clarification\"" colon "null" sep resolved
operation ::= "\"operation\"" colon
no-count ::= "\"includeTotalWords\"" colon "false" sep "\"terms\"" colon empty sep "\"caseSensitive\"" colon "false" sep "\"matchingMode\"" colon "\"exact\"" sep "\"termForms\"" colon empty sep "\"excludedForms\"" colon empty
no-sections ::= "\"sections\"" colon "null" sep "\"analyzeAfterCount\"" colon "false"
resolved ::= "\"resolvedQuestion\"" colon ("null" | "\"" lead char{0,1999} "\"")
clarification ::= "\"" lead char{0,499} "\""
terms ::= "[" ws term (sep term){0,31} ws "]"
forms ::= empty | "[" ws term (sep term){0,255} ws "]"
groups ::= "[" ws group (sep group){0,31} ws "]"
group ::= "{" ws "\"term\"" colon term sep "\"forms\"" colon "[" ws term (sep term){0,255} ws "]" ws "}"
term ::= "\"" lead char{0,499} "\""
lead ::= [^"\\ \t\n\r\x00-\x1F] | escape
char ::= [^"\\\n\r\x00-\x1F] | escape
escape ::= "\\" (["\\/bfnrt] | "u" [0-9a-fA-F]{4})
index ::= "0" | [1-9] [0-9]{0,8}
empty ::= "[" ws "]"
bool ::= "true" | "false"
colon ::= ws ":" ws
sep ::= ws "," ws
ws ::= [ \t\n]{0,12}
)gbnf";

// The supplied sources' IDs, as the user message writes them: only they may
// be selected, in the source list and in the sections; with no sources,
// neither can hold anything.
QString sourceRules(const std::vector<ResearchSource>& sources)
{
    if (sources.empty())
        return QStringLiteral("source-ids ::= \"null\"\nsections ::= \"null\"\n");
    QStringList ids;
    for (const ResearchSource& source : sources)
        ids << QStringLiteral("\"\\\"%1\\\"\"").arg(researchcoding::uuidText(source.id));
    const QString more = sources.size() > 1 ? QStringLiteral(" (sep source-id){0,%1}").arg(sources.size() - 1) : QString();
    return QStringLiteral("source-ids ::= \"null\" | \"[\" ws source-id%1 ws \"]\"\n"
                          "source-id ::= %2\n"
                          "sections ::= \"null\" | \"[\" ws section (sep section){0,999} ws \"]\"\n"
                          "section ::= \"{\" ws \"\\\"sourceID\\\"\" colon source-id sep \"\\\"sectionIndex\\\"\" colon index ws \"}\"\n")
        .arg(more, ids.join(QStringLiteral(" | ")));
}

} // namespace

QString replyGrammar(const std::vector<ResearchSource>& sources, bool hasSavedPassages)
{
    // The saved-passage analysis exists only where passages were saved.
    const QString plan = hasSavedPassages ? QStringLiteral("plan ::= count-plan | answer-plan | clarify-plan | analyze-plan\n")
                                          : QStringLiteral("plan ::= count-plan | answer-plan | clarify-plan\n");
    return QString::fromUtf16(planRules) + plan + sourceRules(sources);
}

} // namespace qm::ResearchRequestPlanner

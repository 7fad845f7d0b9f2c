// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/statistics/ResearchRequestPlanner.h"

#include "research/ResearchCoding.h"

namespace qm::ResearchRequestPlanner {

namespace {

// The plan object of the schema the system prompt shows: its twelve keys in
// the schema's order, each once, with a value of its kind, and nothing before
// or after it. A key's values are what the prompt offers for it: the
// operation and matching mode by name, booleans, texts that are non-empty,
// open with no blank and are bounded, lists bounded as the validation bounds
// them. How the keys bear on one another (a count names terms or the total,
// other operations keep the count fields at their defaults, only clarify
// carries a clarification, form groups come with customForms) is left to the
// validation and its repair round: held here, the grammar would push a model
// that began one way into a plan it never meant, where the validation names
// the fault and lets the model mend it.
constexpr const char16_t* planRules = uR"gbnf(root ::= "{" ws "\"operation\"" colon operation sep "\"terms\"" colon terms sep "\"includeTotalWords\"" colon bool sep "\"caseSensitive\"" colon bool sep "\"matchingMode\"" colon mode sep "\"termForms\"" colon groups sep "\"excludedForms\"" colon forms sep "\"sourceIDs\"" colon source-ids sep "\"sections\"" colon sections sep "\"analyzeAfterCount\"" colon bool sep "\"clarification\"" colon ("null" | clarification) sep "\"resolvedQuestion\"" colon ("null" | resolved) ws "}"
mode ::= "\"exact\"" | "\"wordForms\"" | "\"customForms\""
resolved ::= "\"" lead char{0,1999} "\""
clarification ::= "\"" lead char{0,499} "\""
terms ::= empty | "[" ws term (sep term){0,31} ws "]"
forms ::= empty | "[" ws term (sep term){0,255} ws "]"
groups ::= empty | "[" ws group (sep group){0,31} ws "]"
group ::= "{" ws "\"term\"" colon term sep "\"forms\"" colon forms ws "}"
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
        return QStringLiteral("source-ids ::= \"null\" | empty\nsections ::= \"null\" | empty\n");
    QStringList ids;
    for (const ResearchSource& source : sources)
        ids << QStringLiteral("\"\\\"%1\\\"\"").arg(researchcoding::uuidText(source.id));
    const QString more = sources.size() > 1 ? QStringLiteral(" (sep source-id){0,%1}").arg(sources.size() - 1) : QString();
    return QStringLiteral("source-ids ::= \"null\" | empty | \"[\" ws source-id%1 ws \"]\"\n"
                          "source-id ::= %2\n"
                          "sections ::= \"null\" | empty | \"[\" ws section (sep section){0,999} ws \"]\"\n"
                          "section ::= \"{\" ws \"\\\"sourceID\\\"\" colon source-id sep \"\\\"sectionIndex\\\"\" colon index ws \"}\"\n")
        .arg(more, ids.join(QStringLiteral(" | ")));
}

} // namespace

QString replyGrammar(const std::vector<ResearchSource>& sources, bool hasSavedPassages)
{
    // The saved-passage analysis exists only where passages were saved.
    const QString analyze = hasSavedPassages ? uR"( | "\"analyze\"")"_qs : QString();
    const QString operation = uR"(operation ::= "\"count\"" | "\"collect\"" | "\"answer\"" | "\"clarify\"")"_qs + analyze;
    return QString::fromUtf16(planRules) + operation + u'\n' + sourceRules(sources);
}

} // namespace qm::ResearchRequestPlanner

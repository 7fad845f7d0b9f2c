// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/statistics/ResearchRequestPlanner.h"

#include "base/Json.h"
#include "research/ResearchText.h"

#include <QSet>

namespace qm::ResearchRequestPlanner {

namespace {

// The same twelve names appear in the system prompt's schema and in the reply grammar. A key added
// there but not here would make checkShape refuse replies that follow the prompt.
const QSet<QString>& planKeys()
{
    static const QSet<QString> keys{"operation",       "terms",        "includeTotalWords", "caseSensitive",
                                    "matchingMode",    "termForms",    "excludedForms",     "sourceIDs",
                                    "sections",        "analyzeAfterCount", "clarification", "resolvedQuestion"};
    return keys;
}

// A reply wrapped in a Markdown code fence, with or without the word json.
QString withoutFence(const QString& trimmed)
{
    static const QString jsonOpening = QStringLiteral("```json\n");
    static const QString opening = QStringLiteral("```\n");
    static const QString closing = QStringLiteral("\n```");
    // The size test keeps the two fences from sharing a line break: "```json\n```" has 11
    // characters and passes both the start and the end test, but the fences need 12 between them.
    if (trimmed.size() >= jsonOpening.size() + closing.size() && trimmed.startsWith(jsonOpening)
        && trimmed.endsWith(closing))
        return trimmed.mid(jsonOpening.size(), trimmed.size() - jsonOpening.size() - closing.size());
    if (trimmed.size() >= opening.size() + closing.size() && trimmed.startsWith(opening) && trimmed.endsWith(closing))
        return trimmed.mid(opening.size(), trimmed.size() - opening.size() - closing.size());
    return trimmed;
}

// Every member of every object in the list must be one of `keys`, and all of them present.
bool objectsHaveExactly(const QJsonValue& value, const QSet<QString>& keys)
{
    // A missing or null list passes, since sections may be null in a valid plan; an empty array
    // passes as well.
    if (!value.isArray())
        return true;
    for (const QJsonValue& element : value.toArray()) {
        // One element that is no object exempts the whole list from the key test, which is why
        // this runs as a separate pass before any keys are compared.
        if (!element.isObject())
            return true; // another shape is left to the decoding
    }
    for (const QJsonValue& element : value.toArray()) {
        const QStringList members = element.toObject().keys();
        // Comparing sets refuses an extra key as well as a missing one, and ignores the order in
        // which the keys were written.
        if (QSet<QString>(members.begin(), members.end()) != keys)
            return false;
    }
    return true;
}

void checkShape(const QJsonValue& value)
{
    const QJsonObject object = value.toObject();
    // A value that is no object turns into an empty one above, so these lookups hold for any JSON.
    // Operation is the one key required here; the loop then refuses unknown keys but lets other
    // known ones be absent.
    bool allowed = value.isObject() && object.value("operation").isString();
    for (auto it = object.begin(); allowed && it != object.end(); ++it)
        allowed = planKeys().contains(it.key());
    if (!allowed)
        throw InvalidPlan(QStringLiteral("Only the requested planning fields are allowed; no answers or computed counts"));
    if (!objectsHaveExactly(object.value("sections"), {"sourceID", "sectionIndex"}))
        throw InvalidPlan(QStringLiteral("Each section needs only sourceID and sectionIndex"));
    if (!objectsHaveExactly(object.value("termForms"), {"term", "forms"}))
        throw InvalidPlan(QStringLiteral("Each termForms group needs only term and forms"));
}

} // namespace

ResearchRequestPlan decodeReply(const QString& reply, const std::vector<ResearchSource>& sources,
                                bool hasSavedPassages)
{
    // The limit is on UTF-8 bytes of the untrimmed reply, fence included: 40000 Cyrillic letters
    // take 80000 bytes and are refused.
    if (reply.toUtf8().size() > maximumReplyBytes)
        throw InvalidPlan(QStringLiteral("Response is too large"));
    // Trimming has to come first, because a fence is recognised only at the very start and end of
    // the text.
    const QJsonValue value = json::parse(withoutFence(trimmedText(reply)).toUtf8());
    // The shape is checked on the raw JSON before it becomes a plan, so an unknown key is reported
    // to the repair round by its own message.
    checkShape(value);
    return validate(ResearchRequestPlan::fromJson(value.toObject()), sources, hasSavedPassages);
}

} // namespace qm::ResearchRequestPlanner

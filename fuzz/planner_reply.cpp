// SPDX-License-Identifier: GPL-3.0-or-later
// The language model's reply to a research request plan, read as the planner
// reads it for two fixed sources, with and without saved passages. A plan
// that is accepted names only those sources and their sections.

#include "research/statistics/ResearchRequestPlanner.h"

#include "base/Json.h"
#include "models/SHA256Digest.h"

#include <algorithm>
#include <vector>

namespace {

std::vector<qm::ResearchSource> fixedSources()
{
    std::vector<qm::ResearchSource> sources(2);
    sources[0].id = QUuid::fromString(QStringLiteral("11111111-2222-4333-8444-555555555555"));
    sources[0].displayName = QStringLiteral("River notes");
    sources[0].text = QStringLiteral("The river ran past the mill. Cafe\u0301 by the river.\n\nA second paragraph.");
    sources[1].id = QUuid::fromString(QStringLiteral("66666666-7777-4888-9999-AAAAAAAAAAAA"));
    sources[1].displayName = QStringLiteral("Заметки");
    sources[1].text = QStringLiteral("Река текла мимо мельницы. \U0001F600");
    for (qm::ResearchSource& source : sources)
        source.digest = qm::sha256Hex(source.text);
    return sources;
}

bool isSupplied(const QUuid& id, const std::vector<qm::ResearchSource>& sources)
{
    return std::any_of(sources.begin(), sources.end(), [&](const auto& source) { return source.id == id; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::vector<qm::ResearchSource> sources = fixedSources();
    const QString reply = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const bool saved : {false, true}) {
        try {
            const qm::ResearchRequestPlan plan = qm::ResearchRequestPlanner::decodeReply(reply, sources, saved);
            for (const QUuid& id : plan.sourceIDs.value_or(std::vector<QUuid>{})) {
                if (!isSupplied(id, sources))
                    __builtin_trap();
            }
            for (const auto& section : plan.sections.value_or(std::vector<qm::ResearchRequestPlan::Section>{})) {
                if (!isSupplied(section.sourceID, sources))
                    __builtin_trap();
            }
            plan.toJson();
        } catch (const qm::ResearchRequestPlanner::InvalidPlan&) {
        } catch (const qm::json::JsonError&) {
        }
    }
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchAnalysisAnswerText.h"

#include "research/ResearchCoding.h"

#include <QHash>
#include <QRegularExpression>

namespace qm {

// Splits the answer in one pass over the marker matches, gathering plain text between them. A
// marker whose id is in the number table closes the plain run and adds a linked one. For "See
// [E:id]." with that passage second in the research, the runs are "See ", "[2]" with a link, and
// ".".
ResearchCitationPresentation::StyledText researchAnalysisAnswerText(const QString& text,
                                                                    const std::vector<ResearchEvidence>& evidence)
{
    using ResearchCitationPresentation::StyledRun;
    static const QRegularExpression marker(QStringLiteral("\\[E:([0-9A-Fa-f-]{36})\\]"));
    if (!marker.isValid())
        return {StyledRun{text, std::nullopt, false}};

    QHash<QUuid, qint64> numbers;
    // The lookup falls back to i + 1 for a new id and returns the stored number for a repeat, so a
    // passage at places 1 and 3 keeps 1.
    for (std::size_t i = 0; i < evidence.size(); ++i)
        numbers.insert(evidence[i].id, numbers.value(evidence[i].id, static_cast<qint64>(i) + 1));

    ResearchCitationPresentation::StyledText runs;
    QString plain;
    qsizetype cursor = 0;
    for (auto it = marker.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        plain += text.mid(cursor, match.capturedStart() - cursor);
        cursor = match.capturedEnd();
        // The pattern takes any mix of 36 hex digits and hyphens, so parsing can still fail.
        const std::optional<QUuid> id = researchcoding::parseUuid(match.captured(1));
        if (!id || !numbers.contains(*id)) {
            // Added to the plain text rather than to a run of its own, so it joins the words
            // around it.
            plain += match.captured(0);
            continue;
        }
        if (!plain.isEmpty())
            runs.push_back(StyledRun{std::exchange(plain, {}), std::nullopt, false});
        runs.push_back(StyledRun{QStringLiteral("[%1]").arg(numbers.value(*id)),
                                 ResearchCitationPresentation::passageLink(*id), false});
    }
    plain += text.mid(cursor);
    if (!plain.isEmpty())
        runs.push_back(StyledRun{plain, std::nullopt, false});
    return runs;
}

} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchAnalysisCard.h"

#include "core/Localization.h"
#include "research/AssistantResearchRouting.h"
#include "research/view/ResearchAnalysisAnswerText.h"
#include "research/view/ResearchNumberedText.h"
#include "research/view/ResearchStyledMarkup.h"

#include <QDateTime>

namespace qm {

namespace {

// Builds the value an analysis card draws from a stored analysis and the research's passages. The
// title, date and answer are filled for every analysis, the progress block just when it carries a
// work checkpoint. Stored times count seconds from the start of 2001 in UTC, and dateOf drops
// anything below a millisecond: 86400.5 becomes 2 January 2001, 00:00:00.500.
QDateTime dateOf(double secondsSince2001)
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return reference.addMSecs(static_cast<qint64>(secondsSince2001 * 1000.0));
}

// Speaks just for the stretch between the last analyzed batch and the stored summary. With 3
// batches, 2 parts give an empty line; 3 parts without a summary give one of the two texts below.
QString combiningLineOf(const ResearchAnalysisWork& work)
{
    const auto parts = static_cast<qint64>(work.parts.size());
    // One batch is its own answer: nothing is combined.
    if (work.batchCount < 2 || parts != work.batchCount || work.summary)
        return {};
    // The stored round counts from zero, so 0 is shown as round 1.
    if (work.status == ResearchRunStatus::running)
        return researchNumberedText(localized(QStringLiteral("Combining findings: round %d")),
                                    {work.reductionRound + 1});
    return localized(QStringLiteral("The combined interpretation is not finished yet."));
}

void fillProgress(ResearchAnalysisCard& card, const ResearchAnalysisWork& work)
{
    const auto parts = static_cast<qint64>(work.parts.size());
    card.statusLabel = ResearchAnalysisCard::statusLabelOf(work.status);
    card.statusSymbol = work.status == ResearchRunStatus::completed ? QStringLiteral("checkmark.circle")
                                                                    : QStringLiteral("clock.arrow.circlepath");
    card.canResume = work.status == ResearchRunStatus::paused || work.status == ResearchRunStatus::failed;
    card.batchesLine =
        researchNumberedText(localized(QStringLiteral("Evidence batches analyzed: %d of %d.")), {parts, work.batchCount});
    // With a batch count of 0 the bar would have a total of zero, so it stays hidden.
    card.showsProgressBar = work.status != ResearchRunStatus::completed && work.batchCount >= 1;
    card.progressValue = static_cast<double>(parts);
    card.progressTotal = static_cast<double>(work.batchCount);
    card.combiningLine = combiningLineOf(work);
    card.lastError = work.lastError.value_or(QString());
}

} // namespace

QString ResearchAnalysisCard::statusLabelOf(ResearchRunStatus status)
{
    switch (status) {
    case ResearchRunStatus::ready:
        return localized(QStringLiteral("Analysis ready"));
    case ResearchRunStatus::running:
        return localized(QStringLiteral("Analysis in progress"));
    case ResearchRunStatus::paused:
        return localized(QStringLiteral("Analysis paused"));
    case ResearchRunStatus::completed:
        return localized(QStringLiteral("Analysis complete"));
    case ResearchRunStatus::failed:
        return localized(QStringLiteral("Analysis needs attention"));
    }
    // Reached just for a value outside the cases above. Leaving out a default lets compilers warn
    // when a new status has no label.
    return {};
}

ResearchAnalysisCard ResearchAnalysisCard::make(const ResearchAnalysis& analysis,
                                                const std::vector<ResearchEvidence>& evidence)
{
    ResearchAnalysisCard card;
    card.id = analysis.id;
    // A follow-up asked from a chat is titled by its latest reply.
    card.title = AssistantResearchRouting::shownTopic(analysis.question);
    card.createdText = localizedDateString(dateOf(analysis.createdAt), DateStyle::Medium, DateStyle::Short);
    card.hasWork = analysis.work.has_value();
    if (analysis.work)
        fillProgress(card, *analysis.work);
    // A checkpoint without a single part shows the notice and no answer, even if text is stored.
    // An analysis without a checkpoint goes straight to its text.
    card.showsNoClaims = analysis.work && analysis.work->parts.isEmpty();
    if (!card.showsNoClaims && !analysis.text.isEmpty()) {
        const ResearchCitationPresentation::StyledText runs = researchAnalysisAnswerText(analysis.text, evidence);
        card.answerMarkup = researchStyledMarkup(runs);
        // Counts positions in the shown text, not in the markup, so tags do not shift them. For
        // "See [2]" the link's number is 2 and its start is 4.
        qsizetype at = 0;
        for (const ResearchCitationPresentation::StyledRun& run : runs) {
            if (run.link) {
                // A linked run reads like "[12]"; cutting the first and last character leaves 12.
                // Both lists grow together, so the same index in each means the same link.
                card.linkNumbers.append(run.text.mid(1, run.text.size() - 2).toInt());
                card.linkStarts.append(static_cast<int>(at));
            }
            at += run.text.size();
        }
    }
    return card;
}

} // namespace qm

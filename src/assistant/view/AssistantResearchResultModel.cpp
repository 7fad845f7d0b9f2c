// SPDX-License-Identifier: GPL-3.0-or-later
#include "assistant/view/AssistantResearchResultModel.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "research/AssistantResearchRouting.h"
#include "ui/InterfaceLanguage.h"

namespace qm {

// Presents one dossier as the texts and example rows of a card. The texts are computed from the
// stored dossier on every read, while the example model holds its own rows and has to be refilled
// whenever the dossier is replaced. The changed signal also follows the interface language,
// because some of the texts are localized.
AssistantResearchResultModel::AssistantResearchResultModel(ResearchDossier dossier, Open onOpen, bool showsExamples,
                                                           QObject* parent)
    : QObject(parent)
    , m_dossier(std::move(dossier))
    , m_onOpen(std::move(onOpen))
    , m_showsExamples(showsExamples)
{
    m_examples.setPassages(m_dossier.evidence);
    InterfaceLanguage::followChanges(this, &AssistantResearchResultModel::changed);
}

void AssistantResearchResultModel::setDossier(ResearchDossier dossier)
{
    m_dossier = std::move(dossier);
    // Reads from the member, as the parameter has been moved from, and runs before the signal so
    // that receivers find texts and examples in step.
    m_examples.setPassages(m_dossier.evidence);
    emit changed();
}

QString AssistantResearchResultModel::summary() const
{
    // The numbers fill the placeholders in order: 12 passages with 40 of 50 chunks processed gives
    // "12 saved passages · 40 of 50 text parts reviewed" in English.
    return formatPlaceholders(localized(QStringLiteral("%d saved passages \u00b7 %d of %d text parts reviewed")),
                              {QString::number(m_dossier.evidence.size()),
                               QString::number(m_dossier.processedChunkIDs.size()),
                               QString::number(m_dossier.totalChunks)});
}

QString AssistantResearchResultModel::topic() const
{
    const std::optional<AssistantResearchRouting::FollowupContext> followup =
        AssistantResearchRouting::followupContext(m_dossier.topic);
    return followup ? followup->latestReply : m_dossier.topic;
}

QString AssistantResearchResultModel::emptyText() const
{
    if (hasPassages())
        return {};
    // Reached only when no passage is left. An absent list of deleted ids and an empty one are
    // treated alike: nothing was deleted, so the review itself selected nothing.
    if (m_dossier.deletedEvidenceIDs && !m_dossier.deletedEvidenceIDs->empty())
        return localized(QStringLiteral("All saved passages have been deleted. Source documents are kept."));
    return localized(QStringLiteral("No relevant passages were selected. This is a completed review, not a loading "
                                    "state. You can refine the topic and start another research task."));
}

void AssistantResearchResultModel::setShowsExamples(bool shows)
{
    // An unchanged value emits nothing, which keeps a two-way binding from triggering itself
    // again.
    if (m_showsExamples == shows)
        return;
    m_showsExamples = shows;
    emit showsExamplesChanged();
}

void AssistantResearchResultModel::openExample(int row)
{
    const QUuid id = m_examples.passageID(row);
    // The id is null for a row outside the examples, and calling an empty std::function would
    // throw, so both are checked.
    if (!id.isNull() && m_onOpen)
        m_onOpen(id);
}

} // namespace qm

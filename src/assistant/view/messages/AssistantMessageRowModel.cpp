// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantMessageRowModel.h"

#include "assistant/view/conversation/AnswerMarkdown.h"
#include "assistant/view/conversation/AssistantErrorDisplayText.h"
#include "assistant/view/conversation/AssistantMessageDisplayText.h"
#include "assistant/view/conversation/AssistantMessageRowState.h"
#include "base/EnumRawValues.h"
#include "core/Localization.h"

#include <utility>

namespace qm {
namespace {

using Status = AssistantMessageStatus;

QString bodyName(AssistantMessageRowState::Body body)
{
    switch (body) {
    case AssistantMessageRowState::Body::none: return QStringLiteral("none");
    case AssistantMessageRowState::Body::styledText: return QStringLiteral("text");
    case AssistantMessageRowState::Body::researchResult: return QStringLiteral("researchResult");
    case AssistantMessageRowState::Body::researchAnswer: return QStringLiteral("researchAnswer");
    }
    return QStringLiteral("none");
}

QString progressName(AssistantMessageRowState::Progress progress)
{
    switch (progress) {
    case AssistantMessageRowState::Progress::none: return QStringLiteral("none");
    case AssistantMessageRowState::Progress::research: return QStringLiteral("research");
    case AssistantMessageRowState::Progress::thinking: return QStringLiteral("thinking");
    }
    return QStringLiteral("none");
}

bool belongsToResearch(const AssistantMessage& message)
{
    return message.researchRequest.has_value() || message.researchDossierID.has_value();
}

QString statusTextOf(const AssistantMessage& message)
{
    if (message.status == Status::interrupted)
        return localized(QStringLiteral("Generation was interrupted. You can retry."));
    if (message.status == Status::failed && message.errorMessage)
        return AssistantErrorDisplayText::errorDisplayText(*message.errorMessage, belongsToResearch(message));
    return {};
}

// The attachment cards' maps, in the message's order; an id the store no
// longer holds draws nothing.
QVariantList attachmentMaps(const AssistantMessage& message, const AssistantMessageRowContext& context)
{
    QVariantList maps;
    for (const QUuid& id : message.attachmentIDs) {
        const auto found = context.attachments.find(id);
        if (found == context.attachments.end())
            continue;
        const AssistantAttachment& attachment = found->second.attachment;
        maps.append(QVariantMap{
            {QStringLiteral("id"), attachment.id.toString(QUuid::WithoutBraces)},
            {QStringLiteral("displayName"), attachment.displayName},
            {QStringLiteral("kind"), enumRawValue(attachment.kind, assistantAttachmentKindRawValues)},
            {QStringLiteral("hasImage"), attachment.imageRelativePath.has_value()},
        });
    }
    return maps;
}

bool sameInputs(const AssistantCitationSourceInputs& a, const AssistantCitationSourceInputs& b)
{
    return a.attachmentDigests == b.attachmentDigests && a.libraryItemIDs == b.libraryItemIDs
           && a.libraryItemDigests == b.libraryItemDigests && a.libraryItemRevisions == b.libraryItemRevisions
           && a.documentDigests == b.documentDigests && a.documentRevisions == b.documentRevisions;
}

} // namespace

AssistantMessageRowModel::AssistantMessageRowModel(const QUuid& messageID, QObject* parent)
    : QObject(parent)
    , m_id(messageID)
    , m_citationStrip(new AssistantCitationStripModel(Clock::system(), {}, this))
{
    m_citationStrip->setOpenAction([this](const AssistantRAGCitation& citation) {
        if (m_openSource)
            m_openSource(citation);
    });
}

AssistantMessageRowModel::~AssistantMessageRowModel() = default;

void AssistantMessageRowModel::update(const AssistantMessage& message, const AssistantMessageRowContext& context)
{
    m_openResearch = context.openResearch;
    m_openSource = context.openSource;
    m_dossierID = message.researchDossierID;

    const std::optional<ResearchDossier> dossier = context.dossier(message.researchDossierID);
    const QString displayText = AssistantMessageDisplayText::messageDisplayText(message, dossier, false);
    AssistantMessageRowState::Inputs inputs{message, displayText, dossier,
                                            message.status == Status::generating ? context.researchProgress
                                                                                 : std::nullopt,
                                            context.languageModelDownloading, context.languageModelFraction};
    const AssistantMessageRowState pieces = AssistantMessageRowState::of(inputs);
    const bool isUser = message.role == AssistantMessageRole::user;

    Shown shown;
    shown.role = enumRawValue(message.role, assistantMessageRoleRawValues);
    shown.status = enumRawValue(message.status, assistantMessageStatusRawValues);
    shown.showsReasoning = pieces.showsReasoning;
    shown.reasoning = message.reasoning.value_or(QString());
    shown.reasoningExpanded = context.expandedReasoning.contains(message.id);
    shown.body = bodyName(pieces.body);
    shown.plainText = displayText;
    if (pieces.body == AssistantMessageRowState::Body::styledText)
        shown.bodyText = AnswerMarkdown::toStyledText(displayText);
    shown.progress = progressName(pieces.progress);
    shown.progressText = pieces.progressText;
    shown.showsCitations = pieces.showsCitations;
    if (pieces.showsAttachments)
        shown.attachments = attachmentMaps(message, context);
    shown.showsStatusLine = pieces.showsStatusLine;
    shown.statusText = pieces.showsStatusLine ? statusTextOf(message) : QString();
    shown.statusIsFailure = message.status == Status::failed;
    shown.canRetry = !context.isGenerating;
    shown.retryHelp = localized(context.isGenerating ? QStringLiteral("Stop the current generation before retrying")
                                                     : QStringLiteral("Send the previous request again"));
    shown.showsActionBar = pieces.showsActionBar;
    shown.isReadingAloud = context.isSpeaking && context.readingMessageID == message.id;
    shown.showsSavedResearchLink = pieces.showsSavedResearchLink;
    shown.savedResearchAvailable = dossier.has_value();
    if (message.researchDossierID)
        shown.researchDossierID = message.researchDossierID->toString(QUuid::WithoutBraces);
    shown.showsActionsMenu = pieces.showsActionsMenu;
    shown.deleteTitle = localized(isUser ? QStringLiteral("Delete question and answers")
                                         : QStringLiteral("Delete answer"));
    shown.canDelete = context.isReadyForInput;

    const bool cardsChanged = updateResearchCards(message, shown.body, displayText, dossier);
    updateCitations(message, context, pieces.showsCitations);
    if (shown == m_state && !cardsChanged)
        return;
    m_state = std::move(shown);
    emit changed();
}

// The research cards live while the body shows them: a dossier that changes
// reaches the same card, so its open examples stay open.
bool AssistantMessageRowModel::updateResearchCards(const AssistantMessage& message, const QString& body,
                                                   const QString& displayText,
                                                   const std::optional<ResearchDossier>& dossier)
{
    bool changed = false;
    const auto drop = [&changed](auto*& card) {
        if (!card)
            return;
        std::exchange(card, nullptr)->deleteLater();
        changed = true;
    };
    if (body == QStringLiteral("researchResult") && dossier) {
        if (m_researchResult) {
            m_researchResult->setDossier(*dossier);
        } else {
            const QUuid dossierID = dossier->id;
            m_researchResult = new AssistantResearchResultModel(
                *dossier,
                [this, dossierID](std::optional<QUuid> passage) {
                    if (m_openResearch)
                        m_openResearch(dossierID, passage);
                },
                false, this);
            changed = true;
        }
    } else {
        drop(m_researchResult);
    }

    if (body == QStringLiteral("researchAnswer") && message.researchDossierID) {
        if (m_researchAnswer && m_researchAnswerText == displayText) {
            m_researchAnswer->setDossier(dossier);
        } else {
            drop(m_researchAnswer);
            m_researchAnswerText = displayText;
            m_researchAnswer = new AssistantResearchAnswerModel(
                displayText, dossier,
                [this](const QUuid& passage) {
                    if (m_openResearch && m_dossierID)
                        m_openResearch(*m_dossierID, passage);
                },
                this);
            changed = true;
        }
    } else {
        drop(m_researchAnswer);
        m_researchAnswerText.clear();
    }
    return changed;
}

// Only an answer whose markers went through the check shows its chips; the
// strip is told again only when what it shows or knows has changed, since
// each telling looks at the cited files anew.
void AssistantMessageRowModel::updateCitations(const AssistantMessage& message,
                                               const AssistantMessageRowContext& context, bool shows)
{
    const std::vector<AssistantRAGCitation> citations =
        shows ? message.citations.value_or(std::vector<AssistantRAGCitation>{}) : std::vector<AssistantRAGCitation>{};
    const std::optional<qint64> version = shows ? message.citationValidationVersion : std::nullopt;
    if (citations != m_shownCitations || version != m_shownVersion) {
        m_shownCitations = citations;
        m_shownVersion = version;
        m_citationStrip->setCitations(citations, version);
    }
    if (!sameInputs(context.citationInputs, m_shownInputs)) {
        m_shownInputs = context.citationInputs;
        m_citationStrip->setInputs(m_shownInputs);
    }
}

} // namespace qm

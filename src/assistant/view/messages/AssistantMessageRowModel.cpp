// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantMessageRowModel.h"

#include "assistant/view/composer/AssistantAttachmentActions.h"
#include "assistant/view/conversation/AnswerMarkdown.h"
#include "assistant/view/conversation/AssistantErrorDisplayText.h"
#include "assistant/view/conversation/AssistantMessageDisplayText.h"
#include "assistant/view/conversation/AssistantMessageRowState.h"
#include "base/EnumRawValues.h"
#include "core/FailureCause.h"
#include "core/Localization.h"
#include "core/settings/SettingsKeys.h"

#include <utility>

namespace qm {
namespace {

using Status = AssistantMessageStatus;

// Turns a message and the context of a redraw into the values its row shows, doing as little as
// possible when nothing relevant changed. update() gathers the surroundings, compares them, the
// message and the dossier with the copies in m_drawn, and calls redraw() only on a difference.
// redraw() fills a new Shown, brings the research cards and the citation strip up to date, and
// emits changed() only when Shown differs or a card came or went. Link actions and citation inputs
// stay outside the comparison and are refreshed on every update.
QString bodyName(AssistantMessageRowState::Body body)
{
    switch (body) {
    case AssistantMessageRowState::Body::none: return QStringLiteral("none");
    case AssistantMessageRowState::Body::styledText: return QStringLiteral("text");
    // updateResearchCards() compares against this name and the next one, so a change of spelling
    // here must be made there too, or the cards are never created.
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

// One of the two is enough: a request that has no dossier yet still counts as research when a
// failure is worded.
bool belongsToResearch(const AssistantMessage& message)
{
    return message.researchRequest.has_value() || message.researchDossierID.has_value();
}

// Gives an empty text for any other status, and for a failure that has neither a message nor a
// cause. A failure with only a cause passes an empty message along with it.
QString statusTextOf(const AssistantMessage& message)
{
    if (message.status == Status::interrupted)
        return localized(QStringLiteral("Generation was interrupted. You can retry."));
    // A known cause is said plainly; with model names on, the engine's own
    // words name the model too.
    if (message.status == Status::failed && (message.errorMessage || message.errorCause))
        return AssistantErrorDisplayText::errorDisplayText(
            CausedFailure{message.errorMessage.value_or(QString()), message.errorCause}, belongsToResearch(message));
    return {};
}

// The attachment cards' maps, in the message's order, as the composer's
// chips draw theirs.
QVariantList attachmentMaps(const std::vector<AssistantAttachment>& attachments)
{
    QVariantList maps;
    for (const AssistantAttachment& attachment : attachments)
        maps.append(AssistantAttachmentActions::cardData(attachment));
    return maps;
}

// Compares field by field. A field left out here could change without the strip hearing of it,
// since updateCitationInputs() stops when this returns true.
bool sameInputs(const AssistantCitationSourceInputs& a, const AssistantCitationSourceInputs& b)
{
    return a.attachmentDigests == b.attachmentDigests && a.libraryItemIDs == b.libraryItemIDs
           && a.libraryItemDigests == b.libraryItemDigests && a.libraryItemRevisions == b.libraryItemRevisions
           && a.documentDigests == b.documentDigests && a.documentRevisions == b.documentRevisions;
}

// A null pointer matches only an empty copy. If a dossier was drawn and has since been deleted,
// `drawn` holds a value while `dossier` is null, so the result is false and the row is redrawn.
bool sameDossier(const std::optional<ResearchDossier>& drawn, const ResearchDossier* dossier)
{
    return dossier ? drawn == *dossier : !drawn.has_value();
}

} // namespace

AssistantMessageRowModel::AssistantMessageRowModel(const QUuid& messageID, QObject* parent)
    : QObject(parent)
    , m_id(messageID)
    , m_citationStrip(new AssistantCitationStripModel(Clock::system(), {}, this))
{
    // The strip gets this action once; m_openSource is read at the click, so the action stored by
    // the latest update() is the one that runs.
    m_citationStrip->setOpenAction([this](const AssistantRAGCitation& citation) {
        if (m_openSource)
            m_openSource(citation);
    });
}

AssistantMessageRowModel::~AssistantMessageRowModel() = default;

// An id the store no longer holds draws nothing; the research progress and
// the model's download matter only to a message that generates.
AssistantMessageRowModel::Surroundings
AssistantMessageRowModel::surroundingsOf(const AssistantMessage& message, const AssistantMessageRowContext& context)
{
    Surroundings around;
    // The attachments are copied because the context's pointers are good only during the redraw,
    // while these values are kept in m_drawn for the next comparison.
    for (const QUuid& id : message.attachmentIDs)
        if (const AssistantAttachment* attachment = context.attachment(id))
            around.attachments.push_back(*attachment);
    if (message.status == Status::generating) {
        around.researchProgress = context.researchProgress;
        around.languageModelDownloading = context.languageModelDownloading;
        around.languageModelFraction = context.languageModelFraction;
    }
    around.isGenerating = context.isGenerating;
    around.isReadyForInput = context.isReadyForInput;
    // Both parts are needed: while message A is read aloud, B has isSpeaking true but another id,
    // and after the speech ends A still has its id but isSpeaking is false.
    around.isReadingAloud = context.isSpeaking && context.readingMessageID == message.id;
    around.reasoningExpanded = context.expandedReasoning.contains(message.id);
    // redraw() never reads the language from here. It is kept so that a change of language makes
    // the surroundings unequal, and the localized texts are built again.
    around.language = context.language;
    // Only a failure's status line names or hides technical detail.
    if (message.status == Status::failed)
        around.showModelNames = context.showModelNames;
    return around;
}

bool AssistantMessageRowModel::drawnFrom(const AssistantMessage& message, const ResearchDossier* dossier,
                                         const Surroundings& surroundings) const
{
    // m_drawn is empty until the first update(), so a new row is drawn at least once.
    return m_drawn && m_drawn->message == message && m_drawn->surroundings == surroundings
           && sameDossier(m_drawn->dossier, dossier);
}

// Every streamed word of one answer redraws the whole chat: a row whose
// message and surroundings are those it was drawn from is left as it is.
void AssistantMessageRowModel::update(const AssistantMessage& message, const AssistantMessageRowContext& context)
{
    // Functions cannot be compared for equality, so the actions are replaced on every call, ahead
    // of the early return; otherwise an unchanged row would keep old ones.
    m_openResearch = context.openResearch;
    m_openSource = context.openSource;
    m_citationStrip->setWork(context.citationWork);
    const ResearchDossier* dossier = context.dossier(message.researchDossierID);
    Surroundings surroundings = surroundingsOf(message, context);
    if (drawnFrom(message, dossier, surroundings)) {
        // What is known of the sources can change while the message does not, so a skipped row
        // still passes the inputs on.
        updateCitationInputs(context.citationInputs);
        return;
    }
    // The cards are told only of a dossier that changed: telling one resets
    // the result card's examples list. They follow the language themselves.
    const bool cardsStale = !m_drawn || !sameDossier(m_drawn->dossier, dossier);
    // This has to follow the computation of cardsStale: with the new dossier already stored, it
    // would be compared with its own copy and the cards would never be told of a change.
    m_drawn = Drawn{message, dossier ? std::optional(*dossier) : std::nullopt, std::move(surroundings)};
    redraw(context, cardsStale);
}

void AssistantMessageRowModel::redraw(const AssistantMessageRowContext& context, bool cardsStale)
{
    const AssistantMessage& message = m_drawn->message;
    const std::optional<ResearchDossier>& dossier = m_drawn->dossier;
    const Surroundings& around = m_drawn->surroundings;
    // Kept as a member because the answer card's passage links read it when clicked, long after
    // this call.
    m_dossierID = message.researchDossierID;

    const QString displayText = AssistantMessageDisplayText::messageDisplayText(message, dossier, false);
    AssistantMessageRowState::Inputs inputs{message, displayText, dossier, around.researchProgress,
                                            around.languageModelDownloading, around.languageModelFraction};
    const AssistantMessageRowState pieces = AssistantMessageRowState::of(inputs);
    const bool isUser = message.role == AssistantMessageRole::user;

    Shown shown;
    shown.role = enumRawValue(message.role, assistantMessageRoleRawValues);
    shown.status = enumRawValue(message.status, assistantMessageStatusRawValues);
    shown.showsReasoning = pieces.showsReasoning;
    shown.reasoning = message.reasoning.value_or(QString());
    shown.reasoningExpanded = around.reasoningExpanded;
    shown.body = bodyName(pieces.body);
    shown.plainText = displayText;
    // Only this body needs the markdown conversion; for the others bodyText stays empty and
    // plainText still carries the display text.
    if (pieces.body == AssistantMessageRowState::Body::styledText)
        shown.bodyText = AnswerMarkdown::toStyledText(displayText);
    shown.progress = progressName(pieces.progress);
    shown.progressText = pieces.progressText;
    shown.showsCitations = pieces.showsCitations;
    if (pieces.showsAttachments)
        shown.attachments = attachmentMaps(around.attachments);
    shown.showsStatusLine = pieces.showsStatusLine;
    shown.statusText = pieces.showsStatusLine ? statusTextOf(message) : QString();
    shown.statusIsFailure = message.status == Status::failed;
    // Retry is withheld only for a failure whose known cause rules it out. A failed message
    // without a cause keeps it, and so does an interrupted one.
    shown.showsRetry = message.status != Status::failed || !message.errorCause
                       || failureCauseActions(*message.errorCause).retry;
    // While any answer is generating the button can be shown but not used, and the help text below
    // explains why. AssistantMessageActions::retry() refuses under the same condition.
    shown.canRetry = shown.showsRetry && !around.isGenerating;
    shown.retryHelp = localized(around.isGenerating ? QStringLiteral("Stop the current generation before retrying")
                                                    : QStringLiteral("Send the previous request again"));
    shown.showsActionBar = pieces.showsActionBar;
    shown.isReadingAloud = around.isReadingAloud;
    shown.showsSavedResearchLink = pieces.showsSavedResearchLink;
    // False when the message names a dossier that the research store no longer holds, even though
    // researchDossierID is still filled in below.
    shown.savedResearchAvailable = dossier.has_value();
    if (message.researchDossierID)
        shown.researchDossierID = message.researchDossierID->toString(QUuid::WithoutBraces);
    shown.showsActionsMenu = pieces.showsActionsMenu;
    shown.deleteTitle = localized(isUser ? QStringLiteral("Delete question and answers")
                                         : QStringLiteral("Delete answer"));
    // The same condition that AssistantMessageActions::requestDeletion() checks before it passes
    // the id on.
    shown.canDelete = around.isReadyForInput;

    // The cards and the strip are brought up to date before changed() is emitted, so whoever
    // reacts to the signal finds them matching the new state.
    const bool cardsChanged = updateResearchCards(message, shown.body, displayText, dossier, cardsStale);
    updateCitations(message, pieces.showsCitations);
    updateCitationInputs(context.citationInputs);
    // A card can be replaced while every value in `shown` stays equal, so cardsChanged has to
    // force the signal by itself.
    if (shown == m_state && !cardsChanged)
        return;
    m_state = std::move(shown);
    emit changed();
}

// The research cards live while the body shows them: a dossier that changes
// reaches the same card, so its open examples stay open.
bool AssistantMessageRowModel::updateResearchCards(const AssistantMessage& message, const QString& body,
                                                   const QString& displayText,
                                                   const std::optional<ResearchDossier>& dossier, bool stale)
{
    // Reports only that a card was created or dropped. A new dossier handed to a living card
    // leaves it false, because the card object is still the same.
    bool changed = false;
    // Takes the pointer by reference so that the member itself becomes null at once. deleteLater()
    // puts off the destruction to the event loop, as the view may still be using the card, or a
    // click on it may be running.
    const auto drop = [&changed](auto*& card) {
        if (!card)
            return;
        std::exchange(card, nullptr)->deleteLater();
        changed = true;
    };
    // The result card is built from a dossier value, so without one it is dropped even if the body
    // name still matches.
    if (body == QStringLiteral("researchResult") && dossier) {
        if (m_researchResult) {
            if (stale)
                m_researchResult->setDossier(*dossier);
        } else {
            const QUuid dossierID = dossier->id;
            m_researchResult = new AssistantResearchResultModel(
                *dossier,
                [this, dossierID](std::optional<QUuid> passage) {
                    // m_openResearch is looked up at the click, so the card needs no rebuilding
                    // when update() replaces the action.
                    if (m_openResearch)
                        m_openResearch(dossierID, passage);
                },
                false, this);
            changed = true;
        }
    } else {
        drop(m_researchResult);
    }

    // Unlike the result card, this one needs only the dossier's id: it takes an optional dossier
    // and is still made when the store no longer holds it.
    if (body == QStringLiteral("researchAnswer") && message.researchDossierID) {
        // The text goes in only through the constructor, so a different text means a new card. The
        // same text with a changed dossier keeps the card and passes the dossier on.
        if (m_researchAnswer && m_researchAnswerText == displayText) {
            if (stale)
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
        // Cleared together with the card, so the remembered text belongs to a card that exists.
        m_researchAnswerText.clear();
    }
    return changed;
}

// Only an answer whose markers went through the check shows its chips; the
// strip is told again only when what it shows or knows has changed, since
// each telling looks at the cited files anew.
void AssistantMessageRowModel::updateCitations(const AssistantMessage& message, bool shows)
{
    // When the chips are not to be shown, an empty list and no version stand in for the message's
    // own, which empties a strip that was filled before.
    const std::vector<AssistantRAGCitation> citations =
        shows ? message.citations.value_or(std::vector<AssistantRAGCitation>{}) : std::vector<AssistantRAGCitation>{};
    const std::optional<qint64> version = shows ? message.citationValidationVersion : std::nullopt;
    // The version is compared as well as the list, since an answer can be checked again and keep
    // the same citations.
    if (citations != m_shownCitations || version != m_shownVersion) {
        m_shownCitations = citations;
        m_shownVersion = version;
        m_citationStrip->setCitations(citations, version);
    }
}

// Reached on both paths of update(), directly for a skipped row and through redraw() otherwise, so
// during streaming it runs for every row at each redraw and mostly ends at the comparison.
void AssistantMessageRowModel::updateCitationInputs(const AssistantCitationSourceInputs& inputs)
{
    if (sameInputs(inputs, m_shownInputs))
        return;
    m_shownInputs = inputs;
    m_citationStrip->setInputs(m_shownInputs);
}

} // namespace qm

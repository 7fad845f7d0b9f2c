// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/FeedbackDraft.h"

#include "health/FeedbackSubmissionError.h"
#include "health/ProductHealth.h"
#include "health/ProductHealthEmail.h"

namespace qm {

QString FeedbackDraft::cleanedMessage(const QString& message)
{
    QString kept;
    kept.reserve(message.size());
    for (const QChar c : message) {
        if (!containsForbiddenControlCharacter(QString(c)))
            kept.append(c);
    }
    return kept.trimmed();
}

bool FeedbackDraft::showsEmailWarning() const
{
    const QString trimmed = email.trimmed();
    return !trimmed.isEmpty() && !isValidFeedbackEmail(trimmed);
}

FeedbackTicket FeedbackDraft::makeTicket(const QUuid& installationId, const FeedbackMetadata& metadata,
                                         const QList<FeedbackEvent>& recentDiagnostics, const QDateTime& now) const
{
    using Case = FeedbackSubmissionError::Case;
    const QString cleaned = cleanedMessage(message);
    if (cleaned.isEmpty())
        throw FeedbackSubmissionError(Case::emptyMessage);
    if (cleaned.size() > FeedbackTicket::maxMessageUnits)
        throw FeedbackSubmissionError(Case::messageTooLong);
    const QString address = email.trimmed();
    if (!address.isEmpty() && !isValidFeedbackEmail(address))
        throw FeedbackSubmissionError(Case::invalidEmail);
    FeedbackTicket ticket;
    ticket.id = ticketID;
    ticket.installationId = installationId;
    ticket.kind = kind;
    ticket.message = cleaned;
    if (!address.isEmpty())
        ticket.replyEmail = address;
    ticket.context = context;
    ticket.metadata = metadata;
    if (includeDiagnostics) {
        QList<FeedbackEvent> recent;
        for (const FeedbackEvent& event : recentDiagnostics) {
            if (event.occurredAt.secsTo(now) <= ProductHealth::maximumAgeSeconds)
                recent.append(event);
        }
        if (recent.size() > FeedbackEvent::maxEventsPerList)
            recent = recent.mid(recent.size() - FeedbackEvent::maxEventsPerList);
        ticket.diagnostics = recent;
    }
    return ticket;
}

} // namespace qm

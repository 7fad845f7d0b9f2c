// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FeedbackContext.h"
#include "health/FeedbackEvent.h"
#include "health/FeedbackKind.h"
#include "health/FeedbackMetadata.h"
#include "health/FeedbackTicket.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

namespace qm {

// What the help and feedback sheet's contact form holds, and the ticket it makes.
struct FeedbackDraft {
    QUuid ticketID = QUuid::createUuid();
    FeedbackKind kind = FeedbackKind::problem;
    FeedbackContext context = FeedbackContext::general;
    QString message;
    QString email;
    bool includeDiagnostics = false;

    // The message as it is sent: control characters other than tab, line feed
    // and carriage return removed first, then trimmed, so that a message of
    // control characters and blanks counts as empty.
    static QString cleanedMessage(const QString& message);
    // Whether the form shows "Check your email address.": only for an address
    // that is not blank and is invalid once trimmed.
    bool showsEmailWarning() const;

    // The ticket for this draft; throws FeedbackSubmissionError (emptyMessage,
    // messageTooLong, invalidEmail). With `includeDiagnostics`, the recent
    // errors of the last 30 days are attached, at most the last 20.
    FeedbackTicket makeTicket(const QUuid& installationId, const FeedbackMetadata& metadata,
                              const QList<FeedbackEvent>& recentDiagnostics, const QDateTime& now) const;
};

} // namespace qm

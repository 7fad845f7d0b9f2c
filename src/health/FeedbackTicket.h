// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/FeedbackContext.h"
#include "health/FeedbackEvent.h"
#include "health/FeedbackKind.h"
#include "health/FeedbackMetadata.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace qm {

// The consent revision every report and ticket is sent under.
inline constexpr const char* feedbackConsentRevision = "2026-09-28-v1";

// A support ticket the user wrote and sent.
struct FeedbackTicket {
    QUuid id;
    QUuid installationId;
    FeedbackKind kind = FeedbackKind::problem;
    QString message;
    std::optional<QString> replyEmail;
    FeedbackContext context = FeedbackContext::general;
    FeedbackMetadata metadata;
    // The recent technical errors the user chose to attach (the JSON object
    // {"events": [...]}); absent when not chosen.
    std::optional<QList<FeedbackEvent>> diagnostics;

    static constexpr int maxMessageUnits = 6000;

    // The metadata, a message that is not blank, at most 6,000 UTF-16 units
    // and free of control characters other than tab, line feed and carriage
    // return, a valid reply address when there is one, and valid attached events.
    bool isValid() const;

    // The body fields, with the constant action, consent revision and schema version.
    QJsonObject toJson() const;
    // Throws json::JsonError. The constants in the input are ignored.
    static FeedbackTicket fromJson(const QJsonObject& object);

    bool operator==(const FeedbackTicket&) const = default;
};

// Whether `message` holds a control character other than tab, line feed and carriage return.
bool containsForbiddenControlCharacter(const QString& message);

} // namespace qm

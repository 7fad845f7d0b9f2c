// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "health/FeedbackEventBatch.h"
#include "health/FeedbackTicket.h"

#include <QByteArray>
#include <QJsonObject>

#include <optional>
#include <variant>

namespace qm {

// Exactly one of a support ticket or an automatic report: what the queue
// keeps and the transport sends.
class FeedbackPayload {
public:
    FeedbackPayload(FeedbackTicket ticket) : m_value(std::move(ticket)) {}
    FeedbackPayload(FeedbackEventBatch batch) : m_value(std::move(batch)) {}

    bool isTicket() const { return std::holds_alternative<FeedbackTicket>(m_value); }
    const FeedbackTicket* ticket() const { return std::get_if<FeedbackTicket>(&m_value); }
    const FeedbackEventBatch* batch() const { return std::get_if<FeedbackEventBatch>(&m_value); }
    FeedbackTicket* ticket() { return std::get_if<FeedbackTicket>(&m_value); }
    FeedbackEventBatch* batch() { return std::get_if<FeedbackEventBatch>(&m_value); }

    // The ticket's id or the report's batch id.
    QUuid id() const;
    // The report's channel; none for a ticket.
    std::optional<FeedbackChannel> channel() const;

    bool isValid() const;
    // The bare ticket or report as feedback JSON: the request body.
    std::optional<QByteArray> requestBody() const;

    // The stored form: {"ticket": {"_0": ...}} or {"events": {"_0": ...}}.
    QJsonObject toStoredJson() const;
    // Throws json::JsonError ("Invalid number of keys found, expected one."
    // unless exactly one of the two keys is present).
    static FeedbackPayload fromStoredJson(const QJsonObject& object);

    bool operator==(const FeedbackPayload&) const = default;

private:
    std::variant<FeedbackTicket, FeedbackEventBatch> m_value;
};

} // namespace qm

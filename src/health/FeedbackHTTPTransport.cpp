// SPDX-License-Identifier: GPL-3.0-or-later
#include "health/FeedbackHTTPTransport.h"

#include "base/CancellationError.h"
#include "base/Json.h"
#include "base/IsoDate.h"
#include "health/FeedbackJson.h"
#include "health/FeedbackPayload.h"
#include "health/FeedbackTransportFailure.h"
#include "platform/http/HttpError.h"

#include <QJsonArray>
#include <QSet>

namespace qm {

namespace {

[[noreturn]] void fail(FeedbackTransportFailure failure)
{
    throw FeedbackTransportError(failure);
}

QJsonObject receiptObject(const QByteArray& body)
{
    try {
        return json::parseObject(body);
    } catch (const json::JsonError&) {
        fail(FeedbackTransportFailure::invalidReceipt);
    }
}

template <typename T>
T required(const std::optional<T>& value)
{
    if (!value)
        fail(FeedbackTransportFailure::invalidReceipt);
    return *value;
}

QString ticketReceipt(const QJsonObject& receipt, const FeedbackTicket& ticket)
{
    const bool ok = required(json::boolValue(receipt, QStringLiteral("ok")));
    const QString ticketId = required(json::stringValue(receipt, QStringLiteral("ticketId")));
    required(json::boolValue(receipt, QStringLiteral("duplicate")));
    const QString notification = required(json::stringValue(receipt, QStringLiteral("notification")));
    const QString acceptedAt = required(json::stringValue(receipt, QStringLiteral("acceptedAt")));
    const QString expected = QStringLiteral("qm-") + feedbackjson::uuidText(ticket.id).toLower();
    const bool knownNotification =
        notification == u"pending" || notification == u"sent" || notification == u"failed";
    if (!ok || ticketId.toLower() != expected || !knownNotification
        || !isodate::parse(acceptedAt, isodate::Fraction::Allow))
        fail(FeedbackTransportFailure::invalidReceipt);
    return ticketId;
}

QString batchReceipt(const QJsonObject& receipt, const FeedbackEventBatch& batch)
{
    const bool ok = required(json::boolValue(receipt, QStringLiteral("ok")));
    const QUuid batchId = feedbackjson::parseUuid(required(json::stringValue(receipt, QStringLiteral("batchId"))));
    const qint64 accepted = required(json::int64Value(receipt, QStringLiteral("accepted")));
    const qint64 duplicates = required(json::int64Value(receipt, QStringLiteral("duplicates")));
    const QJsonValue ids = receipt.value(QStringLiteral("acknowledgedEventIds"));
    if (!ids.isArray())
        fail(FeedbackTransportFailure::invalidReceipt);
    QSet<QUuid> acknowledged;
    for (const QJsonValue& id : ids.toArray()) {
        const QUuid parsed = feedbackjson::parseUuid(id.toString());
        if (!id.isString() || parsed.isNull())
            fail(FeedbackTransportFailure::invalidReceipt);
        acknowledged.insert(parsed);
    }
    QSet<QUuid> sent;
    for (const FeedbackEvent& event : batch.events)
        sent.insert(event.id);
    const qint64 count = batch.events.size();
    if (!ok || batchId != batch.batchId || accepted < 0 || duplicates < 0 || accepted + duplicates != count
        || ids.toArray().size() != count || acknowledged != sent)
        fail(FeedbackTransportFailure::invalidReceipt);
    return feedbackjson::uuidText(batch.batchId);
}

FeedbackTransportFailure failureOfStatus(int status)
{
    if (status == 429)
        return FeedbackTransportFailure::rateLimited;
    if (status >= 500)
        return FeedbackTransportFailure::unavailable;
    return FeedbackTransportFailure::rejected;
}

} // namespace

FeedbackHTTPTransport::FeedbackHTTPTransport(Configuration configuration)
    : m_configuration(std::move(configuration)),
      m_client(HttpClient::Configuration{.trustedCertificatesPem = m_configuration.trustedCertificatesPem,
                                         .userAgent = userAgent,
                                         .clock = nullptr})
{
}

QString FeedbackHTTPTransport::send(const FeedbackPayload& payload, std::stop_token token)
{
    if (!payload.isValid())
        fail(FeedbackTransportFailure::rejected);
    const std::optional<QByteArray> body = payload.requestBody();
    if (!body)
        fail(FeedbackTransportFailure::rejected);
    if (m_configuration.endpoint.isEmpty() || m_configuration.endpoint.scheme() != u"https")
        fail(FeedbackTransportFailure::unavailable);

    HttpRequest request;
    request.url = m_configuration.endpoint;
    request.method = "POST";
    request.headers.set("Content-Type", "application/json");
    request.body = *body;
    request.stallTimeout = std::chrono::seconds(25);
    request.totalTimeout = std::chrono::seconds(30);
    // No redirect guard: a redirect is the answer itself, and a 3xx is refused below.

    HttpResponse response;
    try {
        response = m_client.fetch(request, maxAnswerBytes, token);
    } catch (const CancellationError&) {
        throw;
    } catch (const HttpError&) {
        fail(FeedbackTransportFailure::offline);
    } catch (const std::exception&) {
        fail(FeedbackTransportFailure::unavailable);
    }
    if (response.bodyTruncated || response.body.size() > maxAnswerBytes)
        fail(FeedbackTransportFailure::invalidReceipt);
    if (response.status >= 200 && response.status <= 299)
        return validateReceipt(response.body, payload);
    fail(failureOfStatus(response.status));
}

QString FeedbackHTTPTransport::validateReceipt(const QByteArray& body, const FeedbackPayload& payload)
{
    const QJsonObject receipt = receiptObject(body);
    if (payload.isTicket())
        return ticketReceipt(receipt, *payload.ticket());
    return batchReceipt(receipt, *payload.batch());
}

} // namespace qm

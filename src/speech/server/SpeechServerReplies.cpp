// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/SpeechServerReplies.h"

#include "base/Json.h"
#include "core/Localization.h"
#include "platform/http/HttpResponse.h"
#include "speech/server/MLXAudioClientError.h"
#include "speech/server/QwenSpeechSidecarError.h"
#include "speech/server/SpeechModelPath.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>

namespace qm {

namespace {

// Turns the server's raw replies into model lists, transcripts, audio or errors. The probe reports
// a bad reply inside its result, while the health check and the work readers throw. For a
// transcription or speech reply, checkWorkReply has to run before the body is read, because
// transcriptText and speechAudio see only the bytes and cannot tell an error page from an answer.
constexpr qsizetype maxDetailBytes = 2048;
// A WAV header alone is 44 bytes: anything up to it carries no audio.
constexpr qsizetype bareWavHeaderBytes = 44;

// libcurl reports status 0 when what answered was not HTTP.
bool isHttpReply(const HttpResponse& response)
{
    return response.status >= 100 && response.status <= 999;
}

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

std::optional<QJsonObject> objectOf(const QByteArray& text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// The ids of the objects of a "data" array that are strings, in order; none
// when the shape is not an object with a "data" array.
std::optional<QStringList> listedIDs(const QJsonValue& top)
{
    if (!top.isObject() || !top.toObject().value(u"data").isArray())
        return std::nullopt;
    QStringList ids;
    for (const QJsonValue& entry : top.toObject().value(u"data").toArray()) {
        const QJsonValue id = entry.toObject().value(u"id");
        // For an entry that is no object, toObject gives an empty one and the id is undefined, so
        // the entry is skipped without failing the list.
        if (entry.isObject() && id.isString())
            ids.append(id.toString());
    }
    return ids;
}

std::optional<QString> validUtf8(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end count as an error instead of being kept for a
    // next call. The decoding happens on the assignment to QString, so hasError must be asked
    // after it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// A JSON value as plain text: a string without quotes, anything else as JSON.
QString describe(const QJsonValue& value)
{
    if (value.isString())
        return value.toString();
    if (value.isNull())
        return u"null"_qs;
    return QString::fromUtf8(json::write(value, {.pretty = false}));
}

QString errorDetail(const QByteArray& body)
{
    // A "detail" is passed on whole, whatever its JSON type; the byte limit applies only to the
    // raw body used in its place.
    if (const auto object = objectOf(body); object && object->contains(u"detail"))
        return describe(object->value(u"detail"));
    return validUtf8(body.left(maxDetailBytes)).value_or(u"Unknown error"_qs);
}

} // namespace

SpeechServerReplies::ProbeResult SpeechServerReplies::readProbe(const HttpResponse& response)
{
    if (response.status != 200)
        return {{}, localizedFromDefaults(u"GET /v1/models did not return HTTP 200."_qs)};
    try {
        // JSON without a "data" array counts here as a server that lists no models, not as a
        // failure; readHealth refuses the same reply.
        return {listedIDs(json::parse(response.body)).value_or(QStringList()), std::nullopt};
    } catch (const json::JsonError& error) {
        return {{}, QString::fromUtf8(error.what())};
    }
}

QStringList SpeechServerReplies::readHealth(const HttpResponse& response)
{
    if (response.status != 200)
        throw QwenSpeechSidecarError::invalidHTTPResponse();
    const std::optional<QStringList> ids = listedIDs(json::parse(response.body));
    if (!ids)
        throw QwenSpeechSidecarError::invalidHTTPResponse();
    QStringList loaded;
    for (const QString& id : *ids) {
        // Only names already in standard form are kept, so callers can compare them directly:
        // "/packs/a" stays, while "/packs/a/" and "org/a" are dropped.
        if (id.startsWith(u'/') && standardizedModelPath(id) == id)
            loaded.append(id);
    }
    return loaded;
}

bool SpeechServerReplies::isLoadSuccess(const HttpResponse& response)
{
    return isSuccess(response.status);
}

bool SpeechServerReplies::isUnloadSuccess(const HttpResponse& response)
{
    return isSuccess(response.status) || response.status == 404;
}

void SpeechServerReplies::checkWorkReply(const HttpResponse& response)
{
    // Must come before the success test, or a status of 0 would be reported as a server error
    // reading "HTTP 0".
    if (!isHttpReply(response))
        throw MLXAudioClientError::invalidResponse();
    if (!isSuccess(response.status))
        throw MLXAudioClientError::server(u"HTTP "_qs + QString::number(response.status) + u": "_qs
                                          + errorDetail(response.body));
}

QString SpeechServerReplies::transcriptText(const QByteArray& body)
{
    // A single JSON object with a string "text" is the whole answer, even when that text is empty;
    // otherwise the body is read line by line.
    if (const auto object = objectOf(body); object && object->value(u"text").isString())
        return object->value(u"text").toString();
    const QString text = validUtf8(body).value_or(QString());
    static const QRegularExpression lineBreaks(u"\r\n|[\n\r\v\f\u0085\u2028\u2029]"_qs);
    QString result;
    for (const QString& line : text.split(lineBreaks, Qt::SkipEmptyParts)) {
        const auto object = objectOf(line.toUtf8());
        // Lines that are not JSON objects are passed over, so a body with none gives an empty
        // transcript, as does one that is not valid UTF-8.
        if (!object)
            continue;
        // "accumulated" holds the text so far and replaces the result, while "text" is a piece to
        // append. Pieces "Good " and "day" give "Good day"; a following "accumulated" of "Good
        // day." then replaces that, and wins over a "text" in the same line.
        if (object->value(u"accumulated").isString())
            result = object->value(u"accumulated").toString();
        else if (object->value(u"text").isString())
            result += object->value(u"text").toString();
    }
    return result;
}

QByteArray SpeechServerReplies::speechAudio(const QByteArray& body)
{
    // A body of 44 bytes throws, one of 45 is returned unchanged.
    if (body.size() <= bareWavHeaderBytes)
        throw MLXAudioClientError::emptyResult();
    return body;
}

} // namespace qm

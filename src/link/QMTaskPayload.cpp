// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/QMTaskPayload.h"

#include "base/EnumRawValues.h"
#include "base/JsonFields.h"
#include "base/text/Graphemes.h"
#include "link/LinkJson.h"
#include "link/LinkTexts.h"
#include "link/QMTaskQueueError.h"

#include <array>

namespace qm {

namespace {

// Checks, converts and compares the material of a phone task. fromJson accepts a payload whose
// keys and types are right, validate then applies the limits, and the comparison tells whether two
// payloads carry the same material even if their texts are encoded differently. Absent optional
// fields are left out of the JSON. The names in this table belong to Operation by position, so a
// new operation needs its name at the same place.
constexpr std::array<const char*, 3> operationNames{"answer", "translate", "summary"};

bool withinCharacters(const QString& text, qsizetype limit)
{
    // Counting one past the limit settles the question: with a limit of 200 a long text is counted
    // to 201 and fails.
    return graphemeCount(text, limit + 1) <= limit;
}

bool withinBytes(const QString& text, qsizetype limit)
{
    return text.toUtf8().size() <= limit;
}

bool sameText(const QString& a, const QString& b)
{
    return sameUnicodeText(a, b);
}

bool sameText(const std::optional<QString>& a, const std::optional<QString>& b)
{
    // Two absent texts are equal, but an absent text differs from an empty one.
    if (!a || !b)
        return !a && !b;
    return sameUnicodeText(*a, *b);
}

void insertText(QJsonObject& object, const char* key, const std::optional<QString>& value)
{
    // A present but empty text is still written, which keeps it apart from an absent one in the
    // JSON.
    if (value)
        object.insert(QLatin1String(key), *value);
}

void insertUuid(QJsonObject& object, const char* key, const std::optional<QUuid>& value)
{
    if (value)
        object.insert(QLatin1String(key), linkjson::uuidText(*value));
}

} // namespace

bool sameUnicodeText(const QString& a, const QString& b)
{
    // An accented letter can be one code point or a base letter with a combining mark. The plain
    // comparison tells these apart, form C makes them equal; it runs first because identical texts
    // then need no normalizing.
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

QString rawValue(QMTaskPayload::Operation operation)
{
    return enumRawValue(operation, operationNames);
}

void QMTaskPayload::validate() const
{
    // A prompt of nothing but white space counts as empty. The prompt and system texts have two
    // limits because one visible character may take many bytes: 4001 family emoji of 25 bytes each
    // are far below 24000 characters, yet make 100025 bytes and fail. Every failed check gives the
    // same error, so the caller cannot tell which field was too large.
    const bool sound = !prompt.trimmed().isEmpty() && withinCharacters(prompt, 24000) && withinBytes(prompt, 100000)
                       && withinCharacters(system, 2000) && withinBytes(system, 8000) && withinCharacters(title, 200)
                       && (!image || image->size() <= 4000000)
                       && (!displayPrompt || withinCharacters(*displayPrompt, 2000))
                       && (!targetLanguage || withinCharacters(*targetLanguage, 80))
                       && (!sourceFingerprint || withinCharacters(*sourceFingerprint, 64));
    if (!sound)
        throw QMTaskQueueError(linktext::materialTooLarge);
}

QJsonObject QMTaskPayload::toJson() const
{
    QJsonObject object{{QStringLiteral("operation"), rawValue(operation)},
                       {QStringLiteral("title"), title},
                       {QStringLiteral("prompt"), prompt},
                       {QStringLiteral("system"), system}};
    insertText(object, "displayPrompt", displayPrompt);
    if (image)
        object.insert(QStringLiteral("image"), QString::fromLatin1(image->toBase64()));
    insertUuid(object, "chatID", chatID);
    insertUuid(object, "responseID", responseID);
    insertUuid(object, "materialID", materialID);
    insertText(object, "targetLanguage", targetLanguage);
    insertText(object, "sourceFingerprint", sourceFingerprint);
    return object;
}

QMTaskPayload QMTaskPayload::fromJson(const QJsonObject& object)
{
    QMTaskPayload payload;
    payload.operation = json::requireEnum(object, QStringLiteral("operation"), [](const QString& text) {
        return enumFromRawValue<Operation>(text, operationNames);
    });
    payload.title = json::requireString(object, QStringLiteral("title"));
    payload.displayPrompt = json::optionalString(object, QStringLiteral("displayPrompt"));
    payload.prompt = json::requireString(object, QStringLiteral("prompt"));
    payload.system = json::requireString(object, QStringLiteral("system"));
    payload.image = linkjson::optionalBytes(object, QStringLiteral("image"));
    payload.chatID = linkjson::optionalUuid(object, QStringLiteral("chatID"));
    payload.responseID = linkjson::optionalUuid(object, QStringLiteral("responseID"));
    payload.materialID = linkjson::optionalUuid(object, QStringLiteral("materialID"));
    payload.targetLanguage = json::optionalString(object, QStringLiteral("targetLanguage"));
    payload.sourceFingerprint = json::optionalString(object, QStringLiteral("sourceFingerprint"));
    return payload;
}

bool QMTaskPayload::operator==(const QMTaskPayload& other) const
{
    // The queue store uses this comparison to tell a repeated submission from different material
    // under the same task id.
    return operation == other.operation && sameText(title, other.title)
           && sameText(displayPrompt, other.displayPrompt) && sameText(prompt, other.prompt)
           && sameText(system, other.system) && image == other.image && chatID == other.chatID
           && responseID == other.responseID && materialID == other.materialID
           && sameText(targetLanguage, other.targetLanguage) && sameText(sourceFingerprint, other.sourceFingerprint);
}

} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/QMLinkMessage.h"

#include "base/EnumRawValues.h"
#include "base/JsonFields.h"
#include "base/text/Graphemes.h"
#include "link/LinkJson.h"
#include "link/LinkTexts.h"
#include "link/QMLinkError.h"

#include <QJsonArray>

#include <array>
#include <cmath>

namespace qm {

namespace {

// Builds, checks and converts the messages exchanged with the phone. make sets the id, session,
// time and kind and leaves the rest to the caller; encode writes the fields as JSON without the
// absent optional ones, and decode reads them back. Limits on age and size are in validate, which
// neither encode nor decode calls, so the caller has to run it on both paths. The names in this
// table belong to Kind by position, so the two lists must keep the same order and length.
constexpr std::array<const char*, 13> kindNames{
    "hello",      "welcome",      "generate",  "result",     "failure",      "cancel",       "taskSubmit",
    "taskSnapshot", "taskQuery", "taskCancel", "taskDelete", "taskRejected", "taskUnchanged"};

std::optional<QStringList> readCapabilities(const QJsonObject& object)
{
    const QJsonValue value = object.value(QStringLiteral("capabilities"));
    // A missing key and an explicit null both mean that no list was sent. An empty array is
    // something else: it gives a list that is present but has no entries.
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isArray())
        json::throwFieldError(QStringLiteral("capabilities"), "is not an array");
    QStringList list;
    for (const QJsonValue& entry : value.toArray()) {
        if (!entry.isString())
            json::throwFieldError(QStringLiteral("capabilities"), "is not an array of strings");
        list.append(entry.toString());
    }
    return list;
}

} // namespace

QString rawValue(QMLinkMessage::Kind kind)
{
    return enumRawValue(kind, kindNames);
}

bool isTaskKind(QMLinkMessage::Kind kind)
{
    // Relies on the declaration order of Kind: taskSubmit and whatever follows it count as task
    // messages, so a kind that has nothing to do with tasks must be declared before it.
    return kind >= QMLinkMessage::Kind::taskSubmit;
}

QMLinkMessage QMLinkMessage::make(Kind kind, const QUuid& session, double now)
{
    QMLinkMessage message;
    message.id = QUuid::createUuid();
    message.session = session;
    message.created = now;
    message.kind = kind;
    return message;
}

void QMLinkMessage::validate(double now) const
{
    // The time check works both ways: a message made 299 seconds ago or 299 seconds ahead passes,
    // one exactly 300 seconds away does not. Texts are measured in UTF-8 bytes rather than QString
    // units, and the image by its raw bytes, before Base64 makes it longer.
    const bool fits = std::isfinite(created) && std::fabs(created - now) < 300.0 && text.toUtf8().size() <= 120000
                      && system.toUtf8().size() <= 8000 && (!image || image->size() <= 4000000);
    if (!fits)
        throw QMLinkError(linktext::staleOrTooLarge);
    if (capabilities) {
        if (capabilities->size() > 8)
            throw QMLinkError(linktext::badCapabilities);
        for (const QString& entry : *capabilities) {
            // Counting up to 65 is enough to know that an entry is over 64.
            if (graphemeCount(entry, 65) > 64)
                throw QMLinkError(linktext::badCapabilities);
        }
    }
    if (task)
        task->validate();
}

QByteArray QMLinkMessage::encode() const
{
    QJsonObject object{{QStringLiteral("id"), linkjson::uuidText(id)},
                       {QStringLiteral("session"), linkjson::uuidText(session)},
                       {QStringLiteral("created"), created},
                       {QStringLiteral("kind"), rawValue(kind)},
                       {QStringLiteral("text"), text},
                       {QStringLiteral("system"), system}};
    if (request)
        object.insert(QStringLiteral("request"), linkjson::uuidText(*request));
    if (image)
        object.insert(QStringLiteral("image"), QString::fromLatin1(image->toBase64()));
    if (capabilities)
        object.insert(QStringLiteral("capabilities"), QJsonArray::fromStringList(*capabilities));
    if (task)
        object.insert(QStringLiteral("task"), task->toJson());
    return linkjson::write(object);
}

QMLinkMessage QMLinkMessage::decode(const QByteArray& json)
{
    const QJsonObject object = linkjson::parseObject(json);
    QMLinkMessage message;
    message.id = linkjson::requireUuid(object, QStringLiteral("id"));
    message.session = linkjson::requireUuid(object, QStringLiteral("session"));
    message.request = linkjson::optionalUuid(object, QStringLiteral("request"));
    message.created = linkjson::requireDate(object, QStringLiteral("created"));
    message.kind = json::requireEnum(object, QStringLiteral("kind"), [](const QString& text) {
        return enumFromRawValue<Kind>(text, kindNames);
    });
    message.text = json::requireString(object, QStringLiteral("text"));
    message.system = json::requireString(object, QStringLiteral("system"));
    message.image = linkjson::optionalBytes(object, QStringLiteral("image"));
    message.capabilities = readCapabilities(object);
    const QJsonValue task = object.value(QStringLiteral("task"));
    if (!task.isUndefined() && !task.isNull()) {
        if (!task.isObject())
            json::throwFieldError(QStringLiteral("task"), "is not an object");
        message.task = QMQueuedTask::fromJson(task.toObject());
    }
    return message;
}

} // namespace qm

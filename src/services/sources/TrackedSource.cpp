// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/sources/TrackedSource.h"

#include "base/IsoDate.h"
#include "base/JsonFields.h"

namespace qm {

namespace {

constexpr std::pair<TrackedSource::Status, const char*> statusNames[] = {
    {TrackedSource::Status::pending, "pending"},     {TrackedSource::Status::fetching, "fetching"},
    {TrackedSource::Status::transcribing, "transcribing"}, {TrackedSource::Status::ready, "ready"},
    {TrackedSource::Status::failed, "failed"},
};

QString required(const QJsonObject& object, const char* key)
{
    const auto value = json::stringValue(object, QString::fromLatin1(key));
    if (!value)
        throw json::JsonError(std::string("a source lacks the text \"") + key + "\"");
    return *value;
}

} // namespace

QString TrackedSource::statusText(Status status)
{
    for (const auto& [value, name] : statusNames)
        if (value == status)
            return QString::fromLatin1(name);
    return {};
}

std::optional<TrackedSource::Status> TrackedSource::statusFrom(const QString& text)
{
    for (const auto& [value, name] : statusNames)
        if (text == QLatin1String(name))
            return value;
    return std::nullopt;
}

json::OrderedObject TrackedSource::toJson() const
{
    json::OrderedObject object;
    object.insert(QStringLiteral("id"), json::uuidText(id));
    object.insert(QStringLiteral("url"), url);
    object.insert(QStringLiteral("title"), title);
    object.insert(QStringLiteral("transcript"), transcript);
    object.insert(QStringLiteral("addedAt"), isodate::write(addedAt));
    object.insert(QStringLiteral("status"), statusText(status));
    object.insert(QStringLiteral("sourceLabel"), sourceLabel);
    if (lastError)
        object.insert(QStringLiteral("lastError"), *lastError);
    return object;
}

TrackedSource TrackedSource::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        throw json::JsonError("a source is not an object");
    const QJsonObject object = value.toObject();
    TrackedSource source;
    const QString id = required(object, "id");
    source.id = QUuid::fromString(id);
    if (source.id.isNull() || id.size() != 36)
        throw json::JsonError("a source's \"id\" is not a UUID");
    source.url = required(object, "url");
    source.title = required(object, "title");
    source.transcript = required(object, "transcript");
    const auto added = isodate::parse(required(object, "addedAt"), isodate::Fraction::Allow);
    if (!added)
        throw json::JsonError("a source's \"addedAt\" is not an ISO 8601 date");
    source.addedAt = *added;
    const auto status = statusFrom(required(object, "status"));
    if (!status)
        throw json::JsonError("a source's \"status\" is not known");
    source.status = *status;
    source.sourceLabel = required(object, "sourceLabel");
    const QJsonValue error = object.value(QStringLiteral("lastError"));
    if (error.isString())
        source.lastError = error.toString();
    else if (!error.isUndefined() && !error.isNull())
        throw json::JsonError("a source's \"lastError\" is not a text");
    return source;
}

} // namespace qm

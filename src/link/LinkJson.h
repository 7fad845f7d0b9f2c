// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/JsonFields.h"

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <optional>

namespace qm::linkjson {

// The link records' JSON form, the original platform coder's defaults: UUIDs
// as upper-case text, dates as seconds since 2001-01-01 00:00:00 UTC, bytes
// as standard Base64, absent optionals left out, compact output.

// Seconds since 2001-01-01 00:00:00 UTC, now.
double nowSinceReferenceDate();

using json::uuidText;
// A 36-character hyphenated UUID in either case; nothing for anything else.
std::optional<QUuid> parseUuidText(const QString& text);

// Unsigned 64-bit integers stay exact in both directions: Qt's JSON values
// hold at most a signed 64-bit integer, so a larger value travels through a
// marker that only this process can make and the writer turns back into the
// plain number.
QJsonValue uint64Json(quint64 value);
std::optional<quint64> uint64Of(const QJsonValue& value);

// Compact JSON of an object whose values may hold uint64Json markers.
QByteArray write(const QJsonObject& object);
// Parses one JSON object, keeping integers up to 2^64 - 1 exact; throws
// json::JsonError for anything else.
QJsonObject parseObject(const QByteArray& text);

// Field reads; each throws json::JsonError naming the key.
QUuid requireUuid(const QJsonObject& object, const QString& key);
std::optional<QUuid> optionalUuid(const QJsonObject& object, const QString& key);
double requireDate(const QJsonObject& object, const QString& key);
quint64 requireUint64(const QJsonObject& object, const QString& key);
std::optional<QByteArray> optionalBytes(const QJsonObject& object, const QString& key);

} // namespace qm::linkjson

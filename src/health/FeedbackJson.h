// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/JsonFields.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <QUuid>

namespace qm::feedbackjson {

// The one writer of feedback bodies, previews, the feedback queue file and
// crash markers: pretty-printed, keys sorted, "/" not escaped.
QByteArray write(const QJsonValue& value);

// Dates as ISO 8601 internet date-times in UTC with whole seconds and "Z".
QString dateText(const QDateTime& time);
// Reads that form only (a fraction or a missing zone fails); throws JsonError naming `key`.
QDateTime requireDate(const QJsonObject& object, const QString& key);

// UUIDs as their canonical upper-case 36-character text.
using json::uuidText;
// A 36-character UUID text in either letter case; null when it is not one.
QUuid parseUuid(const QString& text);
// Throws JsonError naming `key` unless the member is a UUID text.
QUuid requireUuid(const QJsonObject& object, const QString& key);

} // namespace qm::feedbackjson

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

namespace qm::TranslationEngine {

// The JSON object from the first "{" through the last "}" of a model's
// reply (prose around it ignored); none when there is no such object.
std::optional<QJsonObject> jsonObjectInReply(const QString& reply);
// The pairs of a "terms" member that is a list of lists of texts: the first
// two texts of every inner list that has two or more. None for any other shape.
std::optional<std::vector<std::pair<QString, QString>>> termPairs(const QJsonObject& object);

} // namespace qm::TranslationEngine

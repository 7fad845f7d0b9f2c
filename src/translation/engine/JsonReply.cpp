// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/engine/JsonReply.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace qm::TranslationEngine {

// Turns a model's free-form reply into term pairs in two steps: cut out and parse the object, then
// check its shape. A stray "}" in prose after the object widens the cut and makes the parse fail,
// which gives no value.
std::optional<QJsonObject> jsonObjectInReply(const QString& reply)
{
    const qsizetype open = reply.indexOf(u'{');
    const qsizetype close = reply.lastIndexOf(u'}');
    if (open < 0 || close < 0 || open >= close)
        return std::nullopt;
    const QJsonDocument document = QJsonDocument::fromJson(reply.mid(open, close - open + 1).toUtf8());
    if (!document.isObject())
        return std::nullopt;
    return document.object();
}

std::optional<std::vector<std::pair<QString, QString>>> termPairs(const QJsonObject& object)
{
    const QJsonValue terms = object.value(u"terms"_qs);
    if (!terms.isArray())
        return std::nullopt;
    std::vector<std::pair<QString, QString>> pairs;
    for (const QJsonValue& inner : terms.toArray()) {
        // One entry of the wrong type rejects the whole list, whereas a list of fewer than two
        // texts is merely skipped.
        if (!inner.isArray())
            return std::nullopt;
        const QJsonArray texts = inner.toArray();
        for (const QJsonValue& text : texts) {
            if (!text.isString())
                return std::nullopt;
        }
        if (texts.size() >= 2)
            pairs.emplace_back(texts[0].toString(), texts[1].toString());
    }
    return pairs;
}

} // namespace qm::TranslationEngine

// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/types/TranslateHotkeyMap.h"

#include "core/types/DefaultTranslationTarget.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace qm {

TranslateHotkeyMap defaultTranslateHotkeyMap(const QString& dictationLanguage, const QString& readerLanguage)
{
    // The order always holds at least two of the three fallback languages.
    const QStringList targets = translationTargetOrder(dictationLanguage, readerLanguage);
    return {{QStringLiteral("M"), targets.at(0)}, {QStringLiteral("N"), targets.at(1)}};
}

QString defaultTranslateHotkeyMapJSON(const QString& dictationLanguage, const QString& readerLanguage)
{
    return encodeTranslateHotkeyMap(defaultTranslateHotkeyMap(dictationLanguage, readerLanguage));
}

TranslateHotkeyMap parseTranslateHotkeyMap(const QString& text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString())
            return {};
    }
    TranslateHotkeyMap map;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString value = it.value().toString();
        if (it.key().isEmpty() || value.isEmpty())
            continue;
        map.insert(it.key().toUpper(), value.toLower());
    }
    return map;
}

QString encodeTranslateHotkeyMap(const TranslateHotkeyMap& map)
{
    QJsonObject object;
    for (auto it = map.begin(); it != map.end(); ++it)
        object.insert(it.key(), it.value());
    const QByteArray bytes = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return bytes.isEmpty() ? QStringLiteral("{}") : QString::fromUtf8(bytes);
}

} // namespace qm

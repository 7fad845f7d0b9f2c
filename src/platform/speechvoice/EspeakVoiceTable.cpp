// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speechvoice/EspeakVoiceTable.h"

namespace qm {

EspeakVoiceTable::EspeakVoiceTable(const std::vector<EspeakVoice>& voices)
{
    // Several voices claim a language ("en" is spoken by every English
    // variant): the one espeak-ng prefers wins, and on a tie the one it lists
    // first.
    for (const EspeakVoice& voice : voices) {
        for (const EspeakVoice::Language& language : voice.languages) {
            const QString key = keyOf(language.code);
            if (key.isEmpty())
                continue;
            const auto known = m_best.constFind(key);
            if (known == m_best.cend() || language.priority < known->priority)
                m_best.insert(key, {voice.identifier, language.priority});
        }
    }
}

std::optional<QString> EspeakVoiceTable::voiceFor(const QString& language) const
{
    const auto found = m_best.constFind(keyOf(language));
    if (found == m_best.cend())
        return std::nullopt;
    return found->identifier;
}

QString EspeakVoiceTable::keyOf(const QString& language)
{
    QString key = language.trimmed().toLower();
    key.replace(QLatin1Char('_'), QLatin1Char('-'));
    return key;
}

} // namespace qm

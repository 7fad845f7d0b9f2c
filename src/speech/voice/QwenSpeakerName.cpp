// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/QwenSpeakerName.h"

namespace qm {

// Keeps the preset names in one static list that the name matching also reads. The first entry
// doubles as the default, so reordering the list changes the voice used when nothing matches.
const QStringList& qwenSpeakerNames()
{
    static const QStringList names{
        QStringLiteral("Ryan"),   QStringLiteral("Aiden"), QStringLiteral("Vivian"),
        QStringLiteral("Serena"), QStringLiteral("Uncle_Fu"), QStringLiteral("Dylan"),
        QStringLiteral("Eric"),   QStringLiteral("Ono_Anna"), QStringLiteral("Sohee"),
    };
    return names;
}

QString canonicalQwenSpeakerName(const std::optional<QString>& name)
{
    const QStringList& names = qwenSpeakerNames();
    if (name) {
        const QString trimmed = name->trimmed();
        for (const QString& known : names) {
            // Returns the list's own spelling, not the caller's.
            if (known.compare(trimmed, Qt::CaseInsensitive) == 0)
                return known;
        }
    }
    return names.front();
}

} // namespace qm

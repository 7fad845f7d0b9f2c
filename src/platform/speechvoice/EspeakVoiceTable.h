// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/speechvoice/EspeakVoice.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace qm {

// The best espeak-ng voice for each language code the voice list names.
// Codes match exactly, ignoring case and the separator ("en-US" is espeak-ng's
// "en-us"); "en-US" never falls back to "en" here, because the caller decides
// how to widen a language it has no voice for.
class EspeakVoiceTable {
public:
    explicit EspeakVoiceTable(const std::vector<EspeakVoice>& voices);

    std::optional<QString> voiceFor(const QString& language) const;

private:
    struct Choice {
        QString identifier;
        int priority = 0;
    };

    static QString keyOf(const QString& language);

    QHash<QString, Choice> m_best;
};

} // namespace qm

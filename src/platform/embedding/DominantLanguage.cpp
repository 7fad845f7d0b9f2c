// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/embedding/DominantLanguage.h"

#include <cld2/public/compact_lang_det.h>

namespace qm {

std::optional<QString> dominantLanguageOf(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.size() < 2)
        return std::nullopt;
    const QByteArray utf8 = trimmed.toUtf8();
    CLD2::Language top[3];
    int percents[3];
    int textBytes = 0;
    bool reliable = false;
    // The most likely language, whatever its share: with one language in a
    // short text it is the dominant one too.
    CLD2::DetectLanguageSummary(utf8.constData(), int(utf8.size()), true, top, percents, &textBytes, &reliable);
    if (top[0] == CLD2::UNKNOWN_LANGUAGE || top[0] == CLD2::TG_UNKNOWN_LANGUAGE)
        return std::nullopt;
    return QString::fromLatin1(CLD2::LanguageCode(top[0]));
}

} // namespace qm

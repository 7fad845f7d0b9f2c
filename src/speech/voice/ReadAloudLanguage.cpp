// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/ReadAloudLanguage.h"

#include "base/text/Graphemes.h"

#include <QList>

// The recogniser's header uses the C standard I/O types without including them.
#include <cstdio>

#include <cld2/public/compact_lang_det.h>

#include <algorithm>

namespace qm {
namespace {

// Finds a locale in two steps: the share of Cyrillic scalars in the whole text is measured first,
// and only when it is low does CLD2 examine a limited prefix.
constexpr int recognisedCharacters = 2'000;

bool mostlyCyrillic(const QString& text)
{
    qsizetype cyrillic = 0;
    const QList<uint> scalars = text.toUcs4();
    for (const uint scalar : scalars)
        if (scalar >= 0x0400 && scalar <= 0x04FF)
            ++cyrillic;
    // Spaces and digits count in the total too: 4 Cyrillic scalars of 10 pass, 3 of 10 do not. The
    // minimum of 1 avoids dividing by zero on empty text.
    return double(cyrillic) / double(std::max<qsizetype>(scalars.size(), 1)) > 0.3;
}

} // namespace

QString readAloudLanguage(const QString& text)
{
    if (mostlyCyrillic(text))
        return u"ru-RU"_qs;

    // Cut by graphemes before the conversion, so no character is split.
    const QByteArray utf8 = leadingGraphemes(text, recognisedCharacters).toUtf8();
    CLD2::Language top[3];
    int percents[3];
    int textBytes = 0;
    bool reliable = false;
    CLD2::DetectLanguageSummary(utf8.constData(), int(utf8.size()), true, top, percents, &textBytes, &reliable);
    switch (top[0]) {
    case CLD2::UNKNOWN_LANGUAGE:
    case CLD2::TG_UNKNOWN_LANGUAGE:
    case CLD2::ENGLISH:
        return u"en-US"_qs;
    case CLD2::SPANISH:
        return u"es-ES"_qs;
    // Still reachable for text whose Cyrillic share did not pass the first test.
    case CLD2::RUSSIAN:
        return u"ru-RU"_qs;
    default:
        return QString::fromLatin1(CLD2::LanguageCode(top[0]));
    }
}

} // namespace qm

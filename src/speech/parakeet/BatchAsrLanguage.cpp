// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/parakeet/BatchAsrLanguage.h"

#include <array>

namespace qm {

namespace {

using enum BatchAsrLanguage;

// Maps language codes to BatchAsrLanguage values and back through one fixed table, so both
// directions agree as long as each code and each value has a single row.
struct Row {
    BatchAsrLanguage language;
    const char16_t* code;
};

constexpr std::array<Row, 28> table{{
    {en, u"en"}, {es, u"es"}, {fr, u"fr"}, {de, u"de"}, {it, u"it"}, {pt, u"pt"}, {ro, u"ro"},
    {nl, u"nl"}, {da, u"da"}, {sv, u"sv"}, {fi, u"fi"}, {hu, u"hu"}, {et, u"et"}, {lv, u"lv"},
    {lt, u"lt"}, {mt, u"mt"}, {pl, u"pl"}, {cs, u"cs"}, {sk, u"sk"}, {sl, u"sl"}, {hr, u"hr"},
    {bs, u"bs"}, {ru, u"ru"}, {uk, u"uk"}, {be, u"be"}, {bg, u"bg"}, {sr, u"sr"}, {el, u"el"},
}};

} // namespace

std::optional<BatchAsrLanguage> batchAsrLanguage(const QString& code)
{
    for (const Row& row : table) {
        // The match is exact and case-sensitive: "de" gives de, while "DE" and "auto" run through
        // all 28 rows and give none.
        if (code == QStringView(row.code))
            return row.language;
    }
    return std::nullopt;
}

QString languageCode(BatchAsrLanguage language)
{
    for (const Row& row : table) {
        if (row.language == language)
            return QString::fromUtf16(row.code);
    }
    return {};
}

} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm {

// The languages the batch recogniser can be told to expect, in its own order.
enum class BatchAsrLanguage {
    en, es, fr, de, it, pt, ro, nl, da, sv, fi, hu, et, lv, lt, mt, pl, cs, sk, sl, hr, bs, ru, uk, be, bg, sr, el
};

// The value for a language code written exactly as in the table (lower case);
// none for any other text.
std::optional<BatchAsrLanguage> batchAsrLanguage(const QString& code);
QString languageCode(BatchAsrLanguage language);

} // namespace qm

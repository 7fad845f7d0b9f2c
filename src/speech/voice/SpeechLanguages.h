// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/types/LanguageChoice.h"

#include <QString>

#include <optional>

namespace qm {

// The English name of a transcription language, as the speech engines are
// told it ("Ukrainian"); none for automatic detection.
std::optional<QString> englishLanguageName(LanguageChoice choice);

// The languages the multilingual CTC engine transcribes: Russian, Kazakh,
// Kyrgyz and Uzbek.
bool isGigaAMLanguage(LanguageChoice choice);

} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/dictation/DictationSourceLanguage.h"

#include "platform/embedding/DominantLanguage.h"

namespace qm {

std::optional<QString> detectSourceLanguage(const QString& text)
{
    return dominantLanguageOf(text);
}

} // namespace qm

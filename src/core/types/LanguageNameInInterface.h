// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/types/LanguageChoice.h"

#include <QString>

namespace qm {

// The name of a language written in the interface language, for the
// sentences that name one ("Only “Russian” can be transcribed…", «можно
// расшифровать только язык «английский»»); menus list each language in its
// own language (`displayName`). "Auto-detect" for auto. Any thread.
QString languageNameInInterface(LanguageChoice choice);

} // namespace qm

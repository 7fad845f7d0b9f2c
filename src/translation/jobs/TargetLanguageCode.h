// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// Whether `code` has the shape of a language code ("de", "pt-BR", "zh-Hant"):
// two or three letters, then any number of "-" and two to eight letters or
// digits. A target code becomes a folder name under "translate/", so only
// this shape may ever name one ("..", "../x" and "a/b" never do).
bool isTargetLanguageCode(const QString& code);

} // namespace qm

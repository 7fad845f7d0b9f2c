// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// The language name the speech server's voices take, by the first two letters
// of a locale or language code ("pt-BR" gives "Portuguese"); "English" for a
// language they do not speak.
QString qwenLanguageName(const QString& language);

} // namespace qm

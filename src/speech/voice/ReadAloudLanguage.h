// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// The locale to read a text in when it came without a language: "ru-RU" when
// more than 30 % of its Unicode scalars are Cyrillic; otherwise the language
// recogniser's guess over the first 2,000 characters, with English, Spanish
// and Russian as "en-US", "es-ES" and "ru-RU", any other language as its bare
// code ("de"), and "en-US" when nothing could be told.
QString readAloudLanguage(const QString& text);

} // namespace qm

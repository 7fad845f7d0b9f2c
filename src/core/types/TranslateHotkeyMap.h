// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QString>

namespace qm {

// The dictation translate map: tapping a letter key while the dictation key is
// held translates into the mapped language. Stored in "dictation.translateMap"
// as the text of a JSON object whose members are strings.
using TranslateHotkeyMap = QMap<QString, QString>;

// M and N to the first two targets of `translationTargetOrder` for the
// dictation language ("auto" when it detects) and the reader's language: M →
// "en", N → "es" for a Russian reader, never a letter for the language that
// is dictated.
TranslateHotkeyMap defaultTranslateHotkeyMap(const QString& dictationLanguage, const QString& readerLanguage);
// The default map's stored text, such as exactly {"M":"en","N":"es"}.
QString defaultTranslateHotkeyMapJSON(const QString& dictationLanguage, const QString& readerLanguage);

// Decodes the stored text. Text that is not a JSON object of strings gives the
// empty map; members with an empty name or value are skipped; names are
// upper-cased and values lower-cased.
TranslateHotkeyMap parseTranslateHotkeyMap(const QString& text);

// The map as compact JSON text; "{}" if it cannot be encoded.
QString encodeTranslateHotkeyMap(const TranslateHotkeyMap& map);

} // namespace qm

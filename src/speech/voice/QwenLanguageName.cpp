// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/QwenLanguageName.h"

#include <QHash>

namespace qm {

// Lowercases the code and looks up its first two letters in a table built on the first call, so
// "PT_br" is found as "pt"; an empty code gets the default.
QString qwenLanguageName(const QString& language)
{
    static const QHash<QString, QString> names{
        {u"ru"_qs, u"Russian"_qs}, {u"zh"_qs, u"Chinese"_qs}, {u"ja"_qs, u"Japanese"_qs},
        {u"ko"_qs, u"Korean"_qs},  {u"de"_qs, u"German"_qs},  {u"fr"_qs, u"French"_qs},
        {u"es"_qs, u"Spanish"_qs}, {u"it"_qs, u"Italian"_qs}, {u"pt"_qs, u"Portuguese"_qs},
    };
    return names.value(language.toLower().left(2), u"English"_qs);
}

} // namespace qm

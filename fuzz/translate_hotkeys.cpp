// SPDX-License-Identifier: GPL-3.0-or-later
// The dictation translate map as stored in the settings (the text of a JSON
// object of strings, which users and other tools may edit), decoded and
// stored again as the settings do.

#include "core/types/TranslateHotkeyMap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    qm::encodeTranslateHotkeyMap(qm::parseTranslateHotkeyMap(text));
    return 0;
}

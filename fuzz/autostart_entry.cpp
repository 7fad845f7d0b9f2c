// SPDX-License-Identifier: GPL-3.0-or-later
// The login item's desktop entry in the user's autostart folder (which the
// user and the desktop's own settings may edit), read for whether the entry
// is enabled as the login item setting does.

#include "FuzzInputFile.h"
#include "app/login/XdgAutostartLoginItem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = qm::fuzz::writeInputFile(data, size, QStringLiteral("quillmarsh.desktop"));
    qm::XdgAutostartLoginItem(path, QStringLiteral("/usr/bin/quillmarsh")).isEnabled();
    return 0;
}

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace qm::bench {

// Points HOME and the XDG configuration, data and cache folders at `home`, so
// that the settings, the interface language, the Trash and the library index a
// benchmark touches are its own, not the user's. Call before the application object exists.
inline void useHome(const QString& home)
{
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/.cache")).toUtf8());
}

} // namespace qm::bench

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/login/LoginItemService.h"

#include <QString>

namespace qm {

// The login item as an XDG autostart entry: a desktop entry file in
// "$XDG_CONFIG_HOME/autostart" that the session starts at login. The entry is
// enabled when the file is a regular file holding a desktop entry that is
// neither hidden nor switched off.
class XdgAutostartLoginItem : public LoginItemService {
public:
    // `entryPath` is the desktop entry file; `executablePath` the program to start.
    XdgAutostartLoginItem(QString entryPath, QString executablePath);

    // The entry for this application: "<autostart folder>/<bundle identifier>.desktop"
    // starting the running executable.
    static XdgAutostartLoginItem forApplication(const QString& bundleIdentifier);

    bool isEnabled() const override;
    void registerItem() override;
    void unregisterItem() override;

    // The desktop entry's text for `executablePath`, with the path quoted as
    // the desktop entry format requires.
    static QByteArray entryText(const QString& executablePath);
    // An argument of the "Exec" key, quoted and escaped.
    static QString quotedExecArgument(const QString& argument);

    const QString& entryPath() const { return m_entryPath; }

private:
    QString m_entryPath;
    QString m_executablePath;
};

} // namespace qm

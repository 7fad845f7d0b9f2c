// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/FileReveal.h"

namespace qm {

// Asks the file manager over the session bus (org.freedesktop.FileManager1
// ShowItems) to show the file selected; when no file manager answers, opens the
// file's folder with the desktop's default handler instead.
class DBusFileReveal final : public FileReveal {
public:
    void reveal(const QString& path) override;
};

} // namespace qm

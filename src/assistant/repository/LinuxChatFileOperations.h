// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "assistant/repository/ChatFileOperations.h"

namespace qm {

// The chat store's file steps on Linux: the exchange is renameat2 with
// RENAME_EXCHANGE (ext4, tmpfs, btrfs and xfs have it); a file system that
// refuses it fails with its errno.
class LinuxChatFileOperations final : public ChatFileOperations {
public:
    void copyTree(const QString& from, const QString& to) override;
    void removeTree(const QString& path) override;
    void exchange(const QString& first, const QString& second) override;
    void write(const QString& path, const QByteArray& contents) override;
};

} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <functional>
#include <optional>

namespace qm::library {

// The home Trash's info files (the freedesktop Trash): what one says, the
// names an item is tried under, and claiming one.

// The info file's text for an item that came from `original`.
QByteArray trashInfo(const QString& original);
// The n-th name tried for an item in the Trash: its own, then "<base> <n>.<suffix>".
QString trashName(const QFileInfo& item, int attempt);
// Creates the info file at `infoPath` (in the folder `infos`, made when
// missing) exclusively and writes `info`: false when the name is taken,
// none when the folder cannot be made. With `sync`, the info reaches the
// disk before this returns (a failed flush removes it and throws FileError).
std::optional<bool> claimInfo(const QString& infoPath, const QString& infos, const QByteArray& info,
    const std::function<int(int)>& sync = {});

} // namespace qm::library

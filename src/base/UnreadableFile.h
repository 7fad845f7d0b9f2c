// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>

#include <cstddef>

namespace qm {

// Moves a store's file that could not be read out of the way, as
// "<name>.corrupt-<UTC time>" beside it (with "-2", "-3", ... when that name
// is taken), so the store skips it from then on, its next save cannot
// overwrite what a user may still recover, and nothing else of the store is
// refused for it. Whatever is at the name is moved as it is: a FIFO, a device
// or a link (a loop included) is renamed, never opened or followed. Of the
// copies of that name only the new one and the newest before it are kept
// (keptCopies): older ones are removed. Returns
// the new path, or empty when nothing was moved (nothing there, or the rename
// failed; the caller logs and goes on without it).
QString setAsideUnreadableFile(const QString& path, const QDateTime& now);

inline constexpr std::size_t keptCopies = 2;

// The same for `name` inside the folder open at the descriptor `folder`;
// returns the new name.
QString setAsideUnreadableFileAt(int folder, const QString& name, const QDateTime& now);

} // namespace qm

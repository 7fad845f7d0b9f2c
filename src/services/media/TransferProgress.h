// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

namespace qm::MediaDownloader {

// Receives how far a plain download has come: the body bytes written so far,
// and the whole body's size when the server declared it. Called on the
// transfer's thread after every piece written.
using TransferProgress = std::function<void(qint64 received, std::optional<qint64> total)>;

} // namespace qm::MediaDownloader

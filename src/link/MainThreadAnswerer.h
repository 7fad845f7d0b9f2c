// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/iPhoneCompanion.h"

#include <QFuture>

namespace qm {

// Starts a reply on a model whose calls must come from the main thread, and
// gives the reply's future.
using StartReply = std::function<QFuture<QString>(const QString& system, const QString& prompt,
                                                  const QStringList& images, std::stop_token stop)>;

// The companion's answerer over such a model: it runs on the companion's
// worker, has `start` called on the main thread, and waits for the reply on
// the worker. A quitting application, whose main thread runs no more work,
// ends it with CancellationError; what `start` or the reply throws passes on.
iPhoneCompanion::Answerer mainThreadAnswerer(StartReply start);

} // namespace qm

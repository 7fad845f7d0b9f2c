// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/Clock.h"

#include <QProcessEnvironment>
#include <QString>

#include <stop_token>

namespace qm::internal {

// The environment of every install child: a fixed PATH, the home folder,
// pip's quiet switches, and the proxy settings of the application's own
// environment (pip needs them behind a proxy); nothing else is inherited.
QProcessEnvironment runtimeChildEnvironment();

// Proves a runtime usable: true when it is already verified, or when its own
// interpreter imports the server module within `checkLimit` and the marker
// file could be written. A marker that cannot be written is a failure: the
// runtime would otherwise count as installed while never reading as verified.
// Runs on a worker thread; a stop ends the check with false.
bool verifyRuntime(const QString& serverExecutable, Clock& clock, std::stop_token token);

inline constexpr std::chrono::seconds importCheckLimit{180};

} // namespace qm::internal

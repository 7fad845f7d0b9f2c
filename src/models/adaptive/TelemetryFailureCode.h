// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <exception>

namespace qm {

// The one mapping from any error to the short dotted failure code a local
// usage event records instead of its text, tried in order: cancellation, an
// error that carries its own code (the errors of the areas above this one
// do), the model files', catalog's and downloader's errors by kind, the
// HTTP client's by URL-loading code, system errors by error number; anything
// else "unknown". Pure; any thread; never fails.
QString telemetryFailureCode(const std::exception_ptr& error);

// The code of a URL-loading error code (-1001 "network.timeout", ...); an
// unlisted code gives "network." and its absolute value.
QString urlErrorTelemetryCode(long long code);

// The code of a system error number, matched by constant (ENOSPC "disk.full",
// ...); an unlisted number gives "posix." and the number.
QString posixErrorTelemetryCode(int error);

} // namespace qm

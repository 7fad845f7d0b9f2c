// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <exception>

namespace qm {

// The short dotted failure code a local usage event records for an error
// instead of its text. Stateless; any thread.

// "cancelled" for a cancellation; a TelemetryCodedError's own code; a network
// failure by its URL-loading code; a system error by its error number;
// "unknown" for anything else.
QString telemetryFailureCode(const std::exception_ptr& error);

// The code of a URL-loading error code (-1001 "network.timeout", ...); an
// unlisted code gives "network." and its absolute value.
QString urlErrorTelemetryCode(long long code);

// The code of a system error number (ENOSPC "disk.full", ...); an unlisted
// number gives "posix." and the number.
QString posixErrorTelemetryCode(int error);

} // namespace qm

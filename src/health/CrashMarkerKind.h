// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// The kind of crash a marker records; it only enters the fingerprint.
enum class CrashMarkerKind {
    invalidArgument = 0,       // an uncaught std::invalid_argument
    range = 1,                 // an uncaught std::out_of_range
    internalInconsistency = 2, // any other uncaught std::logic_error
    genericException = 3,      // any other uncaught exception
    operatingSystem = 4,       // a fatal signal
};

// The label the fingerprint text carries for `kind`.
QString crashMarkerKindLabel(CrashMarkerKind kind);

} // namespace qm

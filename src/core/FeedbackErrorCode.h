// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

// The coarse kind of a failure that product health records: never the
// failure's own text, which may carry names, paths or addresses.
enum class FeedbackErrorCode {
    unknown,
    cancelled,
    timeout,
    network,
    modelUnavailable,
    modelLoadFailed,
    outOfMemory,
    invalidInput,
    unsupportedFormat,
    permissionDenied,
    storageFull,
    engineFailed,
    unexpectedExit,
};

} // namespace qm

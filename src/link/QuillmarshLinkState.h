// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/QuillmarshLink.h"

#include <QUuid>

#include <stop_token>

namespace qm {

// The live request in progress on this computer.
struct QuillmarshLink::LiveRequest {
    QUuid requestID;
    QUuid session;
    std::stop_source stop;
};

// The queue worker's one run.
struct QuillmarshLink::TaskRun {
    QUuid taskID;
    std::stop_source stop;
};

} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/LocalComputeCoordinator.h"
#include "speech/server/MLXAudioModelHandle.h"

#include <QString>

#include <optional>
#include <stop_token>

namespace qm {

class MLXAudioClient;

// The speech server's client over the application's shared services, made
// on first use.
const MLXAudioClient& sharedSpeechServerClient();

// Uploads an audio file to the speech server's recognition model under a use
// lease of `workload`, given back (and its release waited for) before it
// returns or throws. A server that could not be reached is forgotten when it
// was an adopted one, so the next call asks anew. Throws the lease's, the
// client's or CancellationError. Blocking.
QString transcribeOnSpeechServer(const QString& audioPath, const std::optional<QString>& language,
                                 const MLXAudioModelHandle& model, LocalComputeCoordinator::Workload workload,
                                 std::stop_token token);

} // namespace qm

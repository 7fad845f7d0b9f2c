// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/LocalComputeCoordinator.h"
#include "speech/server/MLXAudioModelHandle.h"

#include <QString>

#include <functional>
#include <optional>
#include <stop_token>

namespace qm {

class MLXAudioClient;
class QwenSpeechSidecarManager;

// The file and sample entries' way to the local speech server: its client and
// the manager that leases its use. Both outlive the upload; any thread.
class SpeechServerUpload {
public:
    // The client and the manager are asked for when a transcription first
    // reaches the server, so start-up never makes them.
    using ClientAccess = std::function<const MLXAudioClient&()>;
    using ManagerAccess = std::function<QwenSpeechSidecarManager&()>;
    SpeechServerUpload(ClientAccess client, ManagerAccess manager);

    // The server's recognition model once it is ready; none when there is none.
    std::optional<MLXAudioModelHandle> readySpeechModel(std::stop_token token) const;

    // Uploads an audio file to the server's recognition model under a use
    // lease of `workload`, given back (and its release waited for) before it
    // returns or throws. A server that could not be reached is forgotten when
    // it was an adopted one, so the next call asks anew. Throws the lease's,
    // the client's or CancellationError. Blocking.
    QString transcribe(const QString& audioPath, const std::optional<QString>& language,
                       const MLXAudioModelHandle& model, LocalComputeCoordinator::Workload workload,
                       std::stop_token token) const;

private:
    ClientAccess m_client;
    ManagerAccess m_manager;
};

} // namespace qm

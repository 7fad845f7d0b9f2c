// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stop_token>

namespace qm {

// What must be downloaded and installed before the system recogniser can serve
// a locale. Made by the provider only when something is missing.
class SystemSpeechAssetRequest {
public:
    virtual ~SystemSpeechAssetRequest() = default;

    // Downloads and installs; blocks until done. Throws the download's error, or
    // CancellationError once `token` is stopped.
    virtual void downloadAndInstall(std::stop_token token) = 0;

    // How much is done, from 0 to 1; read by polling from any thread.
    virtual double fractionCompleted() const = 0;
};

} // namespace qm

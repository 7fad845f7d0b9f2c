// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm {

// The batch recogniser cannot run on this computer: its models are built for
// hardware this platform does not have.
class BatchAsrUnavailableError : public std::runtime_error {
public:
    static constexpr auto englishMessage = "The Parakeet speech engine is not available on Linux yet.";

    BatchAsrUnavailableError() : std::runtime_error(englishMessage) {}

    // The message in the interface language; any thread.
    QString localizedDescription() const;
};

} // namespace qm

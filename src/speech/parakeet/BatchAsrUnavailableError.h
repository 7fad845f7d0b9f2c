// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm {

// The batch recogniser was asked to recognise before its model was loaded
// (or after it was unloaded): the run can be started again.
class BatchAsrUnavailableError : public std::runtime_error {
public:
    static constexpr auto englishMessage = "The Parakeet speech engine has not loaded its model. Try again.";

    BatchAsrUnavailableError() : std::runtime_error(englishMessage) {}

    // The message in the interface language; any thread.
    QString localizedDescription() const;
};

} // namespace qm

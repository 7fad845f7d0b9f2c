// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm {

// A failure reported by the inference runtime: a model that cannot be read or
// is malformed, an input of the wrong name, type or shape, an unknown output.
// The runtime's own message is kept for the log; callers wrap it in their
// engine's error for the user.
class OnnxRuntimeError : public std::runtime_error {
public:
    // `status` is the runtime's numeric error code (0 when the failure is
    // ours, not the runtime's).
    OnnxRuntimeError(int status, const QString& message);

    int status() const { return m_status; }
    QString message() const { return QString::fromUtf8(what()); }

private:
    int m_status;
};

} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <mutex>
#include <utility>
#include <optional>

namespace qm::UsageTelemetry {

// Hands a precise failure code from a lower layer up to the job that records
// the failure: the job clears the box when it starts, the lower layer stores a
// code just before it throws, and the failing job takes it (a take empties the
// box, so a code reaches at most one job). Every access holds the lock.
class FailureBox {
public:
    static FailureBox& shared();

    void clear();
    void store(const QString& code);
    std::optional<QString> take();

private:
    std::mutex m_lock;
    std::optional<QString> m_value;
};

} // namespace qm::UsageTelemetry

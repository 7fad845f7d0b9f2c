// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QJsonObject>

#include <mutex>
#include <vector>

namespace qm {

// The helper's standard output as it arrives, cut into progress lines. A line
// may arrive split across reads; bytes after the last line feed wait for the
// next read. A line that is not a JSON object (a runtime warning, say) is
// dropped without a trace. One per run; any thread.
class DubbingOutputBuffer {
public:
    std::vector<QJsonObject> takeCompleteLines(const QByteArray& data);

private:
    std::mutex m_lock;
    QByteArray m_storage;
};

} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm {

// A failure reported by a streaming recogniser backend, with its complete
// message as an interface-text key.
class StreamingAsrError : public std::runtime_error {
public:
    explicit StreamingAsrError(const QString& key);

    // The models need hardware this computer does not have.
    static StreamingAsrError requiresAppleSilicon();

    // The English message.
    QString message() const { return m_key; }
    // The message in the interface language; any thread.
    QString localizedDescription() const;

private:
    QString m_key;
};

} // namespace qm

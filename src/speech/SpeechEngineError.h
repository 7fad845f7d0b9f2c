// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm {

// A speech engine's own failure: its error domain's numeric code and a complete
// English message, which is also the key of its interface-string lookup.
class SpeechEngineError : public std::runtime_error {
public:
    int code() const { return m_code; }
    // The English message.
    QString message() const { return m_message; }
    // The message in the interface language; any thread.
    QString localizedDescription() const;

protected:
    SpeechEngineError(int code, QString message);

private:
    int m_code;
    QString m_message;
};

} // namespace qm

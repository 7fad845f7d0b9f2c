// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm {

// A failure of the CTC speech engine itself, in the error domain "GigaAM",
// with its numeric code and a complete message. Failures of the inference
// runtime and of other subsystems pass through as their own errors.
class GigaAMError : public std::runtime_error {
public:
    static constexpr const char* domain = "GigaAM";

    // Code 5: the model has no "log_probs" output.
    static GigaAMError noCTCOutput();

    int code() const { return m_code; }
    // The English message.
    QString message() const { return m_message; }
    // The message in the interface language; callable from any thread.
    QString localizedDescription() const;

private:
    GigaAMError(int code, QString message);

    int m_code;
    QString m_message;
};

} // namespace qm

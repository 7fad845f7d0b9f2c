// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm {

// A request the translation bridge could not serve, in the error domain
// "AppleTranslator" with its numeric code and a complete message.
class AppleTranslatorError : public std::runtime_error {
public:
    static constexpr const char* domain = "AppleTranslator";

    // Code 1: no host is on screen, or it left while the request waited.
    static AppleTranslatorError hostNotMounted();
    // Code 2: another request is waiting for the host.
    static AppleTranslatorError alreadyInFlight();
    // Code 3: the request was not answered within the time limit.
    static AppleTranslatorError timedOut();

    int code() const { return m_code; }
    QString message() const { return m_message; }
    // The message in the interface language; any thread.
    QString localizedDescription() const;

private:
    AppleTranslatorError(int code, QString message);

    int m_code;
    QString m_message;
};

} // namespace qm

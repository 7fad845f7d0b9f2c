// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm {

// An audio file that could not be read for recognition, with a message already
// in the interface language.
class SpeechAudioFileError : public std::runtime_error {
public:
    explicit SpeechAudioFileError(const QString& message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace qm

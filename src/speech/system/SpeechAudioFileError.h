// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <stdexcept>

namespace qm {

// An audio file that could not be read for recognition, with a message already
// in the interface language and its cause.
class SpeechAudioFileError : public std::runtime_error {
public:
    enum class Cause {
        unreadable, // not audio the reader can read, or a read that failed
        changedWhileRead, // another program cut, grew or wrote to the file while it was read
    };

    explicit SpeechAudioFileError(const QString& message, Cause cause = Cause::unreadable)
        : std::runtime_error(message.toStdString())
        , m_message(message)
        , m_cause(cause)
    {
    }
    // "Can't read this media: the file changed while it was read", in the
    // interface language, of cause changedWhileRead.
    static SpeechAudioFileError changedWhileRead();

    QString message() const { return m_message; }
    Cause cause() const { return m_cause; }

private:
    QString m_message;
    Cause m_cause;
};

} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>
#include <mutex>

namespace qm {

// The speech server's private output log: one file that the server's standard
// output and standard error both write to, emptied at every launch. Only the
// user may read it (folder 0700, file 0600), and nothing on the way to it
// below the canonical state folder may be a symbolic link, so the server's
// output cannot be sent to another place. Closed exactly once, by `close` or
// by destruction, from any thread.
class QwenSpeechSidecarOutputLog {
public:
    ~QwenSpeechSidecarOutputLog();
    QwenSpeechSidecarOutputLog(const QwenSpeechSidecarOutputLog&) = delete;
    QwenSpeechSidecarOutputLog& operator=(const QwenSpeechSidecarOutputLog&) = delete;

    // Creates the folder and the file as needed and truncates the file.
    // Throws QwenSpeechSidecarError::unsafeLogDestination for a folder or file
    // that is not a plain folder or regular file, is or sits behind a symbolic
    // link below `stateRoot`, or cannot be created; other file-system errors
    // as std::system_error. `stateRoot` is the user's state folder: links
    // above it (a home that is itself a link) are the user's own business.
    static std::unique_ptr<QwenSpeechSidecarOutputLog> open(const QString& logPath, const QString& stateRoot);

    // The open descriptor; -1 once closed.
    int descriptor() const;
    void close();

private:
    explicit QwenSpeechSidecarOutputLog(int descriptor) : m_descriptor(descriptor) {}

    mutable std::mutex m_lock;
    int m_descriptor;
};

} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace qm {

// Where the private voice runtime (a Python virtual environment holding the
// speech server package) lives, and how a verified one is recognised. The
// runtime is verified exactly when its server executable is executable and its
// marker file exists; nobody parses the marker. Stateless; any thread.
struct QwenSpeechRuntime {
    static constexpr const char* folderName = "mlx-audio-0.4.8";
    static constexpr const char* markerFileName = "quillmarsh-voice-runtime-verified.json";
    static constexpr const char* managedInterpreterFolder = "python-3.12.14";

    // <Application Support>/Quillmarsh/mlx-audio-0.4.8/bin/mlx_audio.server: where
    // the installer puts the server and the manager starts it.
    static QString serverExecutablePath();
    // The runtime folder: two levels above the server executable.
    static QString folderOf(const QString& serverExecutable);
    // <Application Support>/Quillmarsh/python-3.12.14/python/bin/python3, a
    // standalone interpreter the application only ever reads.
    static QString managedInterpreterPath();

    static bool isVerified(const QString& runtimeFolder);
    // An executable regular file (a link to one counts).
    static bool isExecutableFile(const QString& path);
    // One line of JSON without white space or a final line feed:
    // {"runtime":"mlx-audio-0.4.8","verified":"<UTC time>Z"}.
    static QByteArray markerContents(const QDateTime& verified);
    // The pinned lines of a hashed pip requirements file: lines holding "==",
    // comments and option lines left out. 0 when the file cannot be read.
    static int countPinnedPackages(const QString& lockFile);
};

} // namespace qm

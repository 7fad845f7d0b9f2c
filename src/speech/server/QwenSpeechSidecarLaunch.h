// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace qm {

struct QwenSpeechSidecarConfiguration;

// How the speech server is started: its program, its arguments, its whole
// environment (nothing of the application's own is inherited), its working
// folder and its private output log.
struct QwenSpeechSidecarLaunch {
    QString executable;
    QStringList arguments;
    QMap<QString, QString> environment;
    QString currentDirectory;
    QString logPath;

    // The variable that carries the launch's secret. It goes in the
    // environment, never in the arguments: any user of the machine can read
    // another process's arguments, but not its environment.
    static constexpr const char* secretVariable = "QUILLMARSH_SPEECH_SERVER_SECRET";

    // The launch of the server on 127.0.0.1:8765 for `configuration`, with
    // `secret` as the only credential its requests are accepted with.
    static QwenSpeechSidecarLaunch make(const QwenSpeechSidecarConfiguration& configuration, const QByteArray& secret);
    // A new random secret for one launch (64 hexadecimal digits).
    static QByteArray newSecret();

    bool operator==(const QwenSpeechSidecarLaunch&) const = default;
};

} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/QwenSpeechSidecarLaunch.h"

#include "base/RandomHexSecret.h"
#include "speech/server/QwenSpeechSidecarConfiguration.h"

namespace qm {

// Builds the full description of one server start and hands back the secret it depends on; nothing
// is launched here. The manager calls newSecret, passes the bytes to make and keeps the same bytes
// with the process it launches. The address and port are fixed, whatever server address the
// configuration holds, so the endpoint has to be checked with isManagedEndpoint before this launch
// is used.
QwenSpeechSidecarLaunch QwenSpeechSidecarLaunch::make(const QwenSpeechSidecarConfiguration& configuration,
                                                      const QByteArray& secret)
{
    QwenSpeechSidecarLaunch launch;
    launch.executable = configuration.executable;
    launch.arguments = {QStringLiteral("--host"),
                        QStringLiteral("127.0.0.1"),
                        QStringLiteral("--port"),
                        QStringLiteral("8765"),
                        QStringLiteral("--allowed-origins"),
                        QStringLiteral("http://127.0.0.1"),
                        QStringLiteral("--log-dir"),
                        configuration.runtimeDirectory};
    // The child sees these variables and no others, which is why PATH is spelled out. The secret
    // is hexadecimal text, so the Latin-1 conversion keeps it unchanged.
    launch.environment = {
        {QStringLiteral("HF_HOME"), configuration.hfHome},
        {QStringLiteral("HF_HUB_OFFLINE"), QStringLiteral("1")},
        {QStringLiteral("TRANSFORMERS_OFFLINE"), QStringLiteral("1")},
        {QStringLiteral("HF_HUB_DISABLE_TELEMETRY"), QStringLiteral("1")},
        {QStringLiteral("PYTHONUNBUFFERED"), QStringLiteral("1")},
        {QStringLiteral("PATH"), QStringLiteral("/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin")},
        {QString::fromLatin1(secretVariable), QString::fromLatin1(secret)},
    };
    launch.currentDirectory = configuration.runtimeDirectory;
    launch.logPath = configuration.logPath;
    return launch;
}

QByteArray QwenSpeechSidecarLaunch::newSecret()
{
    return randomHexSecret<8>();
}

} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
// The helper's "--version" runs: the launch check and the version query.
#include "services/media/helper/YtDlpProvisioner.h"

#include "platform/process/ChildProcessRunner.h"
#include "services/media/helper/ProvisionError.h"

#include <QStringDecoder>

namespace qm::YtDlpProvisioner {

namespace {

const QStringList versionArguments{QStringLiteral("--version")};

// Output that is not valid UTF-8 counts as no output at all.
QString strictText(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return decoder.hasError() ? QString() : text.trimmed();
}

ChildProcessResult runVersionQuery(const QString& executable, std::chrono::milliseconds limit)
{
    return ChildProcessRunner::create(executable, versionArguments, {.timeLimit = limit, .outputCap = versionOutputCap})
        ->run();
}

} // namespace

QString runVersionCheck(const QString& executable, std::chrono::milliseconds limit)
{
    const ChildProcessResult result = runVersionQuery(executable, limit);
    // A helper that hangs or floods its output has not passed the check,
    // whatever it printed before it was stopped.
    if (result.timedOut)
        throw ProvisionError(QStringLiteral("yt-dlp did not answer within %1 seconds")
                                 .arg(std::chrono::duration_cast<std::chrono::seconds>(limit).count()));
    if (result.outputOverflowed)
        throw ProvisionError(QStringLiteral("yt-dlp printed more than %1 bytes").arg(versionOutputCap));
    // Standard error joins as text: bytes that are not UTF-8 there are
    // replaced, so only standard output can make the answer unreadable.
    const QString text = strictText(result.output + QString::fromUtf8(result.errors).toUtf8());
    if (text.isEmpty()) {
        const int code = result.status.exited() ? result.status.exitCode() : 128 + result.status.signalNumber();
        throw ProvisionError(QStringLiteral("yt-dlp exited with status ") + QString::number(code));
    }
    if (!result.status.exited() || result.status.exitCode() != 0)
        throw ProvisionError(text);
    return text;
}

QString queryVersion(const QString& executable, std::chrono::milliseconds limit)
{
    const ChildProcessResult result = runVersionQuery(executable, limit);
    return QString::fromUtf8(result.output).trimmed();
}

} // namespace qm::YtDlpProvisioner

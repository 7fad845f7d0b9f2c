// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/server/internal/RuntimeInstallJob.h"

#include "base/CancellationError.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/QuillmarshLog.h"
#include "platform/WatchedChildProcess.h"
#include "speech/server/QwenRuntimeError.h"
#include "speech/server/QwenSpeechRuntime.h"
#include "speech/server/internal/OutputLineSplitter.h"
#include "speech/server/internal/RuntimeVerification.h"

#include <QDir>
#include <QFileInfo>

namespace qm::internal {

namespace {

// Installs the runtime in steps that report failure by exception, and run() turns each ending into
// an Outcome. install() keeps a folder that passes verification, otherwise builds a new one:
// environment first, packages next, verification last. Both child steps go through runStep(),
// which splits the output into lines for consumeLine(). That method feeds the progress counter,
// the listener and a bounded tail, and the tail later serves the retry decision and the failure
// text.
QString trimmedOfBlanks(const QString& line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    // Only spaces and tabs count; the splitter has already taken out the line breaks.
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(line.at(begin)))
        ++begin;
    while (end > begin && blank(line.at(end - 1)))
        --end;
    return line.mid(begin, end - begin);
}

void removeFolder(const QString& folder)
{
    QDir(folder).removeRecursively();
}

} // namespace

// The clock and the listener are kept by reference, so both must outlive the job.
RuntimeInstallJob::RuntimeInstallJob(Settings settings, Clock& clock, Listener& listener)
    : m_settings(std::move(settings)), m_clock(clock), m_listener(listener)
{
}

RuntimeInstallJob::Outcome RuntimeInstallJob::run(std::stop_token token)
{
    const QString folder = QwenSpeechRuntime::folderOf(m_settings.serverExecutable);
    try {
        return install(token);
    } catch (const CancellationError&) {
        removeFolder(folder);
        return {Outcome::Kind::cancelled};
    } catch (const QwenRuntimeError& error) {
        removeFolder(folder);
        // Handled before the general case below, which has no code of its own to give and reports
        // "unknown".
        return failure(error.description(), error.telemetryCode());
    } catch (const std::exception& error) {
        removeFolder(folder);
        return failure(QString::fromUtf8(error.what()), QStringLiteral("unknown"));
    }
}

RuntimeInstallJob::Outcome RuntimeInstallJob::install(std::stop_token token)
{
    const QString folder = QwenSpeechRuntime::folderOf(m_settings.serverExecutable);
    if (QFileInfo::exists(folder)) {
        m_listener.statusChanged(localizedFromDefaults("Checking the voice engine…"));
        if (verifyRuntime(m_settings.serverExecutable, m_clock, token))
            return {Outcome::Kind::alreadyVerified};
        // A folder that fails the check is not repaired: it goes completely, so the environment
        // starts from nothing.
        removeFolder(folder);
    }
    throwIfCancelled(token);
    createEnvironment(folder, token);
    throwIfCancelled(token);
    installPackages(folder, token);
    throwIfCancelled(token);
    m_listener.statusChanged(localizedFromDefaults("Checking the voice engine…"));
    m_listener.itemFractionChanged(1.0);
    if (verifyRuntime(m_settings.serverExecutable, m_clock, token))
        return {Outcome::Kind::installed, {}, {}, m_progress.packagesSeen(), m_progress.packagesTotal()};
    // Checked before the throw so that a stop during verification ends as cancelled, not as an
    // unusable runtime.
    throwIfCancelled(token);
    throw QwenRuntimeError::runtimeUnusable();
}

void RuntimeInstallJob::createEnvironment(const QString& folder, std::stop_token token)
{
    const auto interpreter = PythonInterpreterFinder(m_clock).find(m_settings.interpreters, token);
    if (!interpreter)
        throw QwenRuntimeError::pythonMissing();
    // Only the parent is created here; the venv module makes the folder itself.
    const QString parent = QFileInfo(folder).absolutePath();
    if (!QDir().mkpath(parent))
        throw std::runtime_error(formatPlaceholders(localizedFromDefaults("The folder %@ could not be created."), {parent}).toStdString());
    runStep(*interpreter, {QStringLiteral("-m"), QStringLiteral("venv"), folder},
            localizedFromDefaults("Creating the voice environment…"), environmentStepLimit, token);
}

void RuntimeInstallJob::installPackages(const QString& folder, std::stop_token token)
{
    // Covers both a list that was never set and a path that is not a file.
    if (!m_settings.lockFile || !QFileInfo(*m_settings.lockFile).isFile())
        throw QwenRuntimeError::lockMissing();
    // Must come before pip runs, because its lines are counted against this total.
    m_progress.reset(QwenSpeechRuntime::countPinnedPackages(*m_settings.lockFile));
    const QString pip = folder + QStringLiteral("/bin/pip");
    const QString note = localizedFromDefaults("Downloading the voice runtime (about 300 MB)…");
    QStringList arguments{QStringLiteral("install"), QStringLiteral("--require-hashes"), QStringLiteral("--no-deps"),
                          QStringLiteral("--only-binary"), QStringLiteral(":all:"), QStringLiteral("--progress-bar"),
                          QStringLiteral("raw"), QStringLiteral("-r"), *m_settings.lockFile};
    // A first failure leads to a second run only when the kept output names the option. A
    // cancellation is passed on at once, so a stop never starts pip again.
    try {
        runStep(pip, arguments, note, pipStepLimit, token);
    } catch (const CancellationError&) {
        throw;
    } catch (const std::exception&) {
        // An older pip does not know the raw progress bar: once more without it.
        if (!tailMentions(QStringLiteral("--progress-bar")))
            throw;
        // The option and its value go together; a "raw" left behind would be read by pip as a
        // package to install.
        arguments.removeAll(QStringLiteral("--progress-bar"));
        arguments.removeAll(QStringLiteral("raw"));
        runStep(pip, arguments, note, pipStepLimit, token);
    }
}

void RuntimeInstallJob::runStep(const QString& program, const QStringList& arguments, const QString& note,
                                Clock::Duration silenceLimit, std::stop_token token)
{
    m_listener.statusChanged(note);
    WatchedChildProcess::Command command;
    command.program = program;
    command.arguments = arguments;
    command.environment = runtimeChildEnvironment();
    // Merged output brings error messages into the same tail, where the retry check and the
    // failure text look for them.
    command.output = WatchedChildProcess::Output::merged;
    // The limit is on silence, not on the whole step: a long download may go on as long as output
    // keeps arriving.
    command.limit = WatchedChildProcess::Limit::silence;
    command.timeLimit = silenceLimit;
    OutputLineSplitter splitter;
    const auto result = WatchedChildProcess(m_clock).run(command, token, [&](const QByteArray& chunk) {
        for (const QString& line : splitter.feed(chunk))
            consumeLine(line);
    });
    // The last line may lack a break and is often the error itself, so it joins the tail before
    // the result is judged.
    for (const QString& line : splitter.finish())
        consumeLine(line);
    if (!result.started)
        throw std::runtime_error(
            formatPlaceholders(localizedFromDefaults("The program %@ could not be started."), {program}).toStdString());
    // Tested before success, so a stop request wins even when the step has just finished well.
    throwIfCancelled(token);
    if (result.succeeded())
        return;
    if (result.timedOut)
        throw QwenRuntimeError::stalled(note);
    // An empty std::function throws when called, so an unset callback counts as false.
    const bool developerMode = m_settings.developerMode && m_settings.developerMode();
    // The tail holds up to 40 lines, but the error takes only the last three, joined with spaces.
    throw QwenRuntimeError::stepFailed(result.exitStatus, developerMode, m_tail.mid(m_tail.size() - 3).join(u' '));
}

void RuntimeInstallJob::consumeLine(const QString& raw)
{
    const QString line = trimmedOfBlanks(raw);
    if (line.isEmpty())
        return;
    // The counter sees the line first, since it decides whether the line may be logged and kept at
    // all.
    const auto effect = m_progress.handleLine(line);
    if (effect.status)
        m_listener.statusChanged(*effect.status);
    if (effect.itemFraction)
        m_listener.itemFractionChanged(*effect.itemFraction);
    // Raw progress lines stop here; in the tail they would soon push out the lines that explain a
    // failure.
    if (effect.consumed)
        return;
    m_tail.append(line);
    QuillmarshLog::app.info(QStringLiteral("Qwen runtime: ") + line);
    // Drops the oldest lines: at 41 lines one goes, leaving 40. The listener is told afterwards
    // and so never gets more than the limit.
    if (m_tail.size() > tailLimit)
        m_tail.remove(0, m_tail.size() - tailLimit);
    m_listener.tailChanged(m_tail);
}

bool RuntimeInstallJob::tailMentions(const QString& needle) const
{
    return std::ranges::any_of(m_tail, [&](const QString& line) { return line.contains(needle); });
}

RuntimeInstallJob::Outcome RuntimeInstallJob::failure(const QString& description, const QString& code) const
{
    // The counts show how far pip had come; when a fresh job fails before the package list is
    // counted, both are 0.
    return {Outcome::Kind::failed, description, code, m_progress.packagesSeen(), m_progress.packagesTotal()};
}

} // namespace qm::internal

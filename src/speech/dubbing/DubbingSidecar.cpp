// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/dubbing/DubbingSidecar.h"

#include "base/BoundedRead.h"
#include "base/CancellationError.h"
#include "library/FileError.h"
#include "platform/process/ChildProcessRunner.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/LoadLease.h"
#include "resources/LocalResourceCoordinatorError.h"
#include "resources/UseLease.h"
#include "speech/dubbing/DubbingError.h"
#include "speech/dubbing/DubbingOutputBuffer.h"
#include "speech/dubbing/DubbingProcessBox.h"
#include "speech/dubbing/DubbingProject.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <memory>
#include <mutex>

namespace qm {

namespace {

constexpr qsizetype logTailCharacters = 500;
// What the tail of the log is read from; a longer log is read from its end.
constexpr qint64 logTailBytes = 64 * 1024;
// A stage may work through hours of audio.
constexpr std::chrono::hours stageTimeLimit{12};
constexpr qsizetype stageOutputCap = 512LL * 1024 * 1024;

QString logTail(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    if (file.size() > logTailBytes)
        file.seek(file.size() - logTailBytes);
    const QString text = QString::fromUtf8(readPrefix(file, logTailBytes));
    return text.right(logTailCharacters);
}

int exitStatusOf(const ChildExitStatus& status)
{
    return status.exited() ? status.exitCode() : 128 + status.signalNumber();
}

// The log file, written only by the runner's reader thread.
class StageLog {
public:
    explicit StageLog(const QString& path) : m_file(path)
    {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw FileError(FileError::Kind::fileWriteUnknown, path + QStringLiteral(": ") + m_file.errorString());
    }
    void append(const QByteArray& chunk)
    {
        std::lock_guard lock(m_lock);
        if (m_file.isOpen()) {
            m_file.write(chunk);
            m_file.flush();
        }
    }
    void close()
    {
        std::lock_guard lock(m_lock);
        m_file.close();
    }

private:
    std::mutex m_lock;
    QFile m_file;
};

} // namespace

QString DubbingSidecar::stageName(Stage stage)
{
    return stage == Stage::render ? QStringLiteral("render") : QStringLiteral("prepare");
}

QString DubbingSidecar::helperBesideExecutable()
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(helperName);
}

bool DubbingSidecar::isInstalled(const QString& helper)
{
    const QFileInfo info(helper);
    return info.isFile() && info.isExecutable();
}

QStringList DubbingSidecar::arguments(Stage stage, const QString& project, const QString& sourceLanguage,
                                      const QString& targetLanguage, const std::optional<QString>& audio,
                                      const std::optional<DubbingVoicePack>& voicePack)
{
    QStringList list{project,
                     QStringLiteral("--stage"),
                     stageName(stage),
                     QStringLiteral("--src-lang"),
                     sourceLanguage,
                     QStringLiteral("--dst-lang"),
                     targetLanguage,
                     QStringLiteral("--translate"),
                     QStringLiteral("off")};
    if (stage == Stage::prepare && audio)
        list << QStringLiteral("--audio") << *audio;
    if (stage == Stage::render && voicePack)
        list << QStringLiteral("--voice-pack") << voicePack->onnxDirectory << QStringLiteral("--voice-styles")
             << voicePack->stylesDirectory;
    return list;
}

LocalWorkerDescriptor DubbingSidecar::workerDescriptor(std::uint64_t voiceBytes)
{
    LocalWorkerDescriptor descriptor;
    descriptor.id = LocalWorkerID(workerID);
    descriptor.capability = LocalCapability::voice;
    descriptor.ownership = LocalWorkerOwnership::managedProcess;
    // The helper's render is its largest stage: 41 MB at its peak for 100 s of
    // two speakers and 102 MB for twenty minutes of six. It writes the tracks a
    // block at a time and holds the spoken lines (about 90 KB per second of
    // speech) and, for a video, the mix (as much per second of source); the
    // prepare stage holds the source's audio at the same rate. It uses no GPU
    // memory.
    // The neural voice, when it speaks, is held in the helper's process
    // beside all that.
    descriptor.footprint.residentBytes = 64ULL * 1024 * 1024;
    descriptor.footprint.loadPeakBytes = 768ULL * 1024 * 1024 + voiceBytes;
    descriptor.footprint.metalBytes = 0;
    descriptor.footprint.childProcessBytes = 512ULL * 1024 * 1024 + voiceBytes;
    descriptor.retention = LocalWorkerRetention::neverEvict;
    return descriptor;
}

DubbingSidecar::Workload DubbingSidecar::workload(Stage stage)
{
    return stage == Stage::render ? Workload::voice : Workload::documents;
}

void DubbingSidecar::withTransientWorkerLease(LocalResourceCoordinator& coordinator,
                                              const LocalWorkerDescriptor& descriptor, Workload workload,
                                              const Body& body, std::stop_token token)
{
    const std::shared_ptr<LoadLease> load = coordinator.beginLoad(descriptor, token);
    if (!load)
        throw LocalResourceCoordinatorError::workerAlreadyResident(descriptor.id);
    try {
        coordinator.commitLoad(*load);
    } catch (...) {
        if (auto cancelled = load->cancel())
            cancelled->wait();
        throw;
    }
    std::shared_ptr<UseLease> use;
    try {
        use = coordinator.acquireUse(descriptor.id, workload, token);
    } catch (...) {
        try {
            coordinator.markUnloaded(descriptor.id);
        } catch (...) {
        }
        throw;
    }
    try {
        body();
    } catch (...) {
        use->release().wait();
        try {
            coordinator.markUnloaded(descriptor.id);
        } catch (...) {
        }
        throw;
    }
    use->release().wait();
    try {
        coordinator.markUnloaded(descriptor.id);
    } catch (...) {
        const std::exception_ptr first = std::current_exception();
        use->release().wait();
        try {
            coordinator.markUnloaded(descriptor.id);
        } catch (...) {
        }
        std::rethrow_exception(first);
    }
}

void DubbingSidecar::launch(const QString& helper, const QStringList& arguments, const QString& project,
                            DubbingProcessBox& box, const LinesCallback& onLines, std::stop_token token)
{
    const QString logPath = project + QLatin1Char('/') + QLatin1String(DubbingProject::logName);
    // A fresh file each stage; an earlier log (or anything in its place) is replaced, not followed.
    QFile::remove(logPath);
    auto log = std::make_shared<StageLog>(logPath);
    auto buffer = std::make_shared<DubbingOutputBuffer>();

    ChildProcessOptions options;
    options.timeLimit = stageTimeLimit;
    options.outputCap = stageOutputCap;
    options.forceKillDelay = forceKillDelay;
    options.stopToken = token;
    options.onStandardOutput = [buffer, onLines](const QByteArray& chunk) {
        std::vector<QJsonObject> lines = buffer->takeCompleteLines(chunk);
        if (!lines.empty() && onLines)
            onLines(std::move(lines));
    };
    options.onStandardError = [log](const QByteArray& chunk) { log->append(chunk); };

    const std::shared_ptr<ChildProcessRunner> runner = ChildProcessRunner::create(helper, arguments, options);
    box.set(runner);
    ChildProcessResult result;
    try {
        result = runner->run();
    } catch (...) {
        log->close();
        box.clear(runner);
        throw;
    }
    log->close();
    box.clear(runner);
    throwIfCancelled(token);
    const int status = exitStatusOf(result.status);
    if (status == 0 && !result.stopRequested)
        return;
    if (result.stopRequested)
        throw CancellationError();
    throw DubbingError(status, QStringLiteral("exit %1\n").arg(status) + logTail(logPath));
}

} // namespace qm

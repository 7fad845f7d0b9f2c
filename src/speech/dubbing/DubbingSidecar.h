// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "resources/LocalComputeCoordinator.h"
#include "resources/LocalWorkerDescriptor.h"
#include "speech/dubbing/DubbingVoicePack.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stop_token>
#include <vector>

namespace qm {

class DubbingProcessBox;
class LocalResourceCoordinator;

// One run of the dubbing helper "quillmarsh-dub" for a pipeline stage: its
// command line, its admission as a transient managed process by the resource
// coordinator, and the run itself with its progress lines and its log.
//
// The helper is this application's own executable, installed beside it; it is
// never looked for in a folder a setting names, so nothing is ever run from a
// folder the user (or anything else) can point elsewhere.
class DubbingSidecar {
public:
    enum class Stage { prepare, render };
    using Workload = LocalComputeCoordinator::Workload;
    using Body = std::function<void()>;
    using LinesCallback = std::function<void(std::vector<QJsonObject> lines)>;

    static constexpr const char* helperName = "quillmarsh-dub";
    static constexpr const char* workerID = "voice.dubbing.transient";
    static constexpr std::chrono::milliseconds forceKillDelay{2000};

    static QString stageName(Stage stage);
    // The helper beside the running executable.
    static QString helperBesideExecutable();
    // True when `helper` is an executable regular file.
    static bool isInstalled(const QString& helper);

    // The helper's arguments after its own path: the project, "--stage" and
    // the stage, the two languages, "--translate" "off" (the app translates
    // the cue sheet itself), for prepare with known audio, "--audio" and its
    // path and, for render with the neural voice installed, "--voice-pack"
    // and "--voice-styles" with its two folders.
    static QStringList arguments(Stage stage, const QString& project, const QString& sourceLanguage,
                                 const QString& targetLanguage, const std::optional<QString>& audio,
                                 const std::optional<DubbingVoicePack>& voicePack = std::nullopt);
    // A never-evicted managed process of the voice capability, with the memory
    // the helper was measured to need, and the neural voice's peak on top
    // when the helper loads it (`voiceBytes`).
    static LocalWorkerDescriptor workerDescriptor(std::uint64_t voiceBytes = 0);
    // voice for render, documents for prepare.
    static Workload workload(Stage stage);

    // Runs `body` holding a load lease and a use lease of the transient worker,
    // and leaves the worker unregistered as resident afterwards, after a
    // success or a failure alike. Throws the coordinator's error, or the body's.
    static void withTransientWorkerLease(LocalResourceCoordinator& coordinator, const LocalWorkerDescriptor& descriptor,
                                         Workload workload, const Body& body, std::stop_token token);

    // Starts the helper, hands each complete progress line to `onLines` (on a
    // reader thread), writes its standard error into the project's
    // "sidecar.log" and waits for it. The runner is in `box` while it runs.
    // Throws CancellationError when `token` stopped it (whatever its status),
    // DubbingError (code = exit status, "exit N\n" and the log's last 500
    // characters) for a failed exit, FileError when the log cannot be made,
    // std::system_error when the helper cannot start.
    static void launch(const QString& helper, const QStringList& arguments, const QString& project,
                       DubbingProcessBox& box, const LinesCallback& onLines, std::stop_token token);
};

} // namespace qm

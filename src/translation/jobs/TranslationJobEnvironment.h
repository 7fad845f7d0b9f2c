// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/HistoryItem.h"
#include "llm/BuiltinModel.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace qm {

class Clock;
class DocumentReader;
class FileManager;
class NotificationCenter;
class ProcessActivity;
class ProductHealthControl;
class UserDefaults;
struct TranslationWorkPools;

// What the translation job controller works with beyond the translation
// engine. Every empty member takes the application's own: the system clock,
// the standard user defaults, the desktop's notification centre and file
// manager, logind, and the models this computer admits.
struct TranslationJobEnvironment {
    Clock* clock = nullptr;
    UserDefaults* defaults = nullptr;
    NotificationCenter* notifications = nullptr;
    FileManager* fileManager = nullptr;
    ProcessActivity* processActivity = nullptr;
    // Where usage events and product-health reports go, on the main thread
    // (none: nothing is recorded).
    std::shared_ptr<ProductHealthControl> productHealth;
    // The Library item of an id, for subtitle jobs; main thread.
    std::function<std::optional<HistoryItem>(const QUuid&)> historyItem;
    // Where subtitle jobs write a Library item's subtitles; default: the
    // "History" folder of the application's folder under Documents.
    QString subtitlesFolder;
    // A built-in model's download size when it fits this computer, none when
    // it does not; default: its admission and its pinned pack's size.
    std::function<std::optional<qint64>(BuiltinModel)> admittedModelSize;
    // Whether the model's files are on this computer, as the last verified
    // scan found them (no disk access); main thread. Default: never.
    std::function<bool(const QString& modelID)> isModelOnDisk;
    // The threads the jobs, deletions and warm-ups run on, and that the
    // controller hands the views it serves: the composition root's, shared
    // with the controller so they last as long as it does. Default: pools of
    // the controller's own.
    std::shared_ptr<TranslationWorkPools> pools;
    // The documents' reader every source file is read through: the one the
    // documents' module carries. Needed by the jobs that translate files; a
    // controller made without it fails each such file with the reader's name.
    const DocumentReader* documents = nullptr;
};

} // namespace qm

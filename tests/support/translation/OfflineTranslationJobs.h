// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "llm/BuiltinModel.h"
#include "platform/InMemoryNotificationCenter.h"
#include "platform/InMemoryProcessActivity.h"
#include "platform/InMemoryUserDefaults.h"
#include "support/fakes/FakeFileManager.h"
#include "translation/jobs/TranslationJobController.h"

#include <functional>
#include <optional>
#include <utility>

namespace qm::test {

// A translation job controller for a test's window or pane: its settings,
// notifications, files and activity are in memory, and it runs no job until
// the test starts one.
struct OfflineTranslationJobs {
    using AdmittedModelSize = std::function<std::optional<qint64>(BuiltinModel)>;

    OfflineTranslationJobs() : OfflineTranslationJobs(AdmittedModelSize()) {}
    // The models this computer admits are those `admitted` gives a size for
    // (empty: the computer's own).
    explicit OfflineTranslationJobs(AdmittedModelSize admitted) : controller(environment(std::move(admitted))) {}

    InMemoryUserDefaults defaults;
    InMemoryNotificationCenter notifications;
    FakeFileManager files;
    InMemoryProcessActivity activity;
    TranslationJobController controller;

private:
    TranslationJobEnvironment environment(AdmittedModelSize admitted)
    {
        TranslationJobEnvironment env;
        env.defaults = &defaults;
        env.notifications = &notifications;
        env.fileManager = &files;
        env.processActivity = &activity;
        env.admittedModelSize = std::move(admitted);
        return env;
    }
};

} // namespace qm::test

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The translation workspace over a real job controller (in-memory platform
// services, every current model admitted), a scripted chunked translation on
// a manual clock, a fake read-aloud, product health and files chooser.

#include "base/Clock.h"
#include "core/settings/SettingsKeys.h"
#include "platform/InMemoryNotificationCenter.h"
#include "platform/InMemoryProcessActivity.h"
#include "platform/InMemoryUserDefaults.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeFileManager.h"
#include "support/fakes/FakeProductHealthControl.h"
#include "support/fakes/FakeSpeechSynthesizerControl.h"
#include "support/documents/TestDocumentReader.h"
#include "translation/engine/Server.h"
#include "translation/jobs/TranslationJobController.h"
#include "translation/jobs/TranslationWorkPools.h"
#include "translation/view/TranslateViewModel.h"
#include "translation/view/WorkspaceFakes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace qm::test {

// Gives each test its own in-memory services, a real job controller over them and a workspace
// model made on demand. The model and the controller hold plain pointers to the members, so the
// order of the members and the order of teardown both matter. Tests set up defaults, drafts and
// files first, then call workspace(), and drive the translation through `chunked`.
class WorkspaceTest : public ::testing::Test {
protected:
    WorkspaceTest()
    {
        // The language lives in the standard defaults shared by the whole process, while the
        // onboarding flag goes into this test's own.
        UserDefaults::standard().setString(SettingsKeys::uiLanguageRaw.name(), u"en"_qs);
        SettingsKeys::onboardingDone.write(defaults, true);
    }
    // The work still under way ends before the fakes it uses go.
    ~WorkspaceTest() override
    {
        // Members are destroyed only after this body, so the model and the pool's work still find
        // every fake in place.
        model.reset();
        jobs.pools().drain();
    }

    // Called while `jobs` is being initialized, so it may only point to members declared above
    // `jobs`.
    TranslationJobEnvironment jobEnvironment()
    {
        TranslationJobEnvironment environment;
        environment.clock = &clock;
        environment.defaults = &defaults;
        environment.notifications = &notifications;
        environment.fileManager = &fileManager;
        environment.processActivity = &processActivity;
        // Every model is admitted at the same size, 3 GiB or 3,221,225,472 bytes.
        environment.admittedModelSize = [](BuiltinModel) { return std::optional<qint64>(1024LL * 1024 * 1024 * 3); };
        // Looks at the set on each call, so a test can change it after the controller is built.
        environment.isModelOnDisk = [this](const QString& id) { return modelsOnDisk.contains(id); };
        environment.documents = &documents.reader;
        return environment;
    }

    TranslateWorkspaceEnvironment environment()
    {
        TranslateWorkspaceEnvironment environment;
        environment.jobs = &jobs;
        environment.defaults = &defaults;
        environment.speech = &speech;
        environment.chooser = &chooser;
        // Returns the current pointer on each call, so a control put in later is used from then
        // on.
        environment.productHealth = [this] { return health; };
        environment.quick.translateChunked = chunked.function();
        environment.quick.contextSize = [](const TranslationEngine::Server&) { return 8192; };
        environment.quick.clock = &clock;
        environment.copyText = [this](const QString& text) { copied.append(text); };
        environment.openUrl = [this](const QUrl& url) { opened.append(url); };
        return environment;
    }

    TranslateViewModel& workspace()
    {
        // After model.reset() the next call builds a new model over the same jobs and defaults.
        if (!model)
            model = std::make_unique<TranslateViewModel>(environment());
        return *model;
    }

    void chooseBackend(const QString& modelName)
    {
        // Publishes the server directly, as if the backend had been found, without any detection.
        jobs.apply([&](TranslationJobController::Published& published) {
            published.server = TranslationEngine::builtInServer(modelName);
        });
    }

    // A file under the temporary folder with some text.
    QString file(const QString& relative, const QByteArray& text = "Hello.")
    {
        const QString path = folder.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        // An EXPECT, since the function returns a value. The text reaches the disk when `out`
        // closes at the end, and a file already there is overwritten.
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(text);
        return path;
    }

    InMemoryUserDefaults defaults;
    // The models the last scan found on disk.
    QSet<QString> modelsOnDisk;
    ManualClock clock;
    InMemoryNotificationCenter notifications;
    FakeFileManager fileManager;
    InMemoryProcessActivity processActivity;
    TestDocumentReader documents;
    // Has to stay below the services that jobEnvironment() points to, since members are
    // initialized in the order they are declared.
    TranslationJobController jobs{jobEnvironment()};
    FakeSpeechSynthesizerControl speech;
    std::shared_ptr<FakeProductHealthControl> health = std::make_shared<FakeProductHealthControl>();
    ScriptedChunked chunked;
    FakeSourceFileChooser chooser;
    QStringList copied;
    QList<QUrl> opened;
    QTemporaryDir temporary;
    // Built from the path of `temporary`, which therefore comes first and removes the folder with
    // its files at the end.
    QDir folder{temporary.path()};
    std::unique_ptr<TranslateViewModel> model;
};

} // namespace qm::test

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MainWindowFixture.h"
#include "harness/ViewHarness.h"
#include "WindowJobs.h"
#include "core/settings/SettingsKeys.h"
#include "services/transcription/FakeFileTranscriptionEngines.h"
#include "support/EventLoop.h"
#include "support/services/TranscriptionDependencies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <memory>

namespace qm::test {

// A main window whose transcription service runs files through deterministic
// engines (files named in `engines->unreadableFiles` fail), with a folder
// for the test's media.
struct WindowJobsFixture {
    WindowJobsFixture()
    {
        // The deterministic system engine answers in English only.
        SettingsKeys::languageRaw.write(UserDefaults::standard(), u"en"_qs);
        SettingsKeys::productHealthUsageConsent.write(UserDefaults::standard(), QString());
    }
    ~WindowJobsFixture() { drainMainThread(); }

    MainWindowEnvironment environment()
    {
        MainWindowEnvironment env = window.environment();
        MainWindowFixture::useTranscription(env, service);
        return env;
    }

    // Writes a small file under the test's folder (sub-folders made as needed).
    QUrl file(const QString& relativePath, const QByteArray& content = "audio")
    {
        const QString path = folder.filePath(relativePath);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(content);
        return QUrl::fromLocalFile(path);
    }
    QUrl url(const QString& relativePath) const { return QUrl::fromLocalFile(folder.filePath(relativePath)); }

    // Waits for the running job's last step and for the events it posted.
    bool waitForJob(WindowJobs& jobs)
    {
        QSignalSpy finished(&jobs, &WindowJobs::jobFinished);
        const bool ended = finished.wait(20000);
        drainMainThread();
        return ended;
    }

    // The events the jobs recorded with the given name.
    QList<FakeProductHealthControl::Event> events(const QString& name) const
    {
        QList<FakeProductHealthControl::Event> found;
        for (const auto& event : window.productHealth->events) {
            if (std::get<0>(event) == name)
                found.append(event);
        }
        return found;
    }

    MainWindowFixture window;
    std::shared_ptr<FakeFileTranscriptionEngines> engines = std::make_shared<FakeFileTranscriptionEngines>();
    TranscriptionService service{[this] {
        TranscriptionService::Dependencies dependencies = test::transcriptionDependencies();
        dependencies.fileEngines = engines;
        return dependencies;
    }()};
    QTemporaryDir folder;
    MainWindowModel model{environment()};
    WindowJobs& jobs = *model.jobs();
};

} // namespace qm::test

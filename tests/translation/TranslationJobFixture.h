// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A translation job controller over the in-process model in small, a
// temporary tree and in-memory platform services, for the job tests.
#include "translation/jobs/TranslationJobController.h"

#include "core/settings/SettingsKeys.h"
#include "platform/InMemoryNotificationCenter.h"
#include "platform/InMemoryProcessActivity.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/http/HttpError.h"
#include "support/EventLoop.h"
#include "support/fakes/FakeFileManager.h"
#include "support/fakes/FakeProductHealthControl.h"
#include "translation/FakeEngine.h"
#include "support/documents/TestDocumentReader.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qm::test {

using Job = TranslationJobControl::Job;


// Requests are told apart by a phrase in their instructions. One that matches neither this nor
// isSubtitleBatch gets the fixture's canned JSON and is left out of translationCount, so a
// reworded prompt must keep the phrase or change it here too.
inline bool isTranslation(const ChatRequest& request)
{
    return request.instructions.contains(u"professional translator"_qs);
}

inline bool isSubtitleBatch(const ChatRequest& request) { return request.instructions.contains(u"subtitle translator"_qs); }

// "[n] T <text>" for every numbered cue of a batch.
inline QString answerCues(const QString& prompt)
{
    // Matches one line at a time, because the prompt is split first. "[2] (≤40) Hello" becomes
    // "[2] T Hello": the number is kept, the length limit is dropped, and lines of another form
    // get no answer.
    static const QRegularExpression line(uR"(^\[(\d+)\] \(≤\d+\) (.*)$)"_qs);
    QStringList reply;
    for (const QString& text : prompt.split(u'\n')) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            reply.append(u"[%1] T %2"_qs.arg(match.captured(1), match.captured(2)));
    }
    return reply.join(u'\n');
}

// `count` paragraphs "P<n> word word …" of about `length` characters each.
inline QString paragraphs(int count, int length)
{
    QStringList parts;
    for (int i = 1; i <= count; ++i) {
        // The number is padded to two digits, so the first paragraph starts with "P01" and a
        // search for it cannot hit paragraph 10.
        QString paragraph = u"P%1 "_qs.arg(i, 2, 10, QChar(u'0'));
        // Whole words are added until the length is reached, then the last space is trimmed. For a
        // length of 12 the size goes 4, 9, 14 and ends at 13.
        while (paragraph.size() < length)
            paragraph += u"word "_qs;
        parts.append(paragraph.trimmed());
    }
    return parts.join(u"\n\n"_qs);
}

inline QString readText(const QString& path)
{
    // A file that cannot be opened reads as a null string, which isEmpty() does not tell from an
    // empty file.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Every file name under `folder`, hidden ones too, relative to it.
inline QStringList filesUnder(const QString& folder)
{
    QStringList names;
    // AllEntries lists folders as entries of their own beside the files in them, and the iterator
    // promises no order, so sort before comparing whole lists.
    QDirIterator walk(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                      QDirIterator::Subdirectories);
    while (walk.hasNext())
        names.append(QDir(folder).relativeFilePath(walk.next()));
    return names;
}

class TranslationJobTest : public ::testing::Test {
protected:
    // The scope is built from the engine and the clock, so both have to stay declared above it.
    TranslationJobTest() : scope(engine.services(&clock))
    {
        SettingsKeys::onboardingDone.write(defaults, true);
        // The order of the checks is the contract of the hooks. onRequest sees each request first;
        // failure, fails and stopWhen come after the subtitle and JSON answers, so they act on
        // plain translation requests and leave the other two kinds alone.
        engine.reply = [this](const ChatRequest& request) -> QString {
            if (onRequest)
                onRequest(request);
            if (isSubtitleBatch(request))
                return answerCues(request.prompt);
            if (!isTranslation(request))
                return u"{\"terms\":[[\"Anna\",\"Анна\"]],\"synopsis\":\"so far\"}"_qs;
            // A null exception_ptr means this prompt does not fail, and the checks below still
            // apply to it.
            if (failure)
                if (const std::exception_ptr error = failure(request.prompt))
                    std::rethrow_exception(error);
            if (fails && fails(request.prompt))
                throw HttpError(HttpError::Kind::TimedOut);
            // The request that triggers the stop still gets its normal answer, so the job has to
            // cope with a reply that arrives after stop().
            if (stopWhen && stopWhen(request.prompt))
                controller->stop();
            return u"T("_qs + request.prompt + u')';
        };
        // The engine's pauses pass at once; the job's own time (throttles,
        // the stall watchdog) stands still unless a test moves it.
        environment.clock = &jobClock;
        environment.defaults = &defaults;
        environment.notifications = &notifications;
        environment.fileManager = &files;
        environment.processActivity = &activity;
        environment.productHealth = health;
        // The library is searched at each call, so a test may add items after the controller is
        // built. An unknown id yields nullopt.
        environment.historyItem = [this](const QUuid& id) -> std::optional<HistoryItem> {
            for (const HistoryItem& item : library) {
                if (item.id == id)
                    return item;
            }
            return std::nullopt;
        };
        environment.subtitlesFolder = temp.filePath(u"Documents/History"_qs);
        environment.admittedModelSize = [](BuiltinModel) { return std::optional<qint64>(1000); };
        environment.documents = &documents.reader;
        controller = std::make_unique<TranslationJobController>(environment);
        // A note equal to the last recorded one is skipped: a, a, b, a is kept as a, b, a. Tests
        // can then check the sequence of notes however often the signal fires.
        QObject::connect(controller.get(), &TranslationJobControl::changed, [this] {
            const QString note = controller->note();
            if (notes.isEmpty() || notes.last() != note)
                notes.append(note);
        });
    }

    // Creates missing parent folders and replaces an existing file. The contents are on disk on
    // return, since the local QFile closes as it goes out of scope.
    QString write(const QString& relative, const QByteArray& contents)
    {
        const QString path = temp.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(contents);
        return path;
    }
    QString path(const QString& relative) const { return temp.filePath(relative); }

    static Job job(const QStringList& paths, const QStringList& targets)
    {
        Job j;
        for (const QString& p : paths)
            j.files.append(QUrl::fromLocalFile(p));
        j.targetLanguages = targets;
        j.style = u"natural"_qs;
        return j;
    }

    // Starts the job and waits for its end.
    void run(const Job& j, bool force = false)
    {
        // Cleared before start(), which may already emit changed, so noteContains() speaks of the
        // latest run alone.
        notes.clear();
        controller->start(j, force);
        // A fatal assertion leaves run() but not the test that called it. A job that is refused,
        // or is over before start() returns, fails here.
        ASSERT_TRUE(controller->isRunning());
        // Waits for the worker as well as the running flag, so that nothing is still writing when
        // the test looks at the files or the fixture is torn down.
        ASSERT_TRUE(QM_PUMP_UNTIL(!controller->isRunning() && !controller->hasLiveWorker()));
        test::drainMainThread();
    }

    // A request that matches both phrases counts once. run() does not reset the engine's record,
    // so a test with two runs should compare the count before and after.
    size_t translationCount()
    {
        size_t count = 0;
        for (const ChatRequest& request : engine.recorded())
            count += isTranslation(request) || isSubtitleBatch(request);
        return count;
    }

    bool noteContains(const QString& text) const
    {
        return std::any_of(notes.begin(), notes.end(), [&](const QString& note) { return note.contains(text); });
    }

    // Members are destroyed in reverse order. The controller stands below the services its
    // environment points to, so it goes before them, and the temporary folder goes last.
    QTemporaryDir temp;
    TestDocumentReader documents;
    test::FakeEngine engine;
    test::JumpingClock clock;
    ManualClock jobClock;
    TranslationEngine::ScopedEngineServices scope;
    InMemoryUserDefaults defaults;
    InMemoryNotificationCenter notifications;
    FakeFileManager files;
    InMemoryProcessActivity activity;
    std::shared_ptr<test::FakeProductHealthControl> health = std::make_shared<test::FakeProductHealthControl>();
    std::vector<HistoryItem> library;
    TranslationJobEnvironment environment;
    // The hooks start empty and are tested before each call, so a test sets just those it needs.
    // This one gets the prompt and turns a true into a timeout.
    std::function<bool(const QString&)> fails;
    // The error a translation request fails with, when not null.
    std::function<std::exception_ptr(const QString&)> failure;
    std::function<bool(const QString&)> stopWhen;
    std::function<void(const ChatRequest&)> onRequest;
    std::unique_ptr<TranslationJobController> controller;
    QStringList notes;
};

} // namespace qm::test

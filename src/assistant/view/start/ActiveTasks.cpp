// SPDX-License-Identifier: GPL-3.0-or-later
#include "ActiveTasks.h"

#include "core/Localization.h"
#include "core/UserFacingErrorText.h"

#include <cmath>

namespace qm {

namespace {

// Builds the display rows for running work from a plain set of inputs and keeps nothing between
// calls. activeTasks walks the downloads first and then the one-at-a-time jobs, handing each to a
// small builder that fills the id, badge, title, subtitle and, where progress can be counted, a
// fraction. Jobs other than downloads have fixed ids. A download's id starts with this prefix, and
// isModelDownloadTask relies on the same prefix to tell them apart.
const QString downloadPrefix = QStringLiteral("dl-");

ActiveTask downloadTask(const ActiveTaskInputs::Download& item, bool showModelNames)
{
    ActiveTask task;
    task.id = downloadPrefix + item.id;
    task.badge = localized(QStringLiteral("MODEL"));
    if (showModelNames) {
        task.title = item.displayName;
        task.subtitle = item.note.isEmpty() ? localized(QStringLiteral("downloading")) : item.note;
    } else {
        task.title = item.category;
        task.subtitle = localizedFromDefaults(QStringLiteral("Downloading and verifying local files"));
    }
    task.fraction = item.fraction;
    task.cancellable = item.cancellable;
    return task;
}

// A status line as reported, or the plain line when names are hidden and it
// names an engine, a model or a file.
QString statusLine(const QString& note, bool showModelNames, const char16_t* plain)
{
    // The text is translated before it is checked, so the check sees exactly the words the user
    // would read.
    const QString shown = localized(note);
    if (!showModelNames && containsTechnicalDetail(shown))
        return localized(QString::fromUtf16(plain));
    return shown;
}

bool transcriptionShown(const ActiveTaskInputs& inputs)
{
    const ActiveTaskInputs::Transcription& service = inputs.transcription;
    // Both conditions must hold: the chat's microphone is transcribing and the service's last
    // source carries the localized voice-input name. A recording the service works on while the
    // microphone is busy has another name, so it still shows.
    const bool voiceBeingTranscribed =
        inputs.voiceTranscribing && service.lastSourceName == localized(QStringLiteral("Assistant voice input"));
    // A remote download shows even when the voice input hides the busy state.
    return (service.isBusy && !voiceBeingTranscribed) || service.isRemoteDownloading;
}

ActiveTask transcriptionTask(const ActiveTaskInputs& inputs)
{
    const ActiveTaskInputs::Transcription& service = inputs.transcription;
    ActiveTask task;
    task.id = QStringLiteral("tr");
    task.badge = localized(QStringLiteral("TEXT"));
    task.title = service.lastSourceName.isEmpty() ? localized(QStringLiteral("Transcription")) : service.lastSourceName;
    task.subtitle = statusLine(service.progressNote, inputs.showModelNames, u"Processing locally…");
    task.cancellable = true;
    return task;
}

ActiveTask translationTask(const ActiveTaskInputs& inputs)
{
    const ActiveTaskInputs::Translation& job = inputs.translation;
    ActiveTask task;
    task.id = QStringLiteral("tl");
    task.badge = localized(QStringLiteral("TRANSLATE"));
    task.title = localized(QStringLiteral("Translation"));
    if (!job.currentItem.isEmpty())
        task.title += QStringLiteral(" — ") + job.currentItem;
    task.subtitle = statusLine(job.note, inputs.showModelNames, u"Translating…");
    // The guard avoids dividing by zero and leaves the fraction at its default while no total is
    // known. Converting to double first keeps the part below one: 3 of 4 units gives 0.75, where
    // whole-number division would give 0.
    if (job.totalUnits >= 1)
        task.fraction = double(job.completedUnits) / double(job.totalUnits);
    task.cancellable = true;
    return task;
}

ActiveTask batchTask(const ActiveTaskInputs::Batch& batch)
{
    ActiveTask task;
    task.id = QStringLiteral("batch");
    task.badge = localized(QStringLiteral("BATCH"));
    task.title = localized(QStringLiteral("Batch")) + QStringLiteral(" · ") + batch.channelName;
    // Joined directly: the numbers and the video's title need no lookup.
    task.subtitle = QString::number(batch.processedCount) + QStringLiteral(" / ") + QString::number(batch.totalCount)
                    + QStringLiteral(" · ") + batch.currentTitle;
    if (batch.totalCount >= 1)
        task.fraction = double(batch.processedCount) / double(batch.totalCount);
    task.cancellable = true;
    return task;
}

} // namespace

QList<ActiveTask> activeTasks(const ActiveTaskInputs& inputs)
{
    QList<ActiveTask> tasks;
    for (const ActiveTaskInputs::Download& item : inputs.downloads)
        tasks.append(downloadTask(item, inputs.showModelNames));
    if (transcriptionShown(inputs))
        tasks.append(transcriptionTask(inputs));
    if (inputs.translation.isRunning)
        tasks.append(translationTask(inputs));
    if (inputs.batch.isRunning)
        tasks.append(batchTask(inputs.batch));
    return tasks;
}

bool isModelDownloadTask(const QString& id)
{
    return id.startsWith(downloadPrefix);
}

QString percentText(double fraction)
{
    const double percent = fraction * 100.0;
    // Rejecting NaN, infinities and huge values first keeps the conversion to qint64 below within
    // its range. A fraction of 0.456 becomes 45.6 and shows as "45%".
    if (!std::isfinite(percent) || std::abs(percent) > 1e9)
        return {};
    return QString::number(static_cast<qint64>(std::trunc(percent))) + QLatin1Char('%');
}

} // namespace qm

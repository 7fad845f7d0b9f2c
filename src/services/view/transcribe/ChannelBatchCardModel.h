// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/view/TranscriptionQueueViewModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

class ChannelBatchController;
class UserDefaults;
struct ActivityCenterEnvironment;

// The activity center's channel batch card: the channel, the processed count,
// a progress bar, the batch's note, the queued videos, and the actions that
// fit the batch's state (Stop while it runs; afterwards Retry failed, Open in
// Library and remove). It keeps nothing of its own: everything follows the
// shared batch controller, the library (for the batch's folder) and
// "ui.showModelNames". The environment must hold the batch controller and the
// library. Main thread.
class ChannelBatchCardModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the activity center")
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY changed)
    Q_PROPERTY(bool isWarning READ isWarning NOTIFY changed)
    Q_PROPERTY(QString channelText READ channelText NOTIFY changed)
    Q_PROPERTY(QString counterText READ counterText NOTIFY changed)
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    Q_PROPERTY(QString noteText READ noteText NOTIFY changed)
    Q_PROPERTY(bool showsRetry READ showsRetry NOTIFY changed)
    Q_PROPERTY(bool canOpenLibrary READ canOpenLibrary NOTIFY changed)
    Q_PROPERTY(QString openLibraryHelp READ openLibraryHelp NOTIFY changed)
    Q_PROPERTY(TranscriptionQueueViewModel* queue READ queue CONSTANT)

public:
    ChannelBatchCardModel(const ActivityCenterEnvironment& environment, QObject* parent = nullptr);

    // A batch runs, or a finished one still keeps its queue.
    bool shown() const;
    bool isRunning() const;
    // Some video failed: the card takes the warning tone (also while running).
    bool isWarning() const;
    // "· " and the channel's name; empty without a name.
    QString channelText() const;
    // "processed/total"; empty until the listing is known.
    QString counterText() const;
    // processed / total, 0 while the total is unknown.
    double fraction() const;
    // The batch's note, looked up; "Processing locally…" in place of technical
    // detail while model names are hidden.
    QString noteText() const;
    bool showsRetry() const;
    bool canOpenLibrary() const;
    QString openLibraryHelp() const;
    TranscriptionQueueViewModel* queue() { return &m_queue; }

    Q_INVOKABLE void stop();
    // Runs the batch again over its stored listing (videos already in the
    // Library are skipped); nothing while one runs or without a listing.
    Q_INVOKABLE void retryFailed();
    Q_INVOKABLE void openInLibrary();
    // Empties the finished batch; its transcripts stay in the Library.
    Q_INVOKABLE void remove();

signals:
    void changed();
    void textsChanged();

private:
    ChannelBatchController& m_batch;
    UserDefaults& m_defaults;
    TranscriptionQueueViewModel m_queue;
};

} // namespace qm

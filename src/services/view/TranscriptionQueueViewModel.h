// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/view/BatchQueueListModel.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

class ChannelBatchController;
class HistoryStore;

// The queue of a channel batch: one row per video, and a header naming the
// batch with the actions that fit its state (stop while it runs; afterwards
// retry the failed videos, open its Library folder, clear it). It keeps no
// state of its own: everything follows the controller, and the Library folder
// is read anew whenever the library's items change. Main thread.
class TranscriptionQueueViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the view that embeds the queue")
    Q_PROPERTY(BatchQueueListModel* rows READ rows CONSTANT)
    Q_PROPERTY(bool showsHeader READ showsHeader CONSTANT)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY changed)
    Q_PROPERTY(bool showsRetry READ showsRetry NOTIFY changed)
    Q_PROPERTY(bool canOpenLibrary READ canOpenLibrary NOTIFY changed)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY changed)
    Q_PROPERTY(QString openLibraryHelp READ openLibraryHelp NOTIFY changed)

public:
    TranscriptionQueueViewModel(ChannelBatchController& batch, HistoryStore& history, bool showsHeader,
                                QObject* parent = nullptr);

    BatchQueueListModel* rows() { return &m_rows; }
    bool showsHeader() const { return m_showsHeader; }
    bool isEmpty() const;
    bool isRunning() const;
    bool showsRetry() const;
    bool canOpenLibrary() const { return m_canOpenLibrary; }
    QString headerTitle() const;
    QString openLibraryHelp() const;

    Q_INVOKABLE void stop();
    // Runs the batch again over its last listing; nothing while it runs or
    // without a listing.
    Q_INVOKABLE void retryFailed();
    Q_INVOKABLE void openInLibrary();
    Q_INVOKABLE void clear();

signals:
    void changed();

private:
    void refresh();

    ChannelBatchController& m_batch;
    BatchQueueListModel m_rows{this};
    bool m_showsHeader;
    bool m_canOpenLibrary = false;
};

} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/ChannelBatchCardModel.h"

#include "base/RequiredCollaborator.h"
#include "core/Localization.h"
#include "core/settings/SettingsKeys.h"
#include "platform/UserDefaults.h"
#include "services/sources/ChannelBatchController.h"
#include "services/view/transcribe/ActivityCenterEnvironment.h"
#include "services/view/transcribe/ActivityNoteText.h"
#include "ui/InterfaceLanguage.h"
#include "ui/SettingsWatch.h"

namespace qm {

// Turns the batch controller's state into the texts and flags the card shows, computing each one
// when it is read. The progress values come straight from the batch, while the actions and the
// library properties go through `m_queue`, whose `changed` also redraws the card. The
// environment's batch and history pointers are dereferenced in the initializer list, so both must
// be set before construction. `m_queue` is a member and also a child of this object; it is
// destroyed first and leaves the child list, so it is not deleted twice.
ChannelBatchCardModel::ChannelBatchCardModel(const ActivityCenterEnvironment& environment, QObject* parent)
    : QObject(parent),
      m_batch(*environment.channelBatch),
      m_defaults(requiredCollaborator(environment.defaults, "ChannelBatchCardModel", "defaults")),
      m_queue(*environment.channelBatch, *environment.history, false, this)
{
    // The queue model re-reads the batch and the library's folder on every change of either.
    connect(&m_queue, &TranscriptionQueueViewModel::changed, this, &ChannelBatchCardModel::changed);
    // Queued, so a switch made on the main thread redraws the card once the writer's
    // call has returned, as a switch made on another thread does.
    connect(new SettingsWatch(m_defaults, {SettingsKeys::showModelNames.name()}, this), &SettingsWatch::changed, this,
            &ChannelBatchCardModel::changed, Qt::QueuedConnection);
    InterfaceLanguage::followChanges(this, &ChannelBatchCardModel::textsChanged);
}

bool ChannelBatchCardModel::shown() const
{
    return m_batch.isRunning() || !m_batch.queue().isEmpty();
}

bool ChannelBatchCardModel::isRunning() const
{
    return m_batch.isRunning();
}

bool ChannelBatchCardModel::isWarning() const
{
    return m_batch.hasFailedItems();
}

QString ChannelBatchCardModel::channelText() const
{
    const QString name = m_batch.channelName();
    return name.isEmpty() ? QString() : QStringLiteral("· ") + name;
}

QString ChannelBatchCardModel::counterText() const
{
    // Without a total there is nothing to count against, so the text is empty rather than "0/0"; 3
    // of 12 gives "3/12".
    if (m_batch.totalCount() < 1)
        return {};
    return QStringLiteral("%1/%2").arg(m_batch.processedCount()).arg(m_batch.totalCount());
}

double ChannelBatchCardModel::fraction() const
{
    const int total = m_batch.totalCount();
    // The test avoids a division by zero, and the casts avoid integer division: 3 of 12 gives
    // 0.25, not 0.
    return total < 1 ? 0.0 : double(m_batch.processedCount()) / double(total);
}

QString ChannelBatchCardModel::noteText() const
{
    // The setting is read on each call, so a switch takes effect at the next read. An empty note
    // stays empty and does not turn into the "Processing locally…" text.
    return activityNoteText(m_batch.note(), QStringLiteral("Processing locally…"),
                            SettingsKeys::showModelNames.read(m_defaults));
}

bool ChannelBatchCardModel::showsRetry() const
{
    return m_queue.showsRetry();
}

bool ChannelBatchCardModel::canOpenLibrary() const
{
    return m_queue.canOpenLibrary();
}

QString ChannelBatchCardModel::openLibraryHelp() const
{
    return m_queue.openLibraryHelp();
}

void ChannelBatchCardModel::stop()
{
    m_queue.stop();
}

void ChannelBatchCardModel::retryFailed()
{
    m_queue.retryFailed();
}

void ChannelBatchCardModel::openInLibrary()
{
    m_queue.openInLibrary();
}

void ChannelBatchCardModel::remove()
{
    m_queue.clear();
}

} // namespace qm

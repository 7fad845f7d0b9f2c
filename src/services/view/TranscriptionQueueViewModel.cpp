// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/TranscriptionQueueViewModel.h"

#include "core/Localization.h"
#include "library/HistoryStore.h"
#include "services/sources/ChannelBatchController.h"
#include "ui/InterfaceLanguage.h"

namespace qm {

TranscriptionQueueViewModel::TranscriptionQueueViewModel(ChannelBatchController& batch, HistoryStore& history,
                                                         bool showsHeader, QObject* parent)
    : QObject(parent), m_batch(batch), m_showsHeader(showsHeader)
{
    connect(&batch, &ChannelBatchController::changed, this, &TranscriptionQueueViewModel::refresh);
    // Whether the batch's folder holds a transcript depends on the library.
    connect(&history, &HistoryStore::itemsChanged, this, &TranscriptionQueueViewModel::refresh);
    InterfaceLanguage::followChanges(this, &TranscriptionQueueViewModel::refresh);
    refresh();
}

void TranscriptionQueueViewModel::refresh()
{
    m_rows.setItems(m_batch.queue());
    m_canOpenLibrary = m_batch.libraryFolderID().has_value();
    emit changed();
}

bool TranscriptionQueueViewModel::isEmpty() const
{
    return m_rows.rowCount() == 0;
}

bool TranscriptionQueueViewModel::isRunning() const
{
    return m_batch.isRunning();
}

bool TranscriptionQueueViewModel::showsRetry() const
{
    return !m_batch.isRunning() && m_batch.hasFailedItems();
}

QString TranscriptionQueueViewModel::headerTitle() const
{
    const QString title = localized(QStringLiteral("TRANSCRIPTION QUEUE"));
    const QString channel = m_batch.channelName();
    return channel.isEmpty() ? title : title + QStringLiteral(" · ") + channel;
}

QString TranscriptionQueueViewModel::openLibraryHelp() const
{
    return m_canOpenLibrary ? localized(QStringLiteral("Show this batch's transcripts in the Library"))
                            : localized(QStringLiteral("No transcript from this batch is in the Library yet"));
}

void TranscriptionQueueViewModel::stop()
{
    m_batch.stop();
}

void TranscriptionQueueViewModel::retryFailed()
{
    const auto listing = m_batch.lastMetadata();
    if (m_batch.isRunning() || !listing)
        return;
    m_batch.start(*listing, {});
}

void TranscriptionQueueViewModel::openInLibrary()
{
    m_batch.openLibraryFolder();
}

void TranscriptionQueueViewModel::clear()
{
    m_batch.clear();
}

} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/MirrorTranscriptFileReveal.h"

#include "services/output/TranscriptWriter.h"

namespace qm {

MirrorTranscriptFileReveal::MirrorTranscriptFileReveal(std::shared_ptr<TranscriptWriter> writer)
    : m_writer(std::move(writer))
{
}

bool MirrorTranscriptFileReveal::hasReadableFile(const HistoryItem& item)
{
    return m_writer->fileURL(item, m_writer->root()).has_value();
}

void MirrorTranscriptFileReveal::reveal(const HistoryItem& item)
{
    m_writer->revealTranscriptFile(item);
}

} // namespace qm

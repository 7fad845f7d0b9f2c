// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/output/OutputObjects.h"

#include "library/HistoryStore.h"
#include "services/output/TranscriptWriter.h"

namespace qm {

// Builds the transcript writer on the store's mirror directory and gives the process one lasting
// instance.
OutputObjects::OutputObjects(const HistoryStore& history)
    : m_transcriptWriter(
          std::make_shared<TranscriptWriter>(TranscriptWriter::Dependencies{.root = history.mirrorDirectory()}))
{
}

OutputObjects::~OutputObjects() = default;

const OutputObjects& OutputObjects::process()
{
    // Held by a pointer that is never deleted, so its destructor does not run at exit.
    static const OutputObjects* const objects = new OutputObjects(HistoryStore::shared());
    return *objects;
}

} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "library/view/TranscriptFileReveal.h"

#include <memory>

namespace qm {

class TranscriptWriter;

// The transcript detail's "Show in Folder" over the readable mirror's writer:
// the item's file is the one the writer finds under its root, and revealing
// selects it in the file manager (through org.freedesktop.FileManager1, else
// by opening its folder).
class MirrorTranscriptFileReveal final : public TranscriptFileReveal {
public:
    explicit MirrorTranscriptFileReveal(std::shared_ptr<TranscriptWriter> writer);

    bool hasReadableFile(const HistoryItem& item) override;
    void reveal(const HistoryItem& item) override;

private:
    std::shared_ptr<TranscriptWriter> m_writer;
};

} // namespace qm

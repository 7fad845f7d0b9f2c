// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

namespace qm {

class HistoryStore;
class TranscriptWriter;

// Makes the output area's long-lived objects once and owns them: the readable
// transcript mirror over the given library store's mirror root. The process
// keeps one (`process()`), over the library's store.
class OutputObjects {
public:
    explicit OutputObjects(const HistoryStore& history);
    ~OutputObjects();
    OutputObjects(const OutputObjects&) = delete;
    OutputObjects& operator=(const OutputObjects&) = delete;

    // Shared with whoever writes or reveals transcript files, the library
    // store among them as its mirror.
    std::shared_ptr<TranscriptWriter> transcriptWriter() const { return m_transcriptWriter; }

    // The process's objects, made on first use on the main thread and kept
    // until it exits.
    static const OutputObjects& process();

private:
    std::shared_ptr<TranscriptWriter> m_transcriptWriter;
};

} // namespace qm

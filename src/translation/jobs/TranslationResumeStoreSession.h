// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/engine/ChunkResume.h"
#include "translation/jobs/TranslationResumeStoreManifest.h"

#include <QString>

#include <chrono>

#include <memory>
#include <optional>

namespace qm {

class SerialWorkQueue;

// The open resume state of one output during one file run. Its operations run
// one at a time on the session's own queue and the caller waits for each.
// Every change is saved at once, except stored chunks: where they arrive
// quickly (subtitle cues, one chunk each) rewriting the whole manifest after
// each would be quadratic, so they are saved once per batch or once two
// seconds have passed, and when the session ends. A crash in between loses
// only the newest chunks, whose files no manifest names and which are then
// translated again.
class TranslationResumeStore::Session : public std::enable_shared_from_this<Session> {
public:
    // Opens the state of `expectedOutput`. With `reset`, earlier state is
    // discarded first; state of another configuration, a manifest that cannot
    // be read (damaged, or no regular file: it is never waited for) or a state
    // folder that is not a real folder is discarded too. Chunk records that do
    // not decode are left out, the temporaries of writes an earlier run did
    // not finish are removed. An empty
    // `stateDirectory` applies the state-folder rule. Throws the file system's
    // error when the folder cannot be removed or made or the manifest written.
    static std::shared_ptr<Session> open(const Configuration& configuration, const QString& expectedOutput,
                                         bool reset, const QString& stateDirectory = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The translation of every chunk whose file still matches its record, by
    // id, and the call that stores a new one. Records that fail are dropped
    // with their files. The store call holds the session weakly: once the
    // session is gone it throws CancellationError and stores nothing.
    TranslationEngine::ChunkResume reusableChunks();
    // The recorded finished output while it still has its recorded size and
    // digest; otherwise the record is forgotten and nothing is returned.
    std::optional<QString> hasVerifiedOutput();
    void clearCompletedOutput();
    // Records `outputPath` (the expected output or its plain-text fallback) as
    // finished. Throws TranslationResumeError::invalidFileName for another file.
    void recordCompletedOutput(const QString& outputPath);
    // Writes the chunk file and its record. A chunk whose id does not match its
    // content throws TranslationResumeError::invalidFileName and writes nothing.
    void storeChunk(const Chunk& chunk, const QString& translation);

    const Configuration& configuration() const { return m_configuration; }
    const QString& expectedOutputPath() const { return m_expectedOutput; }
    const QString& stateDirectory() const { return m_stateDirectory; }
    const QString& manifestPath() const { return m_manifestPath; }
    Manifest manifest();

private:
    Session(const Configuration& configuration, const QString& expectedOutput, const QString& stateDirectory);

    template <typename Work>
    auto onQueue(Work work) -> decltype(work());

    void openOnQueue(bool reset);
    std::optional<Manifest> loadMatchingManifest() const;
    void sweepInterruptedWrites() const;
    TranslationEngine::ChunkResume collectReusable();
    std::optional<QString> verifiedOutput();
    void store(const Chunk& chunk, const QString& translation);
    void record(const QString& outputPath);
    bool isUsable(const QString& name, const CompletedChunk& entry, QString& text) const;
    void deleteStaleFile(const QString& name, const CompletedChunk& entry) const;
    void save();
    void saveStoredChunks();

    const Configuration m_configuration;
    const QString m_expectedOutput;
    const QString m_stateDirectory;
    const QString m_manifestPath;
    const std::chrono::system_clock::time_point m_opened;
    Manifest m_manifest;
    int m_unsavedChunks = 0;
    std::chrono::steady_clock::time_point m_savedAt;
    std::unique_ptr<SerialWorkQueue> m_queue;
};

} // namespace qm

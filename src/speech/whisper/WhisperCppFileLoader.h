// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <whisper.h>

#include <cstdio>

namespace qm {

// Feeds a model file to whisper.cpp and watches how it is read. whisper.cpp's
// own file reader ignores short reads, so a file cut inside a tensor, or
// right after its vocabulary, loads as a model with missing weights. Here a
// file counts as complete only when every read got all it asked for, except
// the three empty reads of the tensor header that find the end of the file
// after at least one tensor.
class WhisperCppFileLoader {
public:
    explicit WhisperCppFileLoader(const QString& path);
    ~WhisperCppFileLoader();
    WhisperCppFileLoader(const WhisperCppFileLoader&) = delete;
    WhisperCppFileLoader& operator=(const WhisperCppFileLoader&) = delete;

    bool isOpen() const { return m_file != nullptr; }
    whisper_model_loader* loader() { return &m_loader; }
    // After the load: whether the file was read whole and ended cleanly.
    bool wasComplete() const;

private:
    static std::size_t read(void* self, void* output, std::size_t size);
    static bool atEnd(void* self);
    static void close(void* self);

    // The three int32 fields of a tensor header whisper.cpp reads before it
    // asks whether the file has ended.
    static constexpr int tensorHeaderFields = 3;

    std::FILE* m_file = nullptr;
    whisper_model_loader m_loader{};
    bool m_partialRead = false;
    int m_emptyReads = 0;
    int m_tensors = 0;
    bool m_endedCleanly = false;
};

} // namespace qm

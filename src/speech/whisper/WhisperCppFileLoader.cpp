// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/whisper/WhisperCppFileLoader.h"

#include <QFile>

namespace qm {

WhisperCppFileLoader::WhisperCppFileLoader(const QString& path)
    : m_file(std::fopen(QFile::encodeName(path).constData(), "rb"))
{
    // whisper.cpp hands this pointer back to the static callbacks, so the object has to stay at
    // one address while the loader is in use.
    m_loader.context = this;
    m_loader.read = read;
    m_loader.eof = atEnd;
    m_loader.close = close;
}

WhisperCppFileLoader::~WhisperCppFileLoader()
{
    // Does nothing when the file was already closed through the loader, since close() clears
    // m_file.
    close(this);
}

bool WhisperCppFileLoader::wasComplete() const
{
    return !m_partialRead && m_endedCleanly && m_tensors > 0;
}

std::size_t WhisperCppFileLoader::read(void* self, void* output, std::size_t size)
{
    auto* loader = static_cast<WhisperCppFileLoader*>(self);
    const std::size_t got = loader->m_file ? std::fread(output, 1, size, loader->m_file) : 0;
    if (got == size)
        return got;
    if (got == 0)
        ++loader->m_emptyReads;
    else
        loader->m_partialRead = true;
    return got;
}

bool WhisperCppFileLoader::atEnd(void* self)
{
    auto* loader = static_cast<WhisperCppFileLoader*>(self);
    // feof() turns true only once a read has run past the end, so after the last tensor it takes
    // the next header's three empty reads: m_emptyReads is then 3 and the end is clean. A cut
    // after one header field leaves 2, which is not.
    const bool ended = !loader->m_file || std::feof(loader->m_file);
    // whisper.cpp asks once per tensor, after the tensor's header fields.
    if (ended)
        loader->m_endedCleanly = loader->m_emptyReads == tensorHeaderFields;
    else if (loader->m_emptyReads == 0)
        ++loader->m_tensors;
    return ended;
}

void WhisperCppFileLoader::close(void* self)
{
    auto* loader = static_cast<WhisperCppFileLoader*>(self);
    if (loader->m_file) {
        std::fclose(loader->m_file);
        loader->m_file = nullptr;
    }
}

} // namespace qm

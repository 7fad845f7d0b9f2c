// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

extern "C" {
#include <libavformat/avformat.h>
}

namespace qm {

// The muxer's context for one output file, and the file itself until it is
// kept: going out of scope closes and frees the context and, unless keep()
// was called after the trailer was written, removes the file, so a failed or
// cancelled write never leaves a half-made file under the name asked for.
class LibavOutputFile {
public:
    explicit LibavOutputFile(QString path);
    ~LibavOutputFile();
    LibavOutputFile(const LibavOutputFile&) = delete;
    LibavOutputFile& operator=(const LibavOutputFile&) = delete;

    // Filled by avformat_alloc_output_context2, and by avio_open for its pb.
    AVFormatContext*& context() { return m_context; }
    const QString& path() const { return m_path; }
    // The file is complete: it stays.
    void keep() { m_kept = true; }

private:
    QString m_path;
    AVFormatContext* m_context = nullptr;
    bool m_kept = false;
};

} // namespace qm

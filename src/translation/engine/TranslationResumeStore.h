// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace qm {

// The resume record of translated pieces. The engine builds the chunks it
// hands to the store; the records, the session and the file rules belong to
// the translation jobs (src/translation/jobs), which define the nested types
// declared here.
class TranslationResumeStore {
public:
    // One resumable piece: a chunk of a text or a subtitle cue.
    struct Chunk {
        QString id; // 64 lower-case hexadecimal digits
        int index = 0;
        int total = 0;
        QString source;
        QString separator;

        bool operator==(const Chunk&) const = default;
    };

    struct Configuration;
    struct CompletedChunk;
    struct CompletedOutput;
    struct Manifest;
    class Session;

    // The identifier of a piece: SHA-256 over "1|index|total|h(source)|h(separator)".
    static QString chunkId(int index, int total, const QString& source, const QString& separator);
    static Chunk makeChunk(int index, int total, const QString& source, const QString& separator);

    // The hidden folder beside `outputPath` that holds its resume state:
    // "." + the output's name + ".quillmarsh-translation". No file access.
    static QString stateDirectory(const QString& outputPath);
    // The lower-case hexadecimal SHA-256 of a file, read 1 MiB at a time.
    // Throws the platform's file error. Blocking.
    static QString fileSHA256(const QString& path);
    // Whether two outputs are one: the same folder and the same name once the
    // last extension is dropped (a document and its plain-text fallback).
    static bool isSameOutput(const QString& first, const QString& second);
    // Writes the manifest pretty-printed, keys sorted, atomically. Throws.
    static void saveManifest(const Manifest& manifest, const QString& manifestPath);
    // An absolute path with "." and ".." components removed; links are kept.
    static QString standardizedPath(const QString& path);
};

} // namespace qm

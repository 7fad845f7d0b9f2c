// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace qm::test {

// whisper.cpp's own command-line program, whisper-cli, built from the same
// source tree as the engine by bench/build-whisper-cli: the reference the
// real-model tests hold the engine's figures to, in the same run.
class WhisperCliReference {
public:
    // Builds it once into the build folder's reference/ (a later call, or a
    // later run with the build there, only checks it is current); its path,
    // or nothing with `error` set.
    static std::optional<QString> program(QString& error);
    // The text whisper-cli writes for the WAV file with the ggml model, on
    // two threads, with `options` added to its command line: decoded with
    // timestamps, as the engine decodes, and printed without them.
    static std::optional<QString> transcribe(const QString& program, const QString& model, const QString& wav,
                                             const QStringList& options, QString& error);
    // What whisper-cli printed with timestamps, its lines' leading times cut
    // off and the lines joined.
    static QString untimed(const QString& printed);
};

} // namespace qm::test

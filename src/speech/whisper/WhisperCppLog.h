// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace qm {

// Routes whisper.cpp's and ggml's log lines, which they print on the standard
// error by default, into our log on the transcription channel at debug level.
// Their debug level is dropped: its decoder trace names tokens, and a
// transcript never reaches the log.
class WhisperCppLog {
public:
    // Installs the route once per process; any thread.
    static void install();
};

} // namespace qm

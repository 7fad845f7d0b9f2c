// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/whisper/WhisperCppLog.h"

#include "core/QuillmarshLog.h"

#include <whisper.h>

#include <mutex>

namespace qm {

namespace {

void route(ggml_log_level level, const char* text, void*)
{
    if (level == GGML_LOG_LEVEL_DEBUG || !text)
        return;
    // Log text usually ends in a newline, which is trimmed here; a piece that was only whitespace
    // then logs nothing.
    const QString line = QString::fromUtf8(text).trimmed();
    if (!line.isEmpty())
        QuillmarshLog::transcribe.debug(u"whisper.cpp: "_qs + line);
}

} // namespace

void WhisperCppLog::install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // The two libraries keep separate log callbacks, so both are set.
        whisper_log_set(route, nullptr);
        ggml_log_set(route, nullptr);
    });
}

} // namespace qm

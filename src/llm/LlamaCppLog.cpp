// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/LlamaCppLog.h"

#include "core/QuillmarshLog.h"

#include <llama.h>

#include <mutex>

namespace qm {

namespace {

void route(ggml_log_level level, const char* text, void*)
{
    if (level == GGML_LOG_LEVEL_DEBUG || level == GGML_LOG_LEVEL_CONT || !text)
        return;
    const QString line = QString::fromUtf8(text).trimmed();
    if (!line.isEmpty())
        QuillmarshLog::listen.debug(u"llama.cpp: "_qs + line);
}

} // namespace

void LlamaCppLog::install()
{
    static std::once_flag once;
    std::call_once(once, [] {
        llama_log_set(route, nullptr);
        llama_backend_init();
    });
}

} // namespace qm

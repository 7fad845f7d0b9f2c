// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/engine/Server.h"
#include "translation/engine/Style.h"

#include <functional>
#include <optional>
#include <stop_token>

namespace qm {

class WorkPool;

// How code outside the engine asks for a translation: find a backend, and
// translate one text on it. Both block the calling worker (never call them on
// the main thread); `translate` fails with the engine's errors.
struct TranslationClient {
    using Server = TranslationEngine::Server;
    using Style = TranslationEngine::Style;

    std::function<std::optional<Server>()> detectServer;
    std::function<QString(const QString& text, const std::optional<QString>& sourceLanguage,
                          const QString& targetLanguage, const Server& server, bool thinking, Style style,
                          std::stop_token token)>
        translate;
    // Threads of the composition root's on which a caller on the main thread
    // (a view) runs these calls; none: the caller brings its own worker.
    WorkPool* workers = nullptr;

    // The real engine: the built-in backend for the user's chosen model, and
    // the chunked translation (12,000-character chunks, the backend's window).
    static TranslationClient live();
    static TranslationClient preview() { return live(); }
    // Needs no model: no backend, and every text back unchanged.
    static TranslationClient test();

    // The client the application holds now (the live one unless a scope
    // replaced it); any thread.
    static TranslationClient current();
    static void setCurrent(TranslationClient client);
};

// Replaces the current client for a scope, as tests do.
class ScopedTranslationClient {
public:
    explicit ScopedTranslationClient(TranslationClient client);
    ~ScopedTranslationClient();
    ScopedTranslationClient(const ScopedTranslationClient&) = delete;
    ScopedTranslationClient& operator=(const ScopedTranslationClient&) = delete;

private:
    TranslationClient m_previous;
};

} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/engine/TranslationClient.h"

#include "core/settings/SettingsKeys.h"
#include "translation/engine/ChunkedTranslation.h"
#include "translation/engine/TokenBudgets.h"

#include <mutex>

namespace qm {
namespace {

// Supplies the function sets behind TranslationClient: one wired to the translation engine, one
// that echoes its text, and a process-wide slot that callers read or replace. The slot's accessor
// takes no lock itself, so current() and setCurrent() take this mutex before touching it. Callers
// get a copy, so a long translation runs without holding the lock.
std::mutex& clientLock()
{
    static std::mutex lock;
    return lock;
}

TranslationClient& held()
{
    // Built on first use, which happens under the caller's lock. A setCurrent() that comes before
    // any read still builds the live client first and then overwrites it.
    static TranslationClient client = TranslationClient::live();
    return client;
}

} // namespace

TranslationClient TranslationClient::live()
{
    TranslationClient client;
    // The setting is read afresh on every call, so a newly chosen model is
    // seen by the next one; a single read is safe from any thread.
    client.detectServer = []() -> std::optional<Server> {
        return TranslationEngine::builtInServer(SettingsKeys::builtinLLMModelRaw.read());
    };
    client.translate = [](const QString& text, const std::optional<QString>& sourceLanguage,
                          const QString& targetLanguage, const Server& server, bool thinking, Style style,
                          std::stop_token token) {
        TranslationEngine::ChunkedRequest request;
        request.text = text;
        request.sourceLanguage = sourceLanguage;
        request.targetLanguage = targetLanguage;
        request.server = server;
        request.maxChunkCharacters = 12000;
        request.thinking = thinking;
        request.style = style;
        request.numCtx = TranslationEngine::bookNumCtx(server);
        return TranslationEngine::translateChunked(request, token).translation;
    };
    return client;
}

TranslationClient TranslationClient::test()
{
    TranslationClient client;
    client.detectServer = []() -> std::optional<Server> { return std::nullopt; };
    client.translate = [](const QString& text, const std::optional<QString>&, const QString&, const Server&, bool,
                          Style, std::stop_token) { return text; };
    return client;
}

TranslationClient TranslationClient::current()
{
    std::lock_guard lock(clientLock());
    // The returned copy is made before the guard is destroyed, so a concurrent setCurrent() cannot
    // change it halfway; code that already has a copy keeps using the old client.
    return held();
}

void TranslationClient::setCurrent(TranslationClient client)
{
    std::lock_guard lock(clientLock());
    held() = std::move(client);
}

} // namespace qm

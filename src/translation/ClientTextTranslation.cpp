// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/ClientTextTranslation.h"

#include "translation/engine/TranslationClient.h"

namespace qm {

std::optional<QString> ClientTextTranslation::translate(const QString& text,
                                                        const std::optional<QString>& sourceLanguage,
                                                        const QString& targetLanguage, std::stop_token stop)
{
    const TranslationClient client = TranslationClient::current();
    const std::optional<TranslationClient::Server> server = client.detectServer();
    if (!server)
        return std::nullopt;
    return client.translate(text, sourceLanguage, targetLanguage, *server, false, TranslationClient::Style::natural,
                            stop);
}

} // namespace qm

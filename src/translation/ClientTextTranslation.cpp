// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/ClientTextTranslation.h"

namespace qm {

std::optional<QString> ClientTextTranslation::translate(const QString& text,
                                                        const std::optional<QString>& sourceLanguage,
                                                        const QString& targetLanguage, std::stop_token stop)
{
    const std::optional<TranslationClient::Server> server = m_client.detectServer();
    if (!server)
        return std::nullopt;
    return m_client.translate(text, sourceLanguage, targetLanguage, *server, false, TranslationClient::Style::natural,
                              stop);
}

} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/roles/TextTranslationControl.h"
#include "translation/engine/TranslationClient.h"

namespace qm {

// Dictation's translate step over the translation client its composition
// root hands it: the backend the client finds (no job controller publishes
// one yet), thinking off, style natural; none when no backend is found.
// Called on dictation's worker.
class ClientTextTranslation final : public TextTranslationControl {
public:
    explicit ClientTextTranslation(TranslationClient client) : m_client(std::move(client)) {}

    std::optional<QString> translate(const QString& text, const std::optional<QString>& sourceLanguage,
                                     const QString& targetLanguage, std::stop_token stop) override;

private:
    TranslationClient m_client;
};

} // namespace qm

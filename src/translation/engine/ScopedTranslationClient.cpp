// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/engine/TranslationClient.h"

namespace qm {

// Replaces the current translation client while the object lives; the initialiser saves the
// earlier client before the body overwrites it, and the destructor restores it.
ScopedTranslationClient::ScopedTranslationClient(TranslationClient client)
    : m_previous(TranslationClient::current())
{
    TranslationClient::setCurrent(std::move(client));
}

ScopedTranslationClient::~ScopedTranslationClient()
{
    TranslationClient::setCurrent(std::move(m_previous));
}

} // namespace qm

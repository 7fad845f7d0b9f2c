// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/engine/BookContextBox.h"

namespace qm::TranslationEngine {

// Guards one book context with a mutex; readers receive a copy, so a snapshot stays unchanged when
// a later merge or replace alters the stored one.
void BookContextBox::mergeGlossary(const std::vector<std::pair<QString, QString>>& pairs)
{
    std::lock_guard lock(m_lock);
    m_context.addGlossary(pairs);
}

BookContext BookContextBox::snapshot() const
{
    std::lock_guard lock(m_lock);
    return m_context;
}

void BookContextBox::replace(const BookContext& context)
{
    std::lock_guard lock(m_lock);
    m_context = context;
}

} // namespace qm::TranslationEngine

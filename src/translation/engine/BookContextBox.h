// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "translation/engine/BookContext.h"

#include <mutex>

namespace qm::TranslationEngine {

// The book memory a job and the chunked translation share. The lock is held
// only to copy, merge or replace, never across a call.
class BookContextBox {
public:
    BookContextBox() = default;
    explicit BookContextBox(BookContext context) : m_context(std::move(context)) {}

    void mergeGlossary(const std::vector<std::pair<QString, QString>>& pairs);
    BookContext snapshot() const;
    void replace(const BookContext& context);

private:
    mutable std::mutex m_lock;
    BookContext m_context;
};

} // namespace qm::TranslationEngine

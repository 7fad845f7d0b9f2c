// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "speech/nemotron/NemotronSessionToken.h"

#include <QHash>

#include <optional>

namespace qm {

// A keyed store with one active key. Activating a new key removes the entry
// of the previously active one, so the store holds at most one value: the
// active one. Main thread only; no locking.
template <typename Value>
class SessionRegistry {
public:
    using Token = NemotronSessionToken;

    // Stores `value` under `token`, makes it active and returns the value it
    // superseded, if any.
    std::optional<Value> activate(Value value, const Token& token)
    {
        std::optional<Value> superseded;
        if (m_activeToken)
            superseded = take(*m_activeToken);
        m_activeToken = token;
        m_values.insert(token, std::move(value));
        return superseded;
    }

    // Removes and returns the token's value; the token stops being active.
    std::optional<Value> remove(const Token& token)
    {
        if (m_activeToken == token)
            m_activeToken.reset();
        return take(token);
    }

    bool isActive(const Token& token) const { return m_activeToken == token && m_values.contains(token); }

    const Value* find(const Token& token) const
    {
        const auto it = m_values.constFind(token);
        return it == m_values.constEnd() ? nullptr : &it.value();
    }

    // Zero means no session lives.
    qsizetype count() const { return m_values.size(); }
    const std::optional<Token>& activeToken() const { return m_activeToken; }

private:
    std::optional<Value> take(const Token& token)
    {
        const auto it = m_values.find(token);
        if (it == m_values.end())
            return std::nullopt;
        std::optional<Value> value(std::move(it.value()));
        m_values.erase(it);
        return value;
    }

    std::optional<Token> m_activeToken;
    QHash<Token, Value> m_values;
};

} // namespace qm

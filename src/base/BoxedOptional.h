// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <utility>

namespace qm {

// An optional value kept on the heap: as small as a pointer while absent,
// for a large field that few records have (a list of a hundred thousand
// records holds one per record). Copies copy the value, and comparison
// compares values, as std::optional does; the rest of std::optional's
// interface that the records use is here under the same names.
template <typename T>
class BoxedOptional {
public:
    BoxedOptional() = default;
    BoxedOptional(std::nullopt_t) {}
    BoxedOptional(T value) : m_value(std::make_unique<T>(std::move(value))) {}
    BoxedOptional(const std::optional<T>& value) : m_value(value ? std::make_unique<T>(*value) : nullptr) {}
    BoxedOptional(const BoxedOptional& other) : m_value(other ? std::make_unique<T>(*other) : nullptr) {}
    BoxedOptional(BoxedOptional&&) noexcept = default;
    BoxedOptional& operator=(const BoxedOptional& other)
    {
        if (this != &other)
            m_value = other ? std::make_unique<T>(*other) : nullptr;
        return *this;
    }
    BoxedOptional& operator=(BoxedOptional&&) noexcept = default;
    BoxedOptional& operator=(std::nullopt_t)
    {
        reset();
        return *this;
    }

    bool has_value() const { return m_value != nullptr; }
    explicit operator bool() const { return has_value(); }
    T& operator*() { return *m_value; }
    const T& operator*() const { return *m_value; }
    T* operator->() { return m_value.get(); }
    const T* operator->() const { return m_value.get(); }
    void reset() { m_value.reset(); }
    template <typename... Arguments>
    T& emplace(Arguments&&... arguments)
    {
        m_value = std::make_unique<T>(std::forward<Arguments>(arguments)...);
        return *m_value;
    }
    // The value as a std::optional, copied.
    std::optional<T> toOptional() const { return m_value ? std::optional<T>(*m_value) : std::nullopt; }

    friend bool operator==(const BoxedOptional& a, const BoxedOptional& b)
    {
        return a.has_value() == b.has_value() && (!a || *a == *b);
    }

private:
    std::unique_ptr<T> m_value;
};

} // namespace qm

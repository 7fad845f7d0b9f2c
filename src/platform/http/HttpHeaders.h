// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

#include <optional>

namespace qm {

// The header fields of a request or a response, in the order they were added.
// Names compare without regard to case, as HTTP requires.
class HttpHeaders {
public:
    using Field = QPair<QByteArray, QByteArray>;

    // Adds a field, keeping any earlier field of the same name.
    void add(const QByteArray& name, const QByteArray& value);
    // Replaces every field of this name by one with `value`.
    void set(const QByteArray& name, const QByteArray& value);
    void remove(const QByteArray& name);
    // Appends a space and `text` to the value of the field added last, in
    // place (a folded continuation line); nothing when there is no field.
    void continueLast(const QByteArray& text);

    // The first field of this name.
    std::optional<QByteArray> value(const QByteArray& name) const;
    bool contains(const QByteArray& name) const { return value(name).has_value(); }

    const QList<Field>& fields() const { return m_fields; }
    bool isEmpty() const { return m_fields.isEmpty(); }
    void clear() { m_fields.clear(); }

private:
    QList<Field> m_fields;
};

} // namespace qm

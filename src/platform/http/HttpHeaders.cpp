// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/http/HttpHeaders.h"

namespace qm {

namespace {

bool sameName(const QByteArray& a, const QByteArray& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

void HttpHeaders::add(const QByteArray& name, const QByteArray& value)
{
    m_fields.append({name, value});
}

void HttpHeaders::set(const QByteArray& name, const QByteArray& value)
{
    remove(name);
    add(name, value);
}

void HttpHeaders::remove(const QByteArray& name)
{
    m_fields.removeIf([&](const Field& field) { return sameName(field.first, name); });
}

void HttpHeaders::continueLast(const QByteArray& text)
{
    if (m_fields.isEmpty())
        return;
    QByteArray& value = m_fields.last().second;
    value += ' ';
    value += text;
}

std::optional<QByteArray> HttpHeaders::value(const QByteArray& name) const
{
    for (const Field& field : m_fields) {
        if (sameName(field.first, name))
            return field.second;
    }
    return std::nullopt;
}

} // namespace qm

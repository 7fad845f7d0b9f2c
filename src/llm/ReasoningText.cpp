// SPDX-License-Identifier: GPL-3.0-or-later
#include "llm/ReasoningText.h"

#include <QStringList>

namespace qm {

namespace {

constexpr QStringView open = u"<think>";
constexpr QStringView close = u"</think>";

// Removes the first complete block from `text`; its inner text, or none.
std::optional<QString> takeBlock(QString& text)
{
    const qsizetype start = text.indexOf(open);
    if (start < 0)
        return std::nullopt;
    const qsizetype end = text.indexOf(close, start + open.size());
    if (end < 0)
        return std::nullopt;
    QString inner = text.mid(start + open.size(), end - start - open.size()).trimmed();
    text.remove(start, end + close.size() - start);
    return inner;
}

} // namespace

std::optional<QString> ReasoningText::extract(const QString& answer)
{
    QString copy = answer;
    QStringList parts;
    while (const std::optional<QString> inner = takeBlock(copy))
        parts << *inner;
    if (parts.isEmpty()) {
        const qsizetype lone = copy.indexOf(close);
        if (lone >= 0)
            parts << copy.left(lone).trimmed();
    }
    const QString joined = parts.join(u"\n\n"_qs);
    if (joined.isEmpty())
        return std::nullopt;
    return joined;
}

QString ReasoningText::remove(const QString& answer)
{
    QString text = answer;
    while (takeBlock(text)) {
    }
    const qsizetype lone = text.indexOf(close);
    if (lone >= 0)
        text.remove(0, lone + close.size());
    return text.trimmed();
}

} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace qm {

// A text indexed by user-perceived characters (extended grapheme clusters), so
// counts and offsets match what a reader sees rather than UTF-16 code units.
class GraphemeText {
public:
    explicit GraphemeText(QString text);

    const QString& text() const { return m_text; }
    qsizetype size() const { return qsizetype(m_boundaries.size()) - 1; }

    // The characters from `from` up to `to` (both clamped to the text).
    QStringView slice(qsizetype from, qsizetype to) const;
    // The last `count` characters, or the whole text when it is shorter.
    QString last(qsizetype count) const;
    // Character offset of the first occurrence of `needle` that starts and ends
    // on character boundaries, searched code unit by code unit with no folding.
    std::optional<qsizetype> find(const QString& needle) const;

private:
    qsizetype unitAt(qsizetype character) const;
    std::optional<qsizetype> characterAt(qsizetype unit) const;

    QString m_text;
    std::vector<qsizetype> m_boundaries;  // code-unit positions, first 0, last m_text.size()
};

} // namespace qm

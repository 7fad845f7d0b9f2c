// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace qm::test {

// Real speech: Debian's pocketsphinx-testdata holds five LibriVox sentences,
// one WAV file each, and their transcripts. Benchmarks use these too, so
// nothing here asserts.
inline QString librivoxFolder()
{
    return QStringLiteral("/usr/share/pocketsphinx/test/data/librivox");
}

// The sentences as (file id, words said), in the transcript file's order;
// none when the transcript file cannot be read. Its lines are
// "<s> words </s> (file id)".
inline std::optional<std::vector<std::pair<QString, QString>>> librivoxSentences()
{
    QFile file(librivoxFolder() + QStringLiteral("/transcription"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    static const QRegularExpression line(QStringLiteral(R"(^<s>(.*)</s>\s*\((\S+)\)\s*$)"));
    std::vector<std::pair<QString, QString>> sentences;
    for (const QString& text : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        const auto match = line.match(text.trimmed());
        if (match.hasMatch())
            sentences.push_back({match.captured(2), match.captured(1)});
    }
    return sentences;
}

// Word-level edit distance: substitutions, insertions and deletions.
inline qsizetype wordEditDistance(const QStringList& reference, const QStringList& hypothesis)
{
    std::vector<qsizetype> row(hypothesis.size() + 1);
    for (qsizetype j = 0; j <= hypothesis.size(); ++j)
        row[j] = j;
    for (qsizetype i = 1; i <= reference.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= hypothesis.size(); ++j) {
            const qsizetype above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (reference[i - 1] == hypothesis[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[hypothesis.size()];
}

} // namespace qm::test

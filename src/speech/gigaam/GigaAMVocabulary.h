// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace qm {

// The token tables of the CTC models.
class GigaAMVocabulary {
public:
    GigaAMVocabulary() = delete;

    // The vocabulary file could not be read; the message is the file
    // system's, naming the file.
    class ReadError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Ids above this are skipped: a line such as "x 99999999999" would
    // otherwise grow the table without bound. CTC vocabularies hold hundreds
    // to a few thousand tokens, and the table is as long as the largest id, so
    // a ten-byte line must not be able to ask for megabytes of it.
    static constexpr qint64 largestID = 65'535;

    // A larger vocabulary file is refused unread; real ones hold a few
    // thousand short lines.
    static constexpr qint64 maximumFileBytes = 16 * 1024 * 1024;

    // The table of the model in `directory`: the built-in multilingual table
    // when `vocabFile` is empty, otherwise the file's table.
    static QStringList loadVocabulary(const QString& directory, const QString& vocabFile);

    // The file's table: one "token id" per line, split at the last space, so
    // a token may hold spaces. Lines without a usable id are skipped; ids no
    // line names are empty strings. Throws ReadError, also for a file larger
    // than `maximumFileBytes`.
    static QStringList readVocabularyFile(const QString& path);

    // The multilingual models' 70 characters: the word-separating space, the
    // apostrophe, a-z, а-я without ё, then ё і ғ қ ң ү ұ һ ә ө. Id 70 is the blank.
    static const QStringList& builtInMultilingual();
};

} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MadeUpVocabulary.h"
#include "library/HistoryItemFile.h"
#include "library/SearchText.h"

#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <random>

namespace qm::bench {

// The libraries the scale benchmark lists and searches: `items` transcripts
// of `words` words in `segments` timed segments, their words either drawn
// from a made-up Zipf vocabulary or cut from English text.
struct Scale {
    const char* name;
    int items;
    int words;
    int segments;
    bool english = false;
};

struct Library {
    // The fixture's words from the most to the least common.
    QStringList vocabulary;
    QStringList texts; // in the order made: the newest last
    bool references = false; // whether each text ends with its referenceWord
    QString phrase; // with references: three common words in a row of the text
};

// English text for the fixture: the file QM_BENCH_ENGLISH_TEXT names, else
// the King James Bible of Debian's bible-kjv packages (public domain), as
// its `bible` program prints it, without the verse references. Empty when
// neither is at hand.
inline QStringList englishWords()
{
    QString text;
    if (const QString named = qEnvironmentVariable("QM_BENCH_ENGLISH_TEXT"); !named.isEmpty()) {
        QFile file(named);
        if (file.open(QIODevice::ReadOnly))
            text = QString::fromUtf8(file.readAll());
    } else {
        QProcess bible;
        bible.setStandardInputFile(QProcess::nullDevice());
        bible.start(QStringLiteral("bible"), {QStringLiteral("-f"), QStringLiteral("gen1:1-rev22:21")});
        if (bible.waitForStarted() && bible.waitForFinished(60'000) && bible.exitCode() == 0)
            text = QString::fromUtf8(bible.readAllStandardOutput())
                       .remove(QRegularExpression(QStringLiteral("^\\S+\\d+:\\d+ "),
                           QRegularExpression::MultilineOption));
    }
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// A word of the text in lower case, without punctuation.
inline QString bareWord(const QString& word)
{
    static const QRegularExpression notLetters(QStringLiteral("[^\\p{L}]"));
    return word.toLower().remove(notLetters);
}

// The distinct words of `words` (bareWord) from the most to the least common.
inline QStringList byFrequency(const QStringList& words)
{
    QHash<QString, int> counts;
    for (const QString& word : words) {
        const QString bare = bareWord(word);
        if (!bare.isEmpty())
            ++counts[bare];
    }
    QStringList distinct = counts.keys();
    std::sort(distinct.begin(), distinct.end(), [&counts](const QString& a, const QString& b) {
        const int ca = counts.value(a);
        const int cb = counts.value(b);
        return ca != cb ? ca > cb : a < b;
    });
    return distinct;
}

// Makes the words of the library's transcripts, one list per segment.
class TranscriptWords {
public:
    TranscriptWords(const Scale& scale, std::mt19937& random, const QStringList& english)
        : m_scale(scale)
        , m_random(random)
        , m_english(english)
    {
        if (scale.english)
            return;
        m_vocabulary = makeVocabulary(random, 30'000);
        std::vector<double> weights(static_cast<std::size_t>(m_vocabulary.size()));
        for (std::size_t rank = 0; rank < weights.size(); ++rank)
            weights[rank] = 1.0 / std::pow(static_cast<double>(rank + 1), 1.07);
        m_zipf = std::discrete_distribution<int>(weights.begin(), weights.end());
    }

    // The generated vocabulary in its Zipf order; the English one is counted.
    QStringList vocabulary() const { return m_vocabulary; }

    // A transcript's words: drawn, or a run of the English text from a
    // random place in it (wrapping round at its end).
    QStringList next()
    {
        QStringList words;
        words.reserve(m_scale.words);
        if (m_scale.english) {
            std::uniform_int_distribution<qsizetype> place(0, m_english.size() - 1);
            qsizetype at = place(m_random);
            for (int w = 0; w < m_scale.words; ++w, at = (at + 1) % m_english.size())
                words.append(m_english[at]);
        } else {
            for (int w = 0; w < m_scale.words; ++w)
                words.append(m_vocabulary[m_zipf(m_random)]);
        }
        return words;
    }

private:
    const Scale& m_scale;
    std::mt19937& m_random;
    const QStringList& m_english;
    QStringList m_vocabulary;
    std::discrete_distribution<int> m_zipf;
};

// The word with digits the English fixture's item `i` ends with.
inline QString referenceWord(int i)
{
    return QStringLiteral("invoice%1").arg(i);
}

// The first three words in a row of the English text that are each among
// its twenty most common words (`vocabulary`), as the text has them, one of
// them more than a stopword (which alone finds nothing): the same phrase
// for every size of library.
inline QString commonPhrase(const QStringList& english, const QStringList& vocabulary)
{
    const QStringList common = vocabulary.mid(0, 20);
    const auto significant = [](const QString& word) {
        return bareWord(word).size() > 2 && !qm::searchStopwords().contains(bareWord(word));
    };
    for (qsizetype w = 0; w + 2 < english.size(); ++w) {
        const QStringList run = english.mid(w, 3);
        if (std::all_of(run.begin(), run.end(), [&](const QString& word) { return common.contains(bareWord(word)); })
            && std::any_of(run.begin(), run.end(), significant))
            return run.join(QLatin1Char(' '));
    }
    return common.mid(0, 3).join(QLatin1Char(' '));
}

// Writes the records with plain writes: the atomic writer's flush of
// thousands of files would make the set-up, not the start, the slow part.
// Each text goes into a plain file of its own as well, for grep. A quarter
// of the items are in 100 folders.
inline Library generateLibrary(const Scale& scale, const QString& directory, const QString& plainDirectory,
    const QStringList& english)
{
    Library library;
    std::mt19937 random(20261219);
    TranscriptWords transcripts(scale, random, english);
    const QDateTime start(QDate(2024, 1, 1), QTime(9, 0), Qt::UTC);
    const int wordsPerSegment = scale.words / scale.segments;
    for (int i = 0; i < scale.items; ++i) {
        HistoryItem item;
        item.id = QUuid::createUuidV5(QUuid(), QString::number(i));
        item.createdAt = start.addSecs(i * 600);
        item.sourceName = QStringLiteral("Recording %1").arg(i);
        item.sourceType = i % 2 ? HistorySource::file : HistorySource::url;
        item.model = QStringLiteral("base");
        item.language = QStringLiteral("en");
        const QStringList words = transcripts.next();
        QStringList parts;
        for (int s = 0; s < scale.segments; ++s) {
            parts.append(words.mid(s * wordsPerSegment, wordsPerSegment).join(QLatin1Char(' ')));
            item.segments.push_back({float(s * 6), float(s * 6 + 6), parts.back(), std::nullopt, std::nullopt});
        }
        // The English text holds no word with digits: each item ends with
        // a reference of its own, as invoices and case numbers are spoken,
        // which makes thousands of words share their first six letters.
        if (scale.english) {
            parts.back() += QLatin1Char(' ') + referenceWord(i);
            item.segments.back().text = parts.back();
        }
        item.text = parts.join(QLatin1Char(' '));
        library.texts.append(item.text);
        if (i % 4 == 0) {
            item.folderName = QStringLiteral("Folder %1").arg(i % 100);
            item.folderID = QUuid::createUuidV5(QUuid(), *item.folderName);
        }
        QFile file(historyfile::filePath(directory, item.id));
        file.open(QIODevice::WriteOnly);
        file.write(historyfile::encode(item, false));
        QFile plain(plainDirectory + QStringLiteral("/%1.txt").arg(i));
        plain.open(QIODevice::WriteOnly);
        plain.write(item.text.toUtf8());
    }
    library.vocabulary = scale.english ? byFrequency(english) : transcripts.vocabulary();
    library.references = scale.english;
    if (scale.english)
        library.phrase = commonPhrase(english, library.vocabulary);
    return library;
}

// The ranked queries: single words from the most common (in every item) to
// the rarest of the vocabulary, a word that occurs nowhere, and pairs of a
// common and a rare word; over English text also a reference word with
// digits and the prefix of every item's, each with a common word on either
// side, and a phrase of three common words. The literal queries: runs of letters from broad
// (a common word, in every item) to narrow (a rare word, a word in no item),
// and a two-word run of a text.
struct Queries {
    QStringList ranked;
    QStringList literal;
    // The ranked queries from this one on are the shapes of a word with
    // digits, a prefix and a phrase (none: the list has none).
    qsizetype firstShape = -1;
};

inline Queries queriesFor(const Library& library)
{
    // The ranking leaves a query of one letter alone; the English text has a few such words.
    QStringList words = library.vocabulary;
    words.removeIf([](const QString& word) { return word.size() < 2; });
    const auto word = [&words](double share) {
        return words[std::min<qsizetype>(words.size() - 1, qsizetype(share * double(words.size())))];
    };
    Queries queries;
    queries.ranked.append(words[0]);
    queries.ranked.append(words[3]);
    for (const double share : {0.001, 0.01, 0.1, 0.4, 1.0})
        queries.ranked.append(word(share));
    queries.ranked.append(QStringLiteral("zyxwvut"));
    queries.ranked.append(words[1] + QLatin1Char(' ') + word(0.67));
    queries.ranked.append(words[100 % words.size()] + QLatin1Char(' ') + word(0.067) + QLatin1Char(' ') + word(0.83));
    if (library.references) {
        // A rare word with digits and a prefix of every item's reference
        // word, each with a common word on either side, and three common
        // words as the text has them in a row.
        const QString rare = referenceWord(int(library.texts.size() / 3));
        const QString prefix = referenceWord(0).chopped(1);
        queries.firstShape = queries.ranked.size();
        queries.ranked.append(words[0] + QLatin1Char(' ') + rare);
        queries.ranked.append(rare + QLatin1Char(' ') + words[1]);
        queries.ranked.append(words[0] + QLatin1Char(' ') + prefix);
        queries.ranked.append(prefix + QLatin1Char(' ') + words[1]);
        queries.ranked.append(library.phrase);
    }
    // Literal runs: a text's first words give a two-word run that occurs.
    queries.literal.append(words[0]);
    queries.literal.append(library.texts.value(library.texts.size() / 3).section(QLatin1Char(' '), 10, 11));
    queries.literal.append(word(0.01));
    queries.literal.append(word(1.0));
    queries.literal.append(QStringLiteral("zyxwvut"));
    return queries;
}

} // namespace qm::bench

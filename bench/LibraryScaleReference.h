// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The scale benchmark's references, run over the same texts in the same run:
// SQLite's FTS5 (its default tokenizer with bm25() for the ranked queries,
// its trigram tokenizer for the literal ones) and grep over one plain file
// per item.
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include "LibraryCutCost.h"
#include "LibraryScaleFixture.h"

#include <sqlite3.h>

#include <vector>

namespace qm::bench {

inline double msSince(const QElapsedTimer& timer)
{
    return timer.nsecsElapsed() / 1e6;
}

inline double mibOfFiles(const QString& file)
{
    qint64 bytes = 0;
    for (const char* suffix : {"", "-wal", "-journal"})
        bytes += QFileInfo(file + QLatin1String(suffix)).size();
    return bytes / (1024.0 * 1024.0);
}

// FTS5 over the same texts in databases of its own: one with its default
// tokenizer for the ranked queries (bm25()), one with its trigram tokenizer
// for the literal ones.
struct Fts5Figures {
    double madeMs = -1;
    double madeCpuMs = -1; // of the one thread that makes it
    double sizeMiB = -1;
    double firstMs = -1;
    std::vector<double> rankedMs;
    double trigramMadeMs = -1;
    double trigramSizeMiB = -1;
    std::vector<double> literalMs;
    std::vector<int> literalFound;
    double metadataMs = -1; // reading every row's id, date, title and a 200-character preview
};

// The time it took to make, and the CPU time of the thread that made it.
struct Fts5Made {
    double ms = -1;
    double cpuMs = -1;
};

inline Fts5Made makeFts5(const QString& file, const QStringList& texts, const char* schema)
{
    sqlite3* db = nullptr;
    QElapsedTimer made;
    made.start();
    const double cpuStart = threadCpuMs();
    if (sqlite3_open(QFile::encodeName(file).constData(), &db) != SQLITE_OK)
        return {};
    sqlite3_exec(db, schema, nullptr, nullptr, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO texts(title, created, body) VALUES(?1, ?2, ?3)", -1, &insert, nullptr);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QByteArray title = QStringLiteral("Recording %1").arg(i).toUtf8();
        const QByteArray bytes = texts[i].toUtf8();
        sqlite3_bind_text(insert, 1, title.constData(), int(title.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 2, i * 600);
        sqlite3_bind_text(insert, 3, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return {msSince(made), threadCpuMs() - cpuStart};
}

// Runs `sql` with `match` bound and counts the rows.
inline int countRows(sqlite3* db, const char* sql, const QByteArray& match)
{
    sqlite3_stmt* rows = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &rows, nullptr);
    if (!match.isNull())
        sqlite3_bind_text(rows, 1, match.constData(), int(match.size()), SQLITE_TRANSIENT);
    int found = 0;
    while (sqlite3_step(rows) == SQLITE_ROW)
        ++found;
    sqlite3_finalize(rows);
    return found;
}

inline QByteArray orOfWords(const QString& query)
{
    const QStringList words = query.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return (QLatin1Char('"') + words.join(QStringLiteral("\" OR \"")) + QLatin1Char('"')).toUtf8();
}

inline Fts5Figures measureFts5(const QString& home, const QStringList& texts, const QString& firstQuery, const Queries& queries)
{
    Fts5Figures figures;
    const QString file = home + QStringLiteral("/fts5.sqlite");
    const Fts5Made made = makeFts5(file, texts, "CREATE VIRTUAL TABLE texts USING fts5(title, created UNINDEXED, body)");
    figures.madeMs = made.ms;
    figures.madeCpuMs = made.cpuMs;
    figures.sizeMiB = mibOfFiles(file);
    const char* ranked = "SELECT rowid FROM texts WHERE texts MATCH ?1 ORDER BY bm25(texts) LIMIT 8";
    sqlite3* db = nullptr;
    QElapsedTimer first;
    first.start();
    sqlite3_open(QFile::encodeName(file).constData(), &db);
    countRows(db, ranked, orOfWords(firstQuery));
    figures.firstMs = msSince(first);
    for (const QString& query : queries.ranked) {
        QElapsedTimer warm;
        warm.start();
        countRows(db, ranked, orOfWords(query));
        figures.rankedMs.push_back(msSince(warm));
    }
    QElapsedTimer metadata;
    metadata.start();
    countRows(db, "SELECT rowid, created, title, substr(body, 1, 200) FROM texts ORDER BY created DESC", {});
    figures.metadataMs = msSince(metadata);
    sqlite3_close(db);

    const QString trigramFile = home + QStringLiteral("/fts5-trigram.sqlite");
    figures.trigramMadeMs = makeFts5(trigramFile, texts,
        "CREATE VIRTUAL TABLE texts USING fts5(title, created UNINDEXED, body, tokenize='trigram')").ms;
    figures.trigramSizeMiB = mibOfFiles(trigramFile);
    sqlite3_open(QFile::encodeName(trigramFile).constData(), &db);
    countRows(db, "SELECT rowid FROM texts WHERE body MATCH ?1", QByteArrayLiteral("\"warm\""));
    for (const QString& query : queries.literal) {
        QElapsedTimer literal;
        literal.start();
        const int found = countRows(db, "SELECT rowid FROM texts WHERE body MATCH ?1",
            (QLatin1Char('"') + query + QLatin1Char('"')).toUtf8());
        figures.literalMs.push_back(msSince(literal));
        figures.literalFound.push_back(found);
    }
    sqlite3_close(db);
    return figures;
}

// grep -l over the plain texts, one file per item, ignoring case as the
// literal matching does.
inline std::pair<double, int> measureGrep(const QString& plainDirectory, const QString& query)
{
    QElapsedTimer timer;
    timer.start();
    QProcess grep;
    grep.start(QStringLiteral("grep"), {QStringLiteral("-r"), QStringLiteral("-l"), QStringLiteral("-i"),
                                           QStringLiteral("-F"), QStringLiteral("--"), query, plainDirectory});
    grep.waitForFinished(-1);
    const int found = int(grep.readAllStandardOutput().count('\n'));
    return {msSince(timer), found};
}

} // namespace qm::bench

// SPDX-License-Identifier: GPL-3.0-or-later
#include "library/internal/IndexSchema.h"

#include "library/internal/SqlStatement.h"

namespace qm::library {

namespace {

// Raised whenever the layout of the tables, of the item blob or of the
// folded texts and their runs changes: a database of another version is made
// again, never read (runs folded otherwise would pass over texts that hold a
// query).
// 6: the postings are kept per token and segment, not per token and document.
// 7: the whole items lie apart from the records, which the start reads newest first.
// 8: the literal matching's candidates come from a table of folded runs per
// segment instead of a bit set per document; a document's token numbers lie
// apart from it, and its item id is 16 bytes.
// 9: the folded texts are kept as what differs from the items' texts, which
// the items keep in UTF-8, and a document's key is its item's; pages of 16 KiB.
// 10: the postings' and the runs' rows are keyed by one integer of their
// segment and token or run (SegmentRowKeys), without an index beside them;
// the postings' counts, a document's token numbers, the passages' ids and
// the item blob's segments take fewer bytes, and a folded text that differs
// from its text only in the capitals A to Z is kept as a mark; pages of 64 KiB;
// a record's path is kept once, its item under its key.
constexpr int schemaVersion = 10;

} // namespace

bool IndexSchema::isCurrent(sqlite3* db)
{
    const SqlStatement version(db, "PRAGMA user_version");
    if (version.step() != SQLITE_ROW || version.integer(0) != schemaVersion)
        return false;
    for (const char* probe : {"SELECT key, path, size, modified, changed, inode, device, created, body, outline FROM records LIMIT 1",
             "SELECT key, folding, item FROM items LIMIT 1",
             "SELECT key, item, title, passages, segment FROM documents LIMIT 1",
             "SELECT document, terms FROM document_terms LIMIT 1",
             "SELECT id, text FROM terms LIMIT 1",
             "SELECT key, postings FROM postings LIMIT 1",
             "SELECT key, documents FROM runs LIMIT 1"}) {
        const SqlStatement rows(db, probe);
        const int step = rows.step();
        if (step != SQLITE_ROW && step != SQLITE_DONE)
            return false;
    }
    return true;
}

bool IndexSchema::create(sqlite3* db)
{
    // Before the first table: SQLite keeps a row smaller than a page whole
    // on one page, so a page holds whole rows and what is left is empty.
    // Items' rows are from one to tens of KiB: pages of 16 KiB held one
    // item of 2,000 words, a quarter empty, and those of 8 KiB left a
    // quarter of short items' pages empty; the largest pages leave a few
    // percent empty of either. A row larger than a page fills pages of
    // its own beyond the first.
    return SqlStatement::execute(db, "PRAGMA page_size=65536") && SqlStatement::execute(db,
        "BEGIN;"
        // Each record file under a key of its own, which its whole item and
        // its document share: the file's path, the longest of its values, is
        // kept here alone.
        "CREATE TABLE records(key INTEGER PRIMARY KEY, path TEXT UNIQUE NOT NULL, size INTEGER NOT NULL,"
        " modified INTEGER NOT NULL,"
        " changed INTEGER NOT NULL, inode INTEGER NOT NULL, device INTEGER NOT NULL,"
        // The item's creation time (ms since the epoch), by which a start
        // reads the newest first, and the bytes of its text and segments.
        " created INTEGER NOT NULL, body INTEGER NOT NULL,"
        // The item without its text and segments, which is all a large
        // library's start reads.
        " outline BLOB NOT NULL);"
        // Newest first, and the sum of the bodies without reading the outlines.
        "CREATE INDEX records_by_created ON records(created, body);"
        // The whole items, apart, under their records' keys: reading the
        // outlines never walks their pages. Beside each, its text folded for
        // the literal matching, kept as what differs from the text at the
        // start of the item (foldingOf; NULL: nothing), so that the text is
        // kept once.
        "CREATE TABLE items(key INTEGER PRIMARY KEY, folding BLOB, item BLOB NOT NULL);"
        // What the search needs of each record, under its item's key: its
        // passages (the item's id as its 16 bytes), and per token the title
        // count and the passages that hold it. The first query reads every
        // document, so their rows hold no more than it reads.
        "CREATE TABLE documents(key INTEGER PRIMARY KEY, item BLOB NOT NULL,"
        " title TEXT NOT NULL, passages BLOB NOT NULL, segment INTEGER NOT NULL);"
        "CREATE INDEX documents_by_segment ON documents(segment);"
        // A document's token numbers, so that it can be forgotten without
        // reading every posting.
        "CREATE TABLE document_terms(document INTEGER PRIMARY KEY, terms BLOB NOT NULL);"
        "CREATE TABLE terms(id INTEGER PRIMARY KEY, text TEXT UNIQUE NOT NULL);"
        // The postings of the documents one batch wrote (a segment), one
        // row per token (SegmentPostings) under the key of the segment and
        // the token (SegmentRowKeys): a batch appends its rows at the end of
        // the table, and a token's postings are a row per segment that
        // holds it, found by a seek per segment.
        "CREATE TABLE postings(key INTEGER PRIMARY KEY, postings BLOB NOT NULL);"
        // For each run of the folded texts (foldedRuns: every run of three
        // bytes, and those of five within a word), the documents of a
        // segment that hold it (RunDocuments), under the key of the segment
        // and the run: the list's literal matching compares only the texts
        // that hold every run of its query. Written and dropped by segment
        // as the postings are.
        "CREATE TABLE runs(key INTEGER PRIMARY KEY, documents BLOB NOT NULL);"
        "PRAGMA user_version=10;"
        "COMMIT;");
}

} // namespace qm::library

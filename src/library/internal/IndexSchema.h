// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

struct sqlite3;

namespace qm::library {

// The tables of the library index and their version: a database of another
// version, or one whose tables cannot be read, is made again, never read.
class IndexSchema {
public:
    // Whether the open database holds this version's tables.
    static bool isCurrent(sqlite3* db);
    // Makes the tables in an empty database.
    static bool create(sqlite3* db);
};

} // namespace qm::library

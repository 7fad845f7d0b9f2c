// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm {

// Local media made readable for the speech engines: the file to read, the
// file the caller gave, and the temporary file the preparation made (the same
// as `url`), which `cleanup` deletes. No temporary file when the input is used in place.
struct PreparedMediaInput {
    QString url;
    QString originalURL;
    std::optional<QString> temporaryURL;

    // Deletes the temporary file, if any; a failure to delete is ignored.
    void cleanup() const;
};

} // namespace qm

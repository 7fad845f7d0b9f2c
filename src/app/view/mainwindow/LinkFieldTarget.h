// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

namespace qm {

// Where the text of the link field leads. Only a web link with a host goes to
// the network; a file URL or an absolute path is a local file; anything else
// (a bare word, another scheme, a link without a host) is no link at all.
struct LinkFieldTarget {
    enum class Kind { none, localFile, webLink };

    Kind kind = Kind::none;
    QUrl url;

    // Sorts already trimmed text.
    static LinkFieldTarget of(const QString& trimmedText);
};

} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace qm {

// The cloud disk's answer to a download-link request for a file of a public
// folder: "href" (required text), "method" and "templated" (optional text and
// Boolean). Whether the link may be used is the requester's decision.
struct CloudDiskLink {
    QString href;
    std::optional<QString> method;
    std::optional<bool> templated;

    // Throws json::JsonError for a body that is not a JSON object, lacks
    // "href", or holds a present value of the wrong type.
    static CloudDiskLink decode(const QByteArray& body);
};

} // namespace qm

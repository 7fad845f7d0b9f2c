// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace qm {

// Finds the application's own stored copy of a chat attachment (the saved
// original of its research source, through the research store's verified
// `savedOriginalURL`), and answers on the main thread: the local path, or
// none. Called on the main thread; an empty function knows no copies.
using CitationStoredCopyLookup =
    std::function<void(const QUuid& attachmentID, std::function<void(std::optional<QString>)> done)>;

} // namespace qm

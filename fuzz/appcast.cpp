// SPDX-License-Identifier: GPL-3.0-or-later
// The update feed as the updater reads an answer: refused above the updater's
// size cap, parsed, and asked for the newest update over a running version.

#include "app/updates/AppcastFeed.h"
#include "app/updates/AppcastUpdater.h"

#include <QByteArray>

#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (qint64(size) > qm::AppcastUpdater::maximumFeedBytes)
        return 0;
    const QByteArray xml(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        qm::AppcastFeed::parse(xml).newestUpdate(QStringLiteral("1.2.0"));
    } catch (const std::exception&) {
        // A feed that is not well-formed RSS is refused, not a fault.
    }
    return 0;
}

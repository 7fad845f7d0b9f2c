// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/CancellationError.h"
#include "documents/AssistantAttachmentImporter.h"
#include "documents/DocumentExtractorError.h"

#include <QString>

#include <functional>

namespace qm::test {

// The message an import fails with (the reason of an unsupported format),
// "cancelled" for a stop, "no failure" when it succeeds.
inline QString importFailureOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const DocumentExtractor::Error& error) {
        return error.kind() == DocumentExtractor::Error::Kind::unsupportedWithReason ? error.reason() : error.detail();
    } catch (const AssistantAttachmentImporter::ImportError& error) {
        return QString::fromUtf8(error.what());
    } catch (const CancellationError&) {
        return QStringLiteral("cancelled");
    }
    return QStringLiteral("no failure");
}

} // namespace qm::test

// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/sources/NullChannelBatchController.h"

#include "core/QuillmarshLog.h"

namespace qm {

bool NullChannelBatchController::start(const MediaDownloader::ChannelMetadata&, std::function<void()> finished)
{
    noteUse();
    if (finished)
        finished();
    return false;
}

void NullChannelBatchController::noteUse()
{
    std::call_once(m_logged, [] { QuillmarshLog::app.info(QStringLiteral("Not part of this build: Channel batches.")); });
}

} // namespace qm

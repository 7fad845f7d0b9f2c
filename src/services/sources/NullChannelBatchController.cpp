// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/sources/NullChannelBatchController.h"

#include "core/QuillmarshLog.h"

namespace qm {

void NullChannelBatchController::start(const MediaDownloader::ChannelMetadata&, std::function<void()> finished)
{
    noteUse();
    if (finished)
        finished();
}

void NullChannelBatchController::noteUse()
{
    std::call_once(m_logged, [] { QuillmarshLog::app.info(QStringLiteral("Not part of this build: Channel batches.")); });
}

} // namespace qm

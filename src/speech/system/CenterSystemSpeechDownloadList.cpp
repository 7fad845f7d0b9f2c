// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/system/CenterSystemSpeechDownloadList.h"

#include "base/MainThread.h"
#include "models/ModelDownloadCenter.h"

namespace qm {

// Forwards list changes from the calling thread to the download center by posting each one to the
// main thread. The posted work holds the center's address and copies of the values, not this
// object, so the center must outlive what is still queued.
CenterSystemSpeechDownloadList::CenterSystemSpeechDownloadList(ModelDownloadCenter& center) : m_center(center) {}

void CenterSystemSpeechDownloadList::replace(Item item)
{
    postToMainThread([center = &m_center, item = std::move(item)] {
        // Clearing the id first leaves one row when a download is started again.
        center->removeAll(item.id);
        center->append({item.id, item.displayName, item.fraction, item.note, item.destination, item.cancel});
    });
}

void CenterSystemSpeechDownloadList::update(const QString& id, std::optional<double> fraction, const QString& note)
{
    postToMainThread([center = &m_center, id, fraction, note] { center->update(id, fraction, note); });
}

void CenterSystemSpeechDownloadList::remove(const QString& id)
{
    postToMainThread([center = &m_center, id] { center->removeAll(id); });
}

} // namespace qm

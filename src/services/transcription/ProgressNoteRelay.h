// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "base/MainThread.h"

#include <QString>

#include <memory>

namespace qm {

// Late progress notes of engines, downloads and the preparer reach the status
// line only while what shows it (the transcription service or its status)
// still exists: a run may outlive the object that started it.

// Shows `note` now, when the holder still exists; true when it was already
// gone. Any thread.
template <typename Holder>
bool postProgressNote(const std::weak_ptr<Holder>& holder, const QString& note)
{
    const std::shared_ptr<Holder> alive = holder.lock();
    if (!alive)
        return true;
    alive->setProgressNote(note);
    return false;
}

// Shows `note` on the main thread, when the holder still exists by then.
template <typename Holder>
void postProgressNoteOnMainThread(std::weak_ptr<Holder> holder, QString note)
{
    postToMainThread([holder = std::move(holder), note = std::move(note)] { postProgressNote(holder, note); });
}

} // namespace qm

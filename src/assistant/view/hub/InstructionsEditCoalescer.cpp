// SPDX-License-Identifier: GPL-3.0-or-later
#include "InstructionsEditCoalescer.h"

#include "TimerDelayedCall.h"

namespace qm {

// Holds the unsaved text of one chat at a time: edit() replaces it and restarts the delay, and
// flush() hands it to m_write, whether the timer, an edit of another chat or a caller sets it off.
InstructionsEditCoalescer::InstructionsEditCoalescer(Write write, std::unique_ptr<DelayedCall> delay)
    : m_write(std::move(write)), m_delay(delay ? std::move(delay) : std::make_unique<TimerDelayedCall>())
{
}

void InstructionsEditCoalescer::edit(const QUuid& conversationID, const QString& text)
{
    if (m_conversationID && *m_conversationID != conversationID)
        flush();
    m_conversationID = conversationID;
    m_text = text;
    m_delay->start(quietPeriod, [this] { flush(); });
}

void InstructionsEditCoalescer::flush()
{
    m_delay->cancel();
    if (!m_conversationID)
        return;
    // Both fields are emptied before m_write runs, so an edit() made from inside the write starts
    // a new wait and is not wiped afterwards.
    const QUuid id = *std::exchange(m_conversationID, std::nullopt);
    m_write(id, std::exchange(m_text, QString()));
}

std::optional<QString> InstructionsEditCoalescer::pendingText(const QUuid& conversationID) const
{
    if (m_conversationID == conversationID)
        return m_text;
    return std::nullopt;
}

} // namespace qm

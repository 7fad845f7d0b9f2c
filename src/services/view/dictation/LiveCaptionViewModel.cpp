// SPDX-License-Identifier: GPL-3.0-or-later
#include "LiveCaptionViewModel.h"

#include "core/roles/LiveCaptionsControl.h"

namespace qm {

LiveCaptionViewModel::LiveCaptionViewModel(LiveCaptionsControl* captions, QObject* parent)
    : QObject(parent), m_captions(captions)
{
    if (captions)
        connect(captions, &LiveCaptionsControl::changed, this, &LiveCaptionViewModel::changed);
}

QString LiveCaptionViewModel::caption() const
{
    return m_captions ? m_captions->currentCaption() : QString();
}

void LiveCaptionViewModel::stop()
{
    if (m_captions)
        m_captions->stopCaptions();
}

void LiveCaptionViewModel::startMove()
{
    if (moveWindow)
        moveWindow();
}

} // namespace qm

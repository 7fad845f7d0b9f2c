// SPDX-License-Identifier: GPL-3.0-or-later
#include "LiveCaptionViewModel.h"

#include "core/roles/LiveCaptionsControl.h"
#include "ui/InterfaceLanguage.h"

namespace qm {

LiveCaptionViewModel::LiveCaptionViewModel(LiveCaptionsControl* captions, QObject* parent)
    : QObject(parent), m_captions(captions)
{
    if (captions)
        connect(captions, &LiveCaptionsControl::changed, this, &LiveCaptionViewModel::changed);
    // A notice or failure the controller shows is read again in the new language.
    InterfaceLanguage::followChanges(this, &LiveCaptionViewModel::changed);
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

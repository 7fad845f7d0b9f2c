// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecordingPillModel.h"

#include "MainWindowModel.h"
#include "base/MainThread.h"
#include "core/Localization.h"
#include "core/roles/DictationControl.h"
#include "ui/InterfaceLanguage.h"

namespace qm {

namespace {

// Presents the dictation controller as a pill and holds no state of its own: the getters ask the
// controller anew, and its `changed` signal is passed on as the pill's. A missing controller
// counts as idle, which hides the pill and gives level 0.
DictationControl::State stateOf(const std::shared_ptr<DictationControl>& dictation)
{
    return dictation ? dictation->state() : DictationControl::State::idle;
}

} // namespace

RecordingPillModel::RecordingPillModel(MainWindowModel* window) : QObject(window), m_window(*window)
{
    if (const auto& dictation = m_window.environment().dictation)
        connect(dictation.get(), &DictationControl::changed, this, &RecordingPillModel::changed);
    InterfaceLanguage::followChanges(this, &RecordingPillModel::changed);
}

bool RecordingPillModel::shown() const
{
    return DictationControl::isWorking(stateOf(m_window.environment().dictation));
}

bool RecordingPillModel::recording() const
{
    return stateOf(m_window.environment().dictation) == DictationControl::State::listening;
}

double RecordingPillModel::level() const
{
    const auto& dictation = m_window.environment().dictation;
    return dictation ? double(dictation->level()) : 0.0;
}

QString RecordingPillModel::text() const
{
    // There are only two wordings, so any state other than listening reads as transcribing; that
    // includes idle, when shown() is false.
    return localized(recording() ? QStringLiteral("Recording…") : QStringLiteral("Transcribing…"));
}

QString RecordingPillModel::tooltip() const
{
    return localized(recording() ? QStringLiteral("Stop and transcribe") : QStringLiteral("Transcribing…"));
}

QString RecordingPillModel::accessibleName() const
{
    return localized(recording() ? QStringLiteral("Recording") : QStringLiteral("Transcribing"));
}

QString RecordingPillModel::accessibleHint() const
{
    return recording() ? localized(QStringLiteral("Stop recording and transcribe")) : QString();
}

void RecordingPillModel::stopAndTranscribe()
{
    // toggle() takes no direction, so a press that arrives outside a recording is dropped here.
    if (!recording())
        return;
    // The weak pointer keeps the queued call from prolonging the controller's life: if it is gone
    // when the event loop gets here, nothing happens. The pill itself is not captured and may be
    // gone too.
    postToMainThread([weak = std::weak_ptr(m_window.environment().dictation)] {
        if (const auto dictation = weak.lock())
            dictation->toggle();
    });
}

} // namespace qm

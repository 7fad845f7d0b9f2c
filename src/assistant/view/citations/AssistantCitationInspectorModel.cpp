// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantCitationInspectorModel.h"

#include "AssistantCitationDisplay.h"
#include "base/CancellationError.h"
#include "base/MainThread.h"
#include "core/Localization.h"
#include "ui/InterfaceLanguage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace qm {
namespace {

using State = AssistantCitationSourceState;

} // namespace

// The model holds one optional presentation and derives its texts from it on each read, so a
// single presentationChanged covers a new citation, a new open action and a change of the
// interface language. Copying sets a flag at once and leaves its reset to a job on the model's own
// thread pool. That job sleeps on the clock and then posts back to the main thread, where the
// opening number decides whether the reset still applies.
AssistantCitationInspectorModel::AssistantCitationInspectorModel(Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock)
{
    InterfaceLanguage::followChanges(this, &AssistantCitationInspectorModel::presentationChanged);
}

AssistantCitationInspectorModel::~AssistantCitationInspectorModel()
{
    // The pending resets end at once and touch nothing of this model.
    m_stop.request_stop();
    // The jobs hold the clock by bare pointer, so they have to be over before the model's owner
    // may let the clock go. Without the stop request this wait could last the full copied
    // duration.
    m_resets.waitForDone();
}

void AssistantCitationInspectorModel::show(const std::optional<AssistantCitationPresentation>& presentation)
{
    // Showing nothing is never the same opening, so closing the inspector also clears the copied
    // flag.
    const bool sameOpening = presentation && m_presentation && presentation->id() == m_presentation->id();
    m_presentation = presentation;
    if (!sameOpening) {
        // The new number disarms resets still sleeping: after a copy in opening 3, showing another
        // citation makes it 4, and the reset that carries 3 changes nothing.
        ++m_opening;
        setCopied(false);
    }
    emit presentationChanged();
}

void AssistantCitationInspectorModel::setOpenAction(std::function<void(const AssistantRAGCitation&)> action)
{
    m_openAction = std::move(action);
    // canOpen depends on the action and is notified through this signal.
    emit presentationChanged();
}

QString AssistantCitationInspectorModel::sourceName() const
{
    return m_presentation ? m_presentation->sourceName : QString();
}

QString AssistantCitationInspectorModel::pageText() const
{
    const auto page = m_presentation ? citationPage(m_presentation->citation.location) : std::nullopt;
    return page ? QString::number(*page) : QString();
}

QString AssistantCitationInspectorModel::timeText() const
{
    return m_presentation ? citationTimeRange(m_presentation->citation.location).value_or(QString()) : QString();
}

QString AssistantCitationInspectorModel::excerpt() const
{
    return m_presentation ? m_presentation->excerpt : QString();
}

QString AssistantCitationInspectorModel::noticeSymbol() const
{
    // With nothing shown the state counts as available, which gives an empty symbol, as in the
    // title and the detail.
    switch (m_presentation ? m_presentation->state : State::available) {
    case State::available:
        break;
    case State::savedExcerpt:
        return u"bookmark.fill"_qs;
    case State::changed:
        return u"exclamationmark.triangle.fill"_qs;
    case State::unavailable:
        return u"doc.badge.ellipsis"_qs;
    }
    return {};
}

QString AssistantCitationInspectorModel::noticeTitle() const
{
    switch (m_presentation ? m_presentation->state : State::available) {
    case State::available:
        break;
    case State::savedExcerpt:
        return localized(u"Saved with this answer"_qs);
    case State::changed:
        return localized(u"Source changed since this answer"_qs);
    case State::unavailable:
        return localized(u"Source no longer available"_qs);
    }
    return {};
}

QString AssistantCitationInspectorModel::noticeDetail() const
{
    switch (m_presentation ? m_presentation->state : State::available) {
    case State::available:
        break;
    case State::savedExcerpt:
        return localized(u"The original source may have changed or been removed. This saved excerpt remains with the "
                         "answer."_qs);
    case State::changed:
        return localized(u"The saved excerpt is still available, but Quillmarsh will not open old coordinates in "
                         "changed content."_qs);
    case State::unavailable:
        return localized(u"The saved excerpt remains with this answer and can still be copied."_qs);
    }
    return {};
}

bool AssistantCitationInspectorModel::canOpen() const
{
    return m_presentation && m_presentation->canOpen && m_openAction;
}

void AssistantCitationInspectorModel::copyExcerpt()
{
    if (!m_presentation || m_presentation->excerpt.isEmpty())
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(m_presentation->excerpt);
    }
    setCopied(true);
    // Each copy starts its own reset; the first one to end turns the label back.
    QPointer<AssistantCitationInspectorModel> self(this);
    // The job takes the opening, the stop token and the clock by value because it runs on a pool
    // thread, where the model's members must not be read. The guarded pointer is followed only in
    // the call posted to the main thread.
    m_resets.start([self, opening = m_opening, token = m_stop.get_token(), clock = &m_clock] {
        try {
            // A stop request ends the sleep with an exception, which is caught here so that it
            // does not leave the pool's thread.
            cancellableSleep(copiedDuration, token, *clock);
        } catch (const CancellationError&) {
        }
        postToMainThread([self, opening] {
            if (self && self->m_opening == opening)
                self->setCopied(false);
        });
    });
}

void AssistantCitationInspectorModel::openSource()
{
    // The check is repeated here because the call can come from QML at any time, and calling an
    // empty function would throw.
    if (canOpen())
        m_openAction(m_presentation->citation);
}

void AssistantCitationInspectorModel::setCopied(bool copied)
{
    if (m_copied == copied)
        return;
    m_copied = copied;
    emit copiedChanged();
}

} // namespace qm

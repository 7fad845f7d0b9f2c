// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/output/FrontAppPaster.h"

#include "core/QuillmarshLog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

namespace qm {

// Pastes text into the front application by way of the clipboard: the old content is saved, the
// text is set, and two scheduled jobs post the paste keystroke and later bring the old content
// back. Overlapping pastes share one saved copy and a counter, so only the last restore job acts.
FrontAppPaster::FrontAppPaster() : FrontAppPaster(Dependencies{}) {}

FrontAppPaster::FrontAppPaster(Dependencies dependencies)
    : m_clipboard(dependencies.clipboard ? dependencies.clipboard : QGuiApplication::clipboard())
    , m_poster(std::move(dependencies.poster))
    , m_schedule(std::move(dependencies.schedule))
{
    if (!m_poster)
        m_poster = KeyPoster::forPlatform(QGuiApplication::platformName());
    if (!m_schedule) {
        // The timers are tied to m_timerContext, a member, so jobs still waiting are dropped when
        // the paster is destroyed and never run on a dead object.
        m_schedule = [context = &m_timerContext](Delay delay, std::function<void()> job) {
            QTimer::singleShot(delay, context, std::move(job));
        };
    }
}

FrontAppPaster::~FrontAppPaster() = default;

PasteResult FrontAppPaster::pasteIntoFrontApp(const QString& text)
{
    if (text.isEmpty())
        return PasteResult::nothing;
    if (!m_poster->canPost()) {
        // Nothing would paste it, so nothing may take it off the clipboard again.
        m_clipboard->setText(text);
        return PasteResult::notSupported;
    }
    // Only the first of overlapping pastes saves; a second would otherwise save the first one's
    // text as if the user had copied it.
    if (m_pendingPasteCount == 0)
        m_saved = copyClipboard();
    ++m_pendingPasteCount;
    m_lastPastedText = text;
    m_clipboard->setText(text);
    m_schedule(keystrokeDelay, [this] { postKeystroke(); });
    m_schedule(restoreDelay, [this] { restoreClipboard(); });
    return PasteResult::pasting;
}

FrontAppPaster::ClipboardCopy FrontAppPaster::copyClipboard() const
{
    ClipboardCopy copy;
    const QMimeData* data = m_clipboard->mimeData();
    if (!data)
        return copy;
    for (const QString& format : data->formats()) {
        // The bytes are copied out because the clipboard owns its data and discards it once new
        // text is set.
        QByteArray bytes = data->data(format);
        if (!bytes.isEmpty())
            copy.emplace_back(format, std::move(bytes));
    }
    return copy;
}

void FrontAppPaster::postKeystroke()
{
    if (!m_poster->postPasteChord())
        QuillmarshLog::dictation.error(QStringLiteral("The paste keystroke could not be posted."));
}

void FrontAppPaster::restoreClipboard()
{
    // With two pastes pending, the first job brings the count from 2 to 1 and leaves; the second
    // reaches 0 and restores.
    if (--m_pendingPasteCount != 0)
        return;
    const ClipboardCopy saved = m_saved.value_or(ClipboardCopy{});
    // Cleared before the early returns below, so the next paste starts with a fresh copy.
    m_saved.reset();
    // An empty clipboard before the paste: the pasted text stays.
    if (saved.empty())
        return;
    // Something copied meanwhile is the user's and stays.
    if (m_clipboard->text() != m_lastPastedText)
        return;
    auto* data = new QMimeData;
    for (const auto& [format, bytes] : saved)
        data->setData(format, bytes);
    // The clipboard takes ownership of `data`.
    m_clipboard->setMimeData(data);
}

} // namespace qm

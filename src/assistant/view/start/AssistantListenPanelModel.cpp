// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantListenPanelModel.h"

#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "core/roles/ListeningControl.h"
#include "core/settings/SettingsKeys.h"
#include "core/types/HotkeyKeyChoice.h"
#include "platform/UserDefaults.h"
#include "ui/InterfaceLanguage.h"
#include "ui/SettingsWatch.h"

#include <QClipboard>
#include <QGuiApplication>

namespace qm {

// Presents listen mode to QML by computing each text anew from the controller and the settings
// whenever a property is read. Controller changes, edits of the Ask chord and language switches
// therefore only need to emit a signal, and the view reads again. Without a controller the model
// reads as not listening with an empty transcript, and the actions do nothing. The unfolded state
// is the one value stored here, and it has its own signal.
AssistantListenPanelModel::AssistantListenPanelModel(std::shared_ptr<ListeningControl> listening,
                                                     UserDefaults& defaults, QObject* parent)
    : QObject(parent)
    , m_listening(std::move(listening))
    , m_defaults(defaults)
{
    if (m_listening)
        connect(m_listening.get(), &ListeningControl::changed, this, &AssistantListenPanelModel::changed);
    // The constructor's parameter hides the accessor of the same name, hence the explicit this.
    // The chord appears in the tooltip and the hint, so a change to its key or its modifiers must
    // refresh both.
    connect(new SettingsWatch(this->defaults(),
                              {SettingsKeys::askHotkeyKey.name(), SettingsKeys::askHotkeyMods.name()}, this),
            &SettingsWatch::changed, this, &AssistantListenPanelModel::changed);
    // Both signals are needed: the folded or unfolded state's text is translated too, but it is
    // announced through expandedChanged rather than changed.
    InterfaceLanguage::followChanges(this, [this] {
        emit changed();
        emit expandedChanged();
    });
}

AssistantListenPanelModel::~AssistantListenPanelModel() = default;

UserDefaults& AssistantListenPanelModel::defaults() const
{
    return m_defaults;
}

bool AssistantListenPanelModel::isListening() const
{
    return m_listening && m_listening->isListening();
}

QString AssistantListenPanelModel::transcript() const
{
    return m_listening ? m_listening->transcriptText() : QString();
}

bool AssistantListenPanelModel::hasTranscript() const
{
    // The controller keeps only chunks with text, so an empty transcript means no chunks.
    return !transcript().isEmpty();
}

void AssistantListenPanelModel::setExpanded(bool expanded)
{
    // Setting the same value stays silent, so a two-way binding in QML cannot keep triggering
    // itself.
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    emit expandedChanged();
}

QString AssistantListenPanelModel::askChordText() const
{
    return chordDisplayName(SettingsKeys::askHotkeyKey.read(defaults()), SettingsKeys::askHotkeyMods.read(defaults()));
}

QString AssistantListenPanelModel::buttonText() const
{
    return localized(isListening() ? QStringLiteral("Listening") : QStringLiteral("Listen"));
}

QString AssistantListenPanelModel::buttonSymbol() const
{
    return isListening() ? QStringLiteral("ear.fill") : QStringLiteral("ear");
}

QString AssistantListenPanelModel::buttonToolTip() const
{
    if (isListening())
        return localized(QStringLiteral("The assistant hears this computer — ask about what is playing. Click to stop."));
    return formatPlaceholders(localized(QStringLiteral("Let the assistant hear this computer (system audio / mic). Ask "
                                                       "anything about what is playing — here or with %@ over any window.")),
                              {askChordText()});
}

QString AssistantListenPanelModel::panelTitle() const
{
    return localized(isListening() ? QStringLiteral("LIVE TRANSCRIPT") : QStringLiteral("Session transcript"));
}

QString AssistantListenPanelModel::sourceLabel() const
{
    return m_listening ? m_listening->sourceLabel() : QString();
}

QString AssistantListenPanelModel::askHint() const
{
    return formatPlaceholders(localized(QStringLiteral("ask here or with %@ over any window")), {askChordText()});
}

QString AssistantListenPanelModel::preview() const
{
    const QString text = transcript();
    if (text.isEmpty())
        return localized(QStringLiteral("Capturing audio… first text appears in ~30 seconds."));
    // Taking more than the text holds returns all of it, so the tail is never empty here and
    // reading its first unit below is valid. With 500 units the tail is units 340 to 499; if unit
    // 340 is the second half of a pair, it is dropped and 159 remain. A text of 20 units is kept
    // whole and still gets the leading ellipsis.
    QString tail = text.right(previewLength);
    // A cut through a character made of two UTF-16 units drops its lone half.
    if (tail.size() < text.size() && tail.front().isLowSurrogate())
        tail.remove(0, 1);
    return QStringLiteral("…") + tail;
}

QString AssistantListenPanelModel::waitNote() const
{
    if (!m_listening || !m_listening->isWaitingForOtherWork())
        return {};
    return localized(QStringLiteral("Waiting for other work on this computer — new text follows once it ends."));
}

QString AssistantListenPanelModel::fullText() const
{
    const QString text = transcript();
    return text.isEmpty() ? localized(QStringLiteral("No audio captured yet.")) : text;
}

QString AssistantListenPanelModel::expandedStateText() const
{
    return localized(m_expanded ? QStringLiteral("Expanded") : QStringLiteral("Collapsed"));
}

void AssistantListenPanelModel::toggleListening()
{
    if (!m_listening)
        return;
    // Attaching comes before the toggle because the toggle may start a session, which needs the
    // service in place. It runs on a stopping press as well.
    m_listening->attach();
    m_listening->toggle();
}

void AssistantListenPanelModel::stopListening()
{
    if (m_listening)
        m_listening->stop();
}

void AssistantListenPanelModel::copyTranscript()
{
    // Read once, so the text checked is the text copied. An empty transcript leaves the
    // clipboard's present content alone.
    const QString text = transcript();
    if (text.isEmpty())
        return;
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(text);
    }
}

// Passes on whether listening is running at the moment of the request, so the question can be
// worded to match.
void AssistantListenPanelModel::requestClearTranscript()
{
    if (hasTranscript())
        emit clearTranscriptRequested(isListening());
}

// Acts without asking and emits nothing itself; the panel updates when the controller reports its
// change.
void AssistantListenPanelModel::clearTranscript()
{
    if (m_listening)
        m_listening->clearTranscript();
}

} // namespace qm

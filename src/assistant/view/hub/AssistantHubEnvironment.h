// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/CausedFailure.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace qm {

class AssistantStore;
class AttachmentFileChooser;
class DelayedCall;
class HistoryStore;
class ListeningControl;
class MenuBarNotifications;
class ModelDownloadCenter;
class ResearchStore;
class SourceOpener;
class SpeechSynthesizerControl;
class UserDefaults;

// What the chat screen works with, filled by the home section's wiring; tests
// fill it with their own. Everything outlives the screen's view model except
// what it takes ownership of (`instructionsDelay`). Main thread only.
struct AssistantHubEnvironment {
    AssistantStore* store = nullptr;                 // required
    UserDefaults* defaults = nullptr;                // required
    ListeningControl* listening = nullptr;           // none: listen mode is never shown
    SpeechSynthesizerControl* speech = nullptr;      // none: nothing is read aloud
    AttachmentFileChooser* attachmentChooser = nullptr; // none: the attach panel does nothing
    // Listen mode's last failure (with its cause when known) and the clearing
    // of its transcript, which its role does not carry; none: no failure,
    // nothing to clear.
    std::function<std::optional<CausedFailure>()> listeningError;
    std::function<void()> clearListeningTranscript;
    // The research store's first load, which the start-up waits for.
    std::function<void(std::function<void()> done)> loadResearch;
    // Opens the research workspace (its source library); none: nothing opens.
    std::function<void()> openResearchWorkspace;
    // Opens the research workspace on the research store's selected task, at
    // a passage when one is given; none: saved research does not open.
    std::function<void(const std::optional<QUuid>& passageID)> openResearchTask;
    // What the message rows redraw from besides the chat store; each may be
    // none: no research redraws, no download line, no library citations.
    ResearchStore* research = nullptr;
    ModelDownloadCenter* downloads = nullptr;
    HistoryStore* history = nullptr;
    // Opens a cited document; none: the desktop's opener.
    SourceOpener* sourceOpener = nullptr;
    // The main window's sections by their raw value ("transcribe", ...).
    std::function<void(const QString& section)> navigate;
    // Where a library item is asked to open in the library; none: library
    // items cited or listed on the screen do not open.
    MenuBarNotifications* notifications = nullptr;
    // The wait before an instructions edit is written; none: a timer.
    std::unique_ptr<DelayedCall> instructionsDelay;
};

} // namespace qm

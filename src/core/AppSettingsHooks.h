#pragma once

#include <QString>

#include <functional>

namespace qm {

// The calls the settings store makes into higher subsystems. The store sits
// below them, so the application object fills these in at start-up (before the
// shared store is first used, through `AppSettings::setSharedHooks`). A hook
// left empty is skipped: the store then does only its own part of the work.
struct AppSettingsHooks {
    // Read-aloud: the canonical form of a Qwen preset voice name ("Ryan" when
    // nothing matches). Used by `qwenVoiceName` and the preset-voice migration.
    std::function<QString(const QString& name)> canonicalQwenSpeakerName;

    // The Ask bar's controller (created on first use by the hook's owner).
    std::function<bool()> isAskBarInstalled;
    std::function<void(bool installed)> setAskBarInstalled;
    // Registers the chord of "hotkey.ask.key" / "hotkey.ask.mods" when installed.
    std::function<void()> reloadAskBarHotkey;
    // Unregisters the Ask bar's global chord hotkey.
    std::function<void()> unregisterAskBarHotkey;
    // Closes the Ask panel if one exists.
    std::function<void()> closeAskBarPanel;
    // Cancels the running answer and clears the question and answer.
    std::function<void()> resetAskBarViewModel;

    // Whether the Ask bar paused the user's media, and clearing that mark.
    std::function<bool()> askBarPausedMedia;
    std::function<void(bool paused)> setAskBarPausedMedia;
    // Posts a press and then a release of the media play/pause key; returns
    // false (posting neither) when the press cannot be created.
    std::function<bool()> postMediaPlayPauseKey;

    // The in-process language-model engine: drop the loaded model (returns at once).
    std::function<void()> unloadLanguageModel;
    // Whether a text is the id of a built-in language model.
    std::function<bool(const QString& id)> isBuiltinLanguageModel;

    // Dictation's voice-reference store: whether a usable reference recording
    // exists for cloning, given the user's consent.
    std::function<bool(bool cloningConsent)> hasUsableVoiceReference;
    // The speech server's client: whether the model the Qwen voice needs is
    // ready (the voice-cloning base model when `clonedVoice`, else the preset
    // voice model). `done` is called once, on the main thread.
    std::function<void(bool clonedVoice, std::function<void(bool ready)> done)> qwenVoiceModelReady;

    // This machine's physical memory in bytes; the system's own figure when empty.
    std::function<quint64()> physicalMemoryBytes;
};

} // namespace qm

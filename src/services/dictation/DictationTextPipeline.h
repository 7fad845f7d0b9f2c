// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace qm {

class DictationTray;
class PasteControl;
class ProductHealthControl;
class SystemSounds;
class TextTranslationControl;
class TranscriptionControl;
class UserDefaults;

// What becomes of a dictation's recognised text: spoken punctuation, the rule
// clean-up and number words (each as the settings ask), the translation chosen
// by a letter held with the dictation key, and the delivery: pasted at the
// caret and kept in the tray, or, when the translation failed, left untranslated
// on the clipboard with a notice. A record-button recording is neither
// processed nor pasted.
class DictationTextPipeline {
public:
    enum class Source { hotkey, ui };

    struct Dependencies {
        UserDefaults* defaults = nullptr;
        std::shared_ptr<TranscriptionControl> transcription; // the status line
        std::shared_ptr<PasteControl> paste;
        std::shared_ptr<ProductHealthControl> productHealth;
        std::shared_ptr<SystemSounds> sounds;
        std::shared_ptr<TextTranslationControl> translationClient;
        DictationTray* tray = nullptr;
        // The system translator; blocking, throws when it is unavailable.
        std::function<QString(const QString& text, const std::optional<QString>& source, const QString& target,
                              std::stop_token stop)>
            systemTranslate;
        // Puts plain text on the clipboard, replacing what it held.
        std::function<void(const QString& text)> copyToClipboard;
        // A user notification (title, body), already in the interface language.
        std::function<void(const QString& title, const QString& body)> notify;
    };

    explicit DictationTextPipeline(Dependencies dependencies);

    // The hotkey dictation's text after every step the settings switch on.
    // Any thread.
    QString postProcess(const QString& raw) const;

    // The translation into `target`, or none when no translator gave one: the
    // system translator first (unless "translate.dictationEngine" is
    // "builtin"), then the translation client. An empty answer is no
    // translation. Blocking: a worker thread.
    std::optional<QString> translate(const QString& text, const QString& target, std::stop_token stop = {}) const;
    // The status line while `translate` runs. Main thread.
    void announceTranslation(const QString& target) const;

    // Delivers the final text (main thread): the usage event and product
    // health, then for a hotkey dictation the paste and the tray, or the
    // failed-translation notice. `translated` tells whether `finalText` is the
    // translation into `target`.
    void deliver(const QString& finalText, bool translated, const std::optional<QString>& target, Source source,
                 double heldSeconds) const;

private:
    void paste(const QString& finalText, bool translated, const std::optional<QString>& target) const;
    void reportFailedTranslation(const QString& text, const QString& target) const;
    void setNote(const QString& note) const;

    Dependencies m_deps;
};

} // namespace qm

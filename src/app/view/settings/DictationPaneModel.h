// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "MicrophonePickerModel.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace qm {

class AdaptiveSetupControl;
class AppSettings;
class DictationControl;
class WorkPool;

// The Dictation pane: the accessibility access the dictation key needs, the
// dictation key with a way to the Hotkeys section, the language spoken into
// the microphone, voice commands, the rule-based clean-up, the on-device
// rewrite (not available on this platform, so its switch is disabled), the
// microphone with its test, and the custom vocabulary. Every control writes
// its setting at once; the pane keeps no state of its own.
class DictationPaneModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the settings section")
    Q_PROPERTY(QObject* settings READ settingsObject CONSTANT)
    Q_PROPERTY(MicrophonePickerModel* microphone READ microphone CONSTANT)
    Q_PROPERTY(bool needsAccessibility READ needsAccessibility NOTIFY accessibilityChanged)
    Q_PROPERTY(bool accessibilityGranted READ accessibilityGranted NOTIFY accessibilityChanged)
    Q_PROPERTY(QString accessibilityButtonTitle READ accessibilityButtonTitle NOTIFY accessibilityChanged)
    Q_PROPERTY(QString accessibilitySubtitle READ accessibilitySubtitle NOTIFY accessibilityChanged)
    Q_PROPERTY(QString hotkeyTitle READ hotkeyTitle NOTIFY textsChanged)
    Q_PROPERTY(bool canOpenHotkeys READ canOpenHotkeys NOTIFY textsChanged)
    Q_PROPERTY(QStringList languageNames READ languageNames NOTIFY textsChanged)
    Q_PROPERTY(int languageIndex READ languageIndex WRITE setLanguageIndex NOTIFY languageChanged)
    Q_PROPERTY(QString languageAccessibleValue READ languageAccessibleValue NOTIFY languageChanged)
    // What "Auto" does with the speech engines installed here.
    Q_PROPERTY(QString languageSubtitle READ languageSubtitle NOTIFY textsChanged)
    Q_PROPERTY(QString fillersSubtitle READ fillersSubtitle NOTIFY textsChanged)
    Q_PROPERTY(QString numbersSubtitle READ numbersSubtitle NOTIFY textsChanged)
    Q_PROPERTY(bool rewriteAvailable READ rewriteAvailable CONSTANT)
    Q_PROPERTY(bool showsContextAwareRow READ showsContextAwareRow NOTIFY rewriteChanged)

public:
    // The microphones are read on `work`, which outlives this pane. `setup`
    // tells what the installed speech engines can do; none: the pane claims
    // what a detecting engine would do.
    DictationPaneModel(WorkPool& work, AppSettings& settings, DictationControl* dictation,
                       MicrophonePickerModel::ListDevices listDevices, QObject* parent = nullptr,
                       std::shared_ptr<AdaptiveSetupControl> setup = {});

    QObject* settingsObject() const;
    MicrophonePickerModel* microphone() { return &m_microphone; }
    bool needsAccessibility() const;
    // Assistive technologies are on and nothing is missing: only then does
    // the row claim a grant. A desktop that pastes without them (X11) needs
    // nothing, but nothing was granted either.
    bool accessibilityGranted() const;
    QString accessibilityButtonTitle() const;
    QString accessibilitySubtitle() const;
    // "Hold <key> anywhere to dictate", the stored key in this keyboard's words.
    QString hotkeyTitle() const;
    // The way to the Hotkeys section is offered once that section has its pane.
    bool canOpenHotkeys() const;
    // Every language choice, auto-detect first, looked up.
    QStringList languageNames() const;
    // The stored dictation language among them; -1 for a code that is none.
    int languageIndex() const;
    void setLanguageIndex(int index);
    // The stored language's name; a code that is none reads as auto-detect.
    QString languageAccessibleValue() const;
    // That "Auto" detects the language only where an installed engine
    // identifies it; else the one language it takes the speech for, or that
    // nothing is installed.
    QString languageSubtitle() const;
    // The clean-up rows' examples: the Russian ones only where Russian can be
    // dictated on this computer (or nothing is known of the engines yet).
    QString fillersSubtitle() const;
    QString numbersSubtitle() const;
    // This platform has no on-device rewrite model yet.
    bool rewriteAvailable() const { return false; }
    bool showsContextAwareRow() const;

    // "Check again": asks the controller to look at the access again.
    Q_INVOKABLE void checkAccessibility();
    Q_INVOKABLE void openHotkeys();

signals:
    void accessibilityChanged();
    void textsChanged();
    void languageChanged();
    void rewriteChanged();

private:
    bool dictatesRussian() const;
    AppSettings& m_settings;
    DictationControl* m_dictation = nullptr;
    MicrophonePickerModel m_microphone;
    std::shared_ptr<AdaptiveSetupControl> m_setup;
    bool m_lastNeedsAccessibility = false;
    bool m_lastGranted = false;
};

} // namespace qm

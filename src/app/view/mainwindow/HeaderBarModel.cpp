// SPDX-License-Identifier: GPL-3.0-or-later
#include "HeaderBarModel.h"

#include "MainWindowModel.h"
#include "RecordingPillModel.h"
#include "WindowNavigation.h"
#include "core/Localization.h"
#include "core/roles/DictationControl.h"
#include "ui/InterfaceLanguage.h"

namespace qm {

// Derives the header bar's texts from the window's selected section at each read and stores none
// of them. A change of section, interface language or dictation state raises the one `changed`
// signal, which tells the view to read the properties again. `shown` gates the symbol, title and
// subtitle, so they are empty for home; the recording pill is answered apart from it.
HeaderBarModel::HeaderBarModel(MainWindowModel& window, QObject* parent) : QObject(parent), m_window(window)
{
    connect(window.navigation(), &WindowNavigation::selectedNavChanged, this, &HeaderBarModel::changed);
    InterfaceLanguage::followChanges(this, &HeaderBarModel::changed);
    // The environment may hold no dictation; then only section and language changes raise
    // `changed`.
    if (const auto& dictation = window.environment().dictation)
        connect(dictation.get(), &DictationControl::changed, this, &HeaderBarModel::changed);
}

// Returns untranslated keys; `subtitle` looks them up at each read, so a language change needs
// nothing more than the signal.
QString HeaderBarModel::subtitleKey(QuillmarshNav nav)
{
    switch (nav) {
    case QuillmarshNav::home: return {};
    case QuillmarshNav::transcribe:
        return QStringLiteral("Transcription, translation, subtitles and dubbing \u2014 locally on this computer");
    case QuillmarshNav::translate: return QStringLiteral("Text, files and subtitles \u2014 processed locally");
    case QuillmarshNav::record: return QStringLiteral("Voice \u2192 text, into any app");
    case QuillmarshNav::subtitles: return QStringLiteral("Editor, translation and dubbing \u00b7 floating captions");
    case QuillmarshNav::activity: return QStringLiteral("Everything running right now");
    case QuillmarshNav::library: return QStringLiteral("Folders, recordings, transcripts and translations");
    case QuillmarshNav::settings: return QStringLiteral("Behaviour, hotkeys and automation");
    }
    // Reached only by a value outside the listed sections. The switch has no default, so the
    // compiler can warn when a new section gets no case.
    return {};
}

bool HeaderBarModel::shown() const
{
    return m_window.navigation()->selectedNav() != QuillmarshNav::home;
}

QString HeaderBarModel::symbol() const
{
    return shown() ? navSymbol(m_window.navigation()->selectedNav()) : QString();
}

QString HeaderBarModel::title() const
{
    // Only the home section's title follows the assistant switch, and home has no bar.
    return shown() ? localized(navTitle(m_window.navigation()->selectedNav(), true)) : QString();
}

QString HeaderBarModel::subtitle() const
{
    return shown() ? localized(subtitleKey(m_window.navigation()->selectedNav())) : QString();
}

// The pill's own answer, so every header shows it for the same states.
bool HeaderBarModel::showsRecordingPill() const
{
    return m_window.recordingPill()->shown();
}

} // namespace qm

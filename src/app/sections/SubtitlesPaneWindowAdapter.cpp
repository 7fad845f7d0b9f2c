// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/sections/SubtitlesPaneWindowAdapter.h"

#include "app/view/mainwindow/MainWindowModel.h"
#include "app/view/mainwindow/SectionPaneState.h"
#include "app/view/mainwindow/WindowNavigation.h"
#include "library/view/SubtitleEditorViewModel.h"
#include "services/transcription/TranscriptionStatus.h"

namespace qm {

// Forwards the subtitles pane's requests to the main window model and relays changes back. The
// chosen recording and the delete target live in the window's pane state, not here, so a change
// made elsewhere reaches the pane through the two connections in this constructor. Failures go to
// the transcription status. An editor built here reports back through signals, which clear the
// chosen recording or switch the window to another section.
SubtitlesPaneWindowAdapter::SubtitlesPaneWindowAdapter(MainWindowModel& window, QObject* parent)
    : SubtitlesPaneWindow(parent), m_window(window)
{
    connect(m_window.panes(), &SectionPaneState::subtitleItemIDChanged, this, &SubtitlesPaneWindow::changed);
    connect(m_window.panes(), &SectionPaneState::subtitleDeleteTargetChanged, this, &SubtitlesPaneWindow::changed);
}

std::optional<QUuid> SubtitlesPaneWindowAdapter::subtitleItemID() const
{
    return m_window.panes()->subtitleItemID();
}

// Emits nothing itself: the pane learns of the new value from the pane state's own change signal.
void SubtitlesPaneWindowAdapter::setSubtitleItemID(const std::optional<QUuid>& id)
{
    m_window.panes()->setSubtitleItemID(id);
}

std::optional<HistoryItem> SubtitlesPaneWindowAdapter::subtitleDeleteTarget() const
{
    return m_window.panes()->subtitleDeleteTarget();
}

void SubtitlesPaneWindowAdapter::setSubtitleDeleteTarget(const std::optional<HistoryItem>& item)
{
    m_window.panes()->setSubtitleDeleteTarget(item);
}

void SubtitlesPaneWindowAdapter::open(Destination destination)
{
    switch (destination) {
    case Destination::transcribe: m_window.navigation()->setSelectedNav(QuillmarshNav::transcribe); return;
    case Destination::translate: m_window.navigation()->setSelectedNav(QuillmarshNav::translate); return;
    case Destination::activity: m_window.navigation()->setSelectedNav(QuillmarshNav::activity); return;
    }
}

void SubtitlesPaneWindowAdapter::reportFailure(const QString& text)
{
    // The status is optional in the environment; without it the failure text is dropped.
    TranscriptionStatus* transcription = m_window.environment().transcription;
    if (!transcription)
        return;
    transcription->setProgressNote(text);
    transcription->setLastJobFailed(true);
}

QObject* SubtitlesPaneWindowAdapter::makeSubtitleEditor(const HistoryItem& item, QObject* parent)
{
    const MainWindowEnvironment& env = m_window.environment();
    // An editor needs a history store, so callers must be ready for a null result.
    if (!env.history)
        return nullptr;
    SubtitleEditorEnvironment environment;
    environment.history = env.history;
    environment.translation = env.translationJobs.get();
    // Read once, when the editor is made: setSaveDialog() has to run earlier, and a later call
    // does not reach editors that are already open.
    environment.saveDialog = m_saveDialog;
    auto* editor = new SubtitleEditorViewModel(environment, item, true, true, parent);
    connect(this, &SubtitlesPaneWindow::closeRequest, editor, &SubtitleEditorViewModel::hostCloseRequest);
    // Closing returns to the picker; a translation that started is followed in Activity.
    connect(editor, &SubtitleEditorViewModel::closeRequested, this, [this] { setSubtitleItemID(std::nullopt); });
    // With the adapter as context object, both lambdas are disconnected when it is destroyed, so
    // an editor that outlasts it cannot call back into it.
    connect(editor, &SubtitleEditorViewModel::translationStarted, this, [this] { open(Destination::activity); });
    return editor;
}

QUrl SubtitlesPaneWindowAdapter::subtitleEditorComponent() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Quillmarsh/Library/qml/SubtitleEditor.qml"));
}

} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#include "DetailColumnModel.h"

#include "MainWindowModel.h"
#include "WindowNavigation.h"
#include "core/Localization.h"
#include "core/roles/SpeechSynthesizerControl.h"
#include "library/HistoryStore.h"
#include "ui/InterfaceLanguage.h"

namespace qm {

// Decides what the detail column shows besides its section: whether this is home, the read-aloud
// bar and the save error. The answers are worked out on each read from navigation, history and
// read-aloud, and one changed signal covers them all. History and read-aloud may be absent, which
// keeps their parts hidden. The home status strip and the bar itself are handed in as a view model
// with a component, owned here and announced by partsChanged.
DetailColumnModel::DetailColumnModel(MainWindowModel& window, QObject* parent) : QObject(parent), m_window(window)
{
    const MainWindowEnvironment& env = window.environment();
    connect(window.navigation(), &WindowNavigation::selectedNavChanged, this, &DetailColumnModel::changed);
    InterfaceLanguage::followChanges(this, &DetailColumnModel::changed);
    if (env.history)
        connect(env.history, &HistoryStore::lastSaveErrorChanged, this, &DetailColumnModel::changed);
    if (env.readAloud)
        connect(env.readAloud.get(), &SpeechSynthesizerControl::changed, this, &DetailColumnModel::changed);
}

bool DetailColumnModel::isHome() const
{
    return m_window.navigation()->selectedNav() == QuillmarshNav::home;
}

bool DetailColumnModel::showsReadAloudBar() const
{
    const std::shared_ptr<SpeechSynthesizerControl>& readAloud = m_window.environment().readAloud;
    // Either flag is enough, so the bar can remain after speaking has ended when the last request
    // went unheard.
    return readAloud && (readAloud->state().isSpeaking || readAloud->state().lastRequestUnheard);
}

bool DetailColumnModel::showsSaveError() const
{
    const HistoryStore* history = m_window.environment().history;
    // Moving to the library only hides the error. It stays in the store and shows again in another
    // section until it is dismissed.
    return m_window.navigation()->selectedNav() != QuillmarshNav::library && history
           && history->lastSaveError().has_value();
}

QString DetailColumnModel::saveErrorMessage() const
{
    const HistoryStore* history = m_window.environment().history;
    return history ? history->lastSaveErrorText() : QString();
}

void DetailColumnModel::dismissSaveError()
{
    // Clears the error in the store and emits nothing itself; the views follow through
    // lastSaveErrorChanged.
    if (HistoryStore* history = m_window.environment().history)
        history->clearLastSaveError();
}

// --- parts the working sections provide ---

void DetailColumnModel::setHomeStatusStrip(QObject* viewModel, const QUrl& component)
{
    replacePart(m_homeStatusStripViewModel, m_homeStatusStripComponent, viewModel, component);
}

void DetailColumnModel::setReadAloudBar(QObject* viewModel, const QUrl& component)
{
    replacePart(m_readAloudBarViewModel, m_readAloudBarComponent, viewModel, component);
}

// Takes ownership of the view model and serves both parts through references to their slots. The
// new view model must be neither null nor the object already in the slot, since the old one is
// deleted here. Model and component are both stored before the signal, so the views never read a
// mixed pair.
void DetailColumnModel::replacePart(QObject*& viewModelSlot, QUrl& componentSlot, QObject* viewModel,
                                    const QUrl& component)
{
    viewModel->setParent(this);
    delete viewModelSlot;
    viewModelSlot = viewModel;
    componentSlot = component;
    emit partsChanged();
}

// --- end of the working sections' parts ---

} // namespace qm

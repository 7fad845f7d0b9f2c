// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/view/MainWindowViewModel.h"

namespace qm {

// Holds the window's sizes and two availability flags, and turns menu commands into request
// signals for others to act on. Both flags start false and are set from outside; a command with a
// flag is dropped while that flag is false, whereas quitting and opening the research workspace
// are passed on unconditionally.
MainWindowViewModel::MainWindowViewModel(WindowSize size, QObject* parent) : QObject(parent), m_size(size) {}

void MainWindowViewModel::setCanCheckForUpdates(bool value)
{
    if (m_canCheckForUpdates == value)
        return;
    m_canCheckForUpdates = value;
    emit canCheckForUpdatesChanged();
}

void MainWindowViewModel::setCanShowHelpAndFeedback(bool value)
{
    if (m_canShowHelpAndFeedback == value)
        return;
    m_canShowHelpAndFeedback = value;
    emit canShowHelpAndFeedbackChanged();
}

QString MainWindowViewModel::menuTitle(const QString& text)
{
    // replace() edits in place, so it works on a copy: "Help & Feedback" becomes "Help &&
    // Feedback".
    return QString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void MainWindowViewModel::checkForUpdates()
{
    if (m_canCheckForUpdates)
        emit checkForUpdatesRequested();
}

void MainWindowViewModel::showHelpAndFeedback()
{
    if (m_canShowHelpAndFeedback)
        emit helpAndFeedbackRequested();
}

void MainWindowViewModel::quit()
{
    emit quitRequested();
}

void MainWindowViewModel::showResearchWorkspace()
{
    emit researchWorkspaceRequested();
}

} // namespace qm

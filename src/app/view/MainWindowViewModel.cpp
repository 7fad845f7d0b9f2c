// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/view/MainWindowViewModel.h"

#include "core/Localization.h"
#include "ui/InterfaceLanguage.h"

namespace qm {

namespace {

QString menuTitle(const QString& key)
{
    return localized(key).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

MainWindowViewModel::MainWindowViewModel(WindowSize size, QObject* parent) : QObject(parent), m_size(size)
{
    connect(&InterfaceLanguage::shared(), &InterfaceLanguage::changed, this, &MainWindowViewModel::textsChanged);
}

void MainWindowViewModel::setCanCheckForUpdates(bool value)
{
    if (m_canCheckForUpdates == value)
        return;
    m_canCheckForUpdates = value;
    emit canCheckForUpdatesChanged();
}

QString MainWindowViewModel::checkForUpdatesTitle() const
{
    return menuTitle(QStringLiteral("Check for Updates…"));
}

QString MainWindowViewModel::quitTitle() const
{
    return menuTitle(QStringLiteral("Quit Quillmarsh"));
}

QString MainWindowViewModel::helpMenuTitle() const
{
    return menuTitle(QStringLiteral("Help"));
}

QString MainWindowViewModel::helpAndFeedbackTitle() const
{
    return menuTitle(QStringLiteral("Help & Feedback"));
}

void MainWindowViewModel::checkForUpdates()
{
    if (m_canCheckForUpdates)
        emit checkForUpdatesRequested();
}

void MainWindowViewModel::showHelpAndFeedback()
{
    emit helpAndFeedbackRequested();
}

void MainWindowViewModel::quit()
{
    emit quitRequested();
}

} // namespace qm

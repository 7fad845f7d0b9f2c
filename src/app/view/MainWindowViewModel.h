// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/PlacementLog.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace qm {

// The main window's own state: its default and smallest size, and the
// application commands of its menu bar with their titles in the interface
// language. The commands go to the application object through the `...Requested`
// signals; the application object tells the model whether updates can be
// checked and whether help and feedback are part of this build.
class MainWindowViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the application object")
    Q_PROPERTY(int defaultWidth READ defaultWidth CONSTANT)
    Q_PROPERTY(int defaultHeight READ defaultHeight CONSTANT)
    Q_PROPERTY(int minimumWidth READ minimumWidth CONSTANT)
    Q_PROPERTY(int minimumHeight READ minimumHeight CONSTANT)
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
    Q_PROPERTY(bool canShowHelpAndFeedback READ canShowHelpAndFeedback NOTIFY canShowHelpAndFeedbackChanged)
public:
    struct WindowSize {
        int width = 0;
        int height = 0;
        int minimumWidth = 0;
        int minimumHeight = 0;
    };

    explicit MainWindowViewModel(WindowSize size, QObject* parent = nullptr);

    int defaultWidth() const { return m_size.width; }
    int defaultHeight() const { return m_size.height; }
    int minimumWidth() const { return m_size.minimumWidth; }
    int minimumHeight() const { return m_size.minimumHeight; }

    bool canCheckForUpdates() const { return m_canCheckForUpdates; }
    void setCanCheckForUpdates(bool value);
    bool canShowHelpAndFeedback() const { return m_canShowHelpAndFeedback; }
    void setCanShowHelpAndFeedback(bool value);

    // A menu title as written: a menu reads "&" as the mark of a mnemonic, so
    // the title doubles it.
    Q_INVOKABLE static QString menuTitle(const QString& text);

    // The menu commands. Checking for updates and showing help do nothing
    // while they cannot be done.
    Q_INVOKABLE void checkForUpdates();
    Q_INVOKABLE void showHelpAndFeedback();
    Q_INVOKABLE void quit();
    // "Research Workspace…": opens the research workspace without attachments.
    Q_INVOKABLE void showResearchWorkspace();
    // Where a part of the menu bar sits in the window, for scripts that drive it.
    Q_INVOKABLE void notePlacement(const QString& part, const QRectF& rectInWindow) { m_placements.note(part, rectInWindow); }

signals:
    void canCheckForUpdatesChanged();
    void canShowHelpAndFeedbackChanged();
    void checkForUpdatesRequested();
    void helpAndFeedbackRequested();
    void quitRequested();
    void researchWorkspaceRequested();

private:
    WindowSize m_size;
    PlacementLog m_placements{QuillmarshLog::app, QStringLiteral("Menu")};
    bool m_canCheckForUpdates = false;
    bool m_canShowHelpAndFeedback = false;
};

} // namespace qm

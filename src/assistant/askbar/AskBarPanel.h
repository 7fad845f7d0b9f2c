// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include "base/SerialWorkQueue.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QQmlEngine;
class QQuickItem;
class QQuickWindow;

namespace qm {

// The floating Ask panel: one frameless tool window above every other
// window, on every virtual desktop, built on its first show and kept for the
// process's life. Its size is kept between runs; its place is chosen again on
// every show (where the window system lets the application place windows).
// Main thread only.
class AskBarPanel {
public:
    // Builds the panel's content in `engine`, whose close control calls
    // `close`; null leaves the panel empty (and says so in the log).
    using ContentFactory = std::function<QQuickItem*(QQmlEngine& engine, std::function<void()> close)>;

    struct Options {
        ContentFactory content;
        // The available area of the primary screen; none when there is no screen.
        std::function<std::optional<QRect>()> availableArea;
        // The settings file the size is kept in; empty for the application's own.
        QString settingsFile;
        // Whether the window system places windows itself and ignores a
        // position (Wayland); by default read from the platform.
        std::function<bool()> windowSystemPlacesWindows;
    };

    static constexpr QSize defaultSize{820, 340};
    static constexpr QSize minimumSize{660, 240};
    static constexpr QSize maximumSize{1280, 1000};

    explicit AskBarPanel(Options options);
    ~AskBarPanel();
    AskBarPanel(const AskBarPanel&) = delete;
    AskBarPanel& operator=(const AskBarPanel&) = delete;

    // The close action of the panel's content and of its Escape key.
    std::function<void()> onClose;

    // Builds the window when needed, shows it in front, activates it and
    // places it.
    void show();
    // Hides the window (when built) and keeps its size.
    void hide();
    bool isVisible() const;
    bool isBuilt() const { return m_window != nullptr; }
    QQuickWindow* window() const;

private:
    void build();
    void place();
    QSize savedSize();
    void saveSize();

    Options m_options;
    // The size file is read and written here, off the main thread; it was
    // read at construction, long before a person opens the panel.
    SerialWorkQueue m_files;
    std::mutex m_sizeLock;
    QSize m_savedSize;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
};

} // namespace qm

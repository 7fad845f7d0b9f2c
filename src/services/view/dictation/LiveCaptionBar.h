// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QRect>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QQuickView;

namespace qm {

class Appearance;
class LiveCaptionViewModel;
class LiveCaptionsController;
class LiveCaptionsControl;

// The floating caption bar: a 720 × 96 window above every other window and
// on every desktop, which never takes the keyboard focus. Only its glass
// takes clicks (the stop button, a drag); the transparent 8 px margin around
// it passes them on to the window below. Built on the first show and kept
// until the process ends; every show puts it back at its home position,
// centred on the primary screen with its bottom 120 px above the bottom of
// the screen's available area. Main thread.
class LiveCaptionBar final : public QObject {
    Q_OBJECT

public:
    static constexpr QSize size{720, 96};
    static constexpr int margin = 8;
    static constexpr int bottomGap = 120;
    // The primary screen's available area; none without a screen.
    using AvailableArea = std::function<std::optional<QRect>()>;

    explicit LiveCaptionBar(LiveCaptionsControl* captions, AvailableArea area = {}, QObject* parent = nullptr);
    ~LiveCaptionBar() override;

    // Shows the bar at its home position, or hides it.
    void setVisible(bool visible);
    // The bar's window once it was shown; for tests.
    QQuickView* window() const { return m_view.get(); }
    LiveCaptionViewModel& model() { return *m_model; }

    // Where the bar goes within `available` (top-left coordinates).
    static QPoint homePosition(const QRect& available);

    // Makes the controller show and hide the bar.
    static void install(LiveCaptionsController& controller);

private:
    void ensureWindow();

    AvailableArea m_area;
    std::unique_ptr<LiveCaptionViewModel> m_model;
    std::unique_ptr<Appearance> m_appearance;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickView> m_view;
};

} // namespace qm

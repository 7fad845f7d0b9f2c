// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/dictation/DictationController.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QQuickView;

namespace qm {

class Appearance;
class CursorHUDModel;
class FloatingRecorderViewModel;

// Dictation's two floating windows: the 36 × 36 indicator next to the caret
// (or the mouse pointer when no caret is known), which never takes a click or
// the keyboard, and the 240 × 80 floating recorder in the primary screen's top
// right, which takes clicks (its stop button, a drag of its background) but
// never the keyboard focus. Both are on every desktop, above other windows,
// and built on first show. Main thread.
class DictationWindows final : public QObject {
    Q_OBJECT

public:
    // Where the caret is now (top-left screen coordinates, its bottom-left
    // corner); none when the desktop does not tell.
    using CaretLocator = std::function<std::optional<QPoint>()>;

    explicit DictationWindows(CaretLocator locator = {}, QObject* parent = nullptr);
    ~DictationWindows() override;

    // The presenter the dictation controller shows its state through.
    DictationController::Presenter presenter(std::function<void()> stop);

    CursorHUDModel& indicatorModel() { return *m_indicatorModel; }
    FloatingRecorderViewModel& recorderModel() { return *m_recorderModel; }

    // Puts the windows in the controller's hands.
    static void install(DictationController& controller);

private:
    void showIndicator(DictationControl::State state, float level);
    void showRecorder(bool startedFromUI, DictationControl::State state, float level);
    void hideIndicator();
    void hideRecorder();
    QQuickView* makeView(const QString& type, const char* property, QObject* model, QSize size, bool takesInput);
    void ensureEngine();

    CaretLocator m_locator;
    std::unique_ptr<CursorHUDModel> m_indicatorModel;
    std::unique_ptr<FloatingRecorderViewModel> m_recorderModel;
    std::unique_ptr<Appearance> m_appearance;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickView> m_indicator;
    std::unique_ptr<QQuickView> m_recorder;
    std::function<void()> m_stop;
};

} // namespace qm

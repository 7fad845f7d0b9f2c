#pragma once

#include <QObject>

#include <memory>

class QQmlApplicationEngine;

namespace qm {

// The application object: created once by the entry point, it prepares the
// process (settings, environment, logging) and shows the main window.
class LanterwickApp : public QObject {
    Q_OBJECT
public:
    explicit LanterwickApp(QObject* parent = nullptr);
    ~LanterwickApp() override;

    // Loads the root view and shows the main window; false when it cannot load.
    bool showMainWindow();

    static constexpr int defaultWidth = 1180;
    static constexpr int defaultHeight = 760;
    static constexpr int minimumWidth = 1100;
    static constexpr int minimumHeight = 620;

private:
    std::unique_ptr<QQmlApplicationEngine> m_engine;
};

} // namespace qm

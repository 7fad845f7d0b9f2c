// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QQmlEngine;

namespace qm {

class Appearance;

// The one place where the main window's views (QML module
// "Quillmarsh.MainWindow") are made ready for an engine.
class MainWindowModule {
public:
    static constexpr const char* uri = "Quillmarsh.MainWindow";

    // Registers the module's C++ types with QML; safe to call more than once.
    static void registerTypes();
    // The design kit, the services' views the window shows, and this module.
    static void prepareEngine(QQmlEngine& engine, Appearance* appearance = nullptr);

    MainWindowModule() = delete;
};

} // namespace qm

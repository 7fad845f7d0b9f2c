// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QUrl>

class QQmlEngine;

namespace qm {

class Appearance;

// The one place where the application's views (QML module "Quillmarsh.App":
// the main window, its start-up screens and their view models) are made ready
// for an engine. The module's C++ types carry QML_ELEMENT and are registered
// from the type list that qt_add_qml_module generates; nothing is registered
// by hand.
class AppViewModule {
public:
    static constexpr const char* uri = "Quillmarsh.App";

    // Registers the module's C++ types with QML; safe to call more than once.
    static void registerTypes();
    // Everything an engine needs to import this module and the design kit it
    // draws with. Views draw in `appearance` when given, otherwise in
    // Appearance::shared().
    static void prepareEngine(QQmlEngine& engine, Appearance* appearance = nullptr);
    // The main window's QML file.
    static QUrl mainWindowUrl();

    AppViewModule() = delete;
};

} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QQmlEngine;

namespace qm {

class Appearance;

// The one place where the shared QML module "Quillmarsh.Ui" is made ready: its
// C++ types (view models, the palette, the appearance) are registered with QML
// from the module's type list, its files are found under qrc:/qt/qml, the
// interface font is set, the views' `qsTr` texts render in the interface
// language and follow its changes, and their tooltips are the kit's. Every executable and test that shows a view calls
// `prepareEngine` on its engine before loading QML.
class UiModule {
public:
    static constexpr const char* uri = "Quillmarsh.Ui";

    // Registers the module's C++ types with QML; safe to call more than once.
    static void registerTypes();
    // Makes Inter the application's font when it is installed. Main thread, after
    // the QGuiApplication exists.
    static void applyInterfaceFont();
    // Everything an engine needs to import the module. Views of this engine
    // draw in `appearance` when given, otherwise in Appearance::shared().
    static void prepareEngine(QQmlEngine& engine, Appearance* appearance = nullptr);

    UiModule() = delete;

private:
    // Makes the kit's tooltip the one every attached tooltip of the engine shows.
    static void installToolTip(QQmlEngine& engine);
};

} // namespace qm

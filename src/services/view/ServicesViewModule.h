// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QQmlEngine;

namespace qm {

class Appearance;

// The one place where the services' views (QML module "Quillmarsh.Services":
// the application audio picker and the transcription queue, with their view
// models) are made ready for an engine. Types are registered from the list
// qt_add_qml_module generates.
class ServicesViewModule {
public:
    static constexpr const char* uri = "Quillmarsh.Services";

    // Registers the module's C++ types with QML; safe to call more than once.
    static void registerTypes();
    // The design kit and this module, for `engine`.
    static void prepareEngine(QQmlEngine& engine, Appearance* appearance = nullptr);

    ServicesViewModule() = delete;
};

} // namespace qm

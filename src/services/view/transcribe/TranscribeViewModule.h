// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QQmlEngine;

namespace qm {

class Appearance;

// The one place where the working sections' views (QML module
// "Quillmarsh.Transcribe": the transcribe, record and subtitles panes, their
// cards and sheets, and the activity center) are made ready for an engine.
// Types are registered from the list qt_add_qml_module generates.
class TranscribeViewModule {
public:
    static constexpr const char* uri = "Quillmarsh.Transcribe";

    // Registers the module's C++ types with QML; safe to call more than once.
    static void registerTypes();
    // The design kit, the services' views and this module, for `engine`.
    static void prepareEngine(QQmlEngine& engine, Appearance* appearance = nullptr);

    TranscribeViewModule() = delete;
};

} // namespace qm

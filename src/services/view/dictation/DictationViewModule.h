// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QQmlEngine;

namespace qm {

class Appearance;

// The one place where dictation's floating windows (QML module
// "Quillmarsh.Dictation": the indicator at the caret and the floating
// recorder, with their models) are made ready for an engine.
class DictationViewModule {
public:
    static constexpr const char* uri = "Quillmarsh.Dictation";
    // Registers the module's C++ types with QML; safe to call more than once.
    static void registerTypes();
    // The design kit and this module, for `engine`.
    static void prepareEngine(QQmlEngine& engine, Appearance* appearance = nullptr);

    DictationViewModule() = delete;
};

} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QQmlEngine;

namespace qm {

class Appearance;

// The research workspace's QML module, "Quillmarsh.Research".
class ResearchViewModule {
public:
    static constexpr const char* uri = "Quillmarsh.Research";

    // Registers the module's C++ types with QML; safe to call more than once.
    static void registerTypes();
    // The design kit and this module, for `engine`.
    static void prepareEngine(QQmlEngine& engine, Appearance* appearance = nullptr);

    ResearchViewModule() = delete;
};

} // namespace qm

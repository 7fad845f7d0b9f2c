// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm {

// Whether this run answers from a reply script instead of a model: only in a
// build with the test switches (the CMake option QUILLMARSH_TEST_SWITCHES,
// off for packaged builds) and only when QUILLMARSH_TEST_LLM_SCRIPT names a
// readable file. A chosen script is logged once by its file name (never its
// replies); a named file that cannot be read is logged as not used.
struct ScriptedReplyChoice {
    static constexpr auto variable = "QUILLMARSH_TEST_LLM_SCRIPT";

    // Whether this build has the test switches.
    static bool switchesBuiltIn();
    // The script to answer from, for the switches and the variable's value.
    static std::optional<QString> scriptPath(bool switchesOn, const QString& variableValue);
    // The same for this build and this process's environment.
    static std::optional<QString> fromEnvironment();
};

} // namespace qm

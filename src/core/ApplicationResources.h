// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <optional>

namespace qm {

// What the application package carries (the regional model manifest, the
// word-form dictionary, icons) lives in a "resources" folder: beside the build
// tree when run from it, or <prefix>/share/quillmarsh when installed.
struct ApplicationResources {
    // Every package carries this file; it tells the package folder apart.
    static constexpr const char* markerFile = "regional-model-manifest.json";

    // The folder, found once per process from the executable's location; empty
    // when none exists.
    static QString folder();
    // The folder searched from a given executable folder; empty when none exists.
    static QString folderFor(const QString& executableFolder);
    // The resource "<name>.<extension>" when it exists there.
    static std::optional<QString> url(const QString& name, const QString& extension);
};

} // namespace qm

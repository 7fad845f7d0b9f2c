// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <memory>

namespace qm {

class StreamingAsrManager;
class StreamingAsrModels;

// The runtime behind the streaming speech engine: it loads the shared model
// bundle from a variant folder and makes recognition managers over it. Any
// thread; loading blocks.
class StreamingAsrBackend {
public:
    virtual ~StreamingAsrBackend() = default;

    // Throws when the folder's models cannot be loaded here.
    virtual std::shared_ptr<const StreamingAsrModels> loadModels(const QString& variantDirectory) = 0;
    // The backend's own model folder (the variant folders lie below it).
    virtual QString cacheDirectory() const = 0;
    virtual std::unique_ptr<StreamingAsrManager> createManager() = 0;

    // The backend of this platform.
    static std::shared_ptr<StreamingAsrBackend> platformDefault();
};

} // namespace qm

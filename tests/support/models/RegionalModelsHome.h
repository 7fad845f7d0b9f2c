// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "models/ModelDownloadCenter.h"
#include "models/RegionalModelCatalog.h"
#include "models/RegionalModelDownloader.h"
#include "resources/LocalComputeCoordinator.h"
#include "resources/LocalEngineResourceRegistry.h"
#include "resources/LocalResourceCoordinator.h"
#include "resources/LocalResourceEnvironment.h"

#include <QByteArray>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace qm::test {

// What a test that installs a model pack builds before its engine: a data home
// of its own (XDG_DATA_HOME points into it until this goes), a downloader that
// installs below it and reuses no other folder, a catalog that reads the
// manifest `manifestURL` names (none until the test publishes one), the
// download centre, and a resource registry for a machine of the memory given.
// A fixture derives from it, so its tests name these members directly.
class RegionalModelsHome {
public:
    static constexpr std::uint64_t GiB = 1'073'741'824;

    // `modelsRoot` (read once the data home is set) is where packs install;
    // none: "models/v1" in the data home.
    explicit RegionalModelsHome(std::uint64_t memory = 16 * GiB, const std::function<QString()>& modelsRoot = {})
        : coordinator(LocalResourceCoordinator::create(compute, machine(memory)))
    {
        qputenv("XDG_DATA_HOME", home.path().toUtf8());
        RegionalModelDownloader::Configuration configuration;
        configuration.rootURL = modelsRoot ? modelsRoot() : home.filePath(QStringLiteral("models/v1"));
        configuration.localReuseRoots = QStringList{};
        downloader = std::make_shared<RegionalModelDownloader>(configuration);
        catalog = std::make_unique<RegionalModelCatalog>(downloader, [this] { return manifestURL; });
    }

    ~RegionalModelsHome() { qputenv("XDG_DATA_HOME", m_savedDataHome); }

    RegionalModelsHome(const RegionalModelsHome&) = delete;
    RegionalModelsHome& operator=(const RegionalModelsHome&) = delete;

    static LocalResourceEnvironment machine(std::uint64_t memory)
    {
        LocalResourceEnvironment environment;
        environment.physicalMemoryBytes = memory;
        return environment;
    }

private:
    QByteArray m_savedDataHome = qgetenv("XDG_DATA_HOME");

public:
    QTemporaryDir home;
    std::optional<QString> manifestURL;
    std::shared_ptr<RegionalModelDownloader> downloader;
    std::unique_ptr<RegionalModelCatalog> catalog;
    std::shared_ptr<LocalComputeCoordinator> compute = LocalComputeCoordinator::create();
    std::shared_ptr<LocalResourceCoordinator> coordinator;
    LocalEngineResourceRegistry registry{coordinator, compute};
    ModelDownloadCenter center;
};

} // namespace qm::test

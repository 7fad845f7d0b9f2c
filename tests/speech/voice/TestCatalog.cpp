// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/voice/TestCatalog.h"

namespace qm::test {

TestCatalog::TestCatalog(const QString& home)
{
    RegionalModelDownloader::Configuration configuration;
    configuration.rootURL = home + QStringLiteral("/models/v1");
    configuration.localReuseRoots = QStringList{};
    downloader = std::make_shared<RegionalModelDownloader>(configuration);
    catalog = std::make_unique<RegionalModelCatalog>(downloader, [this] { return manifestURL; });
}

} // namespace qm::test

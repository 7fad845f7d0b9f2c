// SPDX-License-Identifier: GPL-3.0-or-later
// An install receipt read from a model tree and judged against a pack, as the
// downloader does before it trusts an installed tree.

#include "FuzzInputFile.h"
#include "models/RegionalModelDownloader.h"

#include <QFileInfo>

namespace {

// The pack the seed receipts describe, so mutations reach the checks past
// the pack's name and file list.
qm::RegionalModelDistribution::Pack examplePack()
{
    qm::RegionalModelDistribution::Pack pack;
    pack.id = QStringLiteral("gigaam-v2-ctc");
    pack.displayName = QStringLiteral("GigaAM v2 CTC");
    pack.repository = QStringLiteral("example/gigaam-v2-ctc");
    pack.revision = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    pack.installDirectory = QStringLiteral("gigaam-v2-ctc");
    pack.files = {
        {QStringLiteral("model.onnx"), QString(64, u'a'), 1024, std::nullopt, std::nullopt},
        {QStringLiteral("vocab.txt"), QString(64, u'b'), 256, std::nullopt, std::nullopt},
    };
    return pack;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto pack = examplePack();
    const QString path = qm::fuzz::writeInputFile(
        data, size, QLatin1String(qm::RegionalModelDownloader::receiptFileName));
    qm::RegionalModelDownloader::receiptReadiness(pack, QFileInfo(path).path());
    return 0;
}

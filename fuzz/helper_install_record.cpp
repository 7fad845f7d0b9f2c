// SPDX-License-Identifier: GPL-3.0-or-later
// The link helper's install record (bin/yt-dlp-install.json), read as the
// helper's locator reads it before every run, in a folder that holds the
// record alone: whatever it says, an installation with no launcher and no
// environment is never taken as verified.

#include "FuzzInputFile.h"
#include "base/Json.h"
#include "services/media/helper/HelperInstallRecord.h"
#include "services/media/helper/HelperPin.h"

#include <QFileInfo>

#include <system_error>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using qm::MediaDownloader::HelperInstallRecord;
    static const qm::MediaDownloader::HelperPin pin{3185533,
        QStringLiteral("1d57897e94c6665a0a6f9bc54b34e584284e32c034ffab3a7df25d8f7b24eedf"),
        QStringLiteral("yt-dlp==2026.8.19"), QStringLiteral("yt_dlp-2026.8.19-py3-none-any.whl")};
    const QString path = qm::fuzz::writeInputFile(data, size, QString::fromLatin1(HelperInstallRecord::fileName));
    try {
        HelperInstallRecord::verify(QFileInfo(path).path(), pin);
    } catch (const HelperInstallRecord::Mismatch&) {
        return 0;
    } catch (const std::system_error&) {
        return 0;
    } catch (const qm::json::JsonError&) {
        return 0;
    }
    __builtin_trap();
}

// SPDX-License-Identifier: GPL-3.0-or-later
// Relationship targets, one a line, resolved against a part's folder: a result
// is always a safe entry name or a refusal.

#include "documents/DocumentExtractorError.h"
#include "documents/archive/PackageReaders.h"
#include "documents/archive/ZipArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    namespace archive = qm::DocumentArchiveExtractor;
    if (size > 65'536)
        return 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& target : text.split(u'\n')) {
        try {
            const QString name = archive::resolveRelationshipTarget(target, QStringLiteral("ppt/slides"));
            archive::validateArchivePath(name); // throws only if the resolver let an unsafe name through
        } catch (const qm::DocumentExtractor::Error& error) {
            if (error.kind() != qm::DocumentExtractor::Error::Kind::unsafeArchive)
                __builtin_trap();
        }
    }
    return 0;
}

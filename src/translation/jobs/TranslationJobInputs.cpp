// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/jobs/TranslationJobInputs.h"

#include "documents/DocumentExtractor.h"
#include "translation/jobs/TargetLanguageCode.h"
#include "translation/jobs/TranslationResultDeletion.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace qm {
namespace {

const QString receiptSuffix = u".quillmarsh-result.json"_qs;

QString extensionOf(const QString& path)
{
    return QFileInfo(path).suffix().toLower();
}

// An output of an earlier job: it lies directly in "translate/<code>/" (any
// code shape, not only the languages offered, so "sv" and "pt-BR" results are
// not translated again), a receipt proves the system wrote it, or it is
// such a receipt.
bool isEarlierResult(const QString& path)
{
    const QStringList parts = QDir::cleanPath(path).split(u'/', Qt::SkipEmptyParts);
    if (parts.size() >= 3 && parts[parts.size() - 3] == u"translate"_qs
        && isTargetLanguageCode(parts[parts.size() - 2]))
        return true;
    return path.endsWith(receiptSuffix) || QFileInfo::exists(TranslationResultDeletion::receiptPath(path));
}

bool isWalkedInput(const QFileInfo& item)
{
    return DocumentExtractor::supportedExtensions().contains(item.suffix().toLower())
           && !item.fileName().startsWith(u'_') && !isEarlierResult(item.filePath());
}

void walk(const QString& folder, QStringList& inputs, const std::stop_token& stop)
{
    // Hidden items are not listed; links are taken as files and never followed.
    const QFileInfoList items =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& item : items) {
        if (stop.stop_requested())
            return;
        if (item.isDir() && !item.isSymLink()) {
            const QString extension = item.suffix().toLower();
            if (!DocumentExtractor::packageDocumentExtensions().contains(extension))
                walk(item.filePath(), inputs, stop);
            else if (DocumentExtractor::supportedExtensions().contains(extension))
                inputs.append(item.filePath());
            continue;
        }
        if (isWalkedInput(item))
            inputs.append(item.filePath());
    }
}

} // namespace

QStringList collectTranslationInputs(const QStringList& droppedPaths, std::stop_token stop)
{
    QStringList inputs;
    for (const QString& dropped : droppedPaths) {
        if (stop.stop_requested())
            break;
        const QFileInfo info(dropped);
        if (!info.isDir()) {
            inputs.append(dropped);
            continue;
        }
        if (DocumentExtractor::packageDocumentExtensions().contains(info.suffix().toLower()))
            inputs.append(dropped);
        else
            walk(dropped, inputs, stop);
    }
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

int countTranslatableFiles(const QStringList& droppedPaths, std::stop_token stop)
{
    const QStringList inputs = collectTranslationInputs(droppedPaths, std::move(stop));
    return static_cast<int>(std::count_if(inputs.begin(), inputs.end(), [](const QString& path) {
        return DocumentExtractor::recognizedExtensions().contains(extensionOf(path));
    }));
}

} // namespace qm

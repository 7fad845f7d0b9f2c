// SPDX-License-Identifier: GPL-3.0-or-later
#include "translation/view/TranslationReviewFiles.h"

#include "translation/jobs/TranslationOutputFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace qm {

namespace {

// Code-point order: UTF-16 order differs from it for characters beyond the
// basic plane against those from U+E000 up.
bool codePointLess(const QString& a, const QString& b)
{
    // Example: U+1F600 is stored as D83D DE00 and would sort before U+FF21 by UTF-16 units; as
    // code points it sorts after.
    return a.toUcs4() < b.toUcs4();
}

QStringList sortedNames(QStringList names)
{
    std::sort(names.begin(), names.end(), codePointLess);
    return names;
}

} // namespace

QStringList splitParagraphs(const QString& text)
{
    QString unified = text;
    // Must come before the split: "\r\n\r\n" holds no "\n\n", so a Windows file would otherwise
    // stay one paragraph.
    unified.replace(u"\r\n"_qs, u"\n"_qs);
    QStringList paragraphs;
    for (const QString& piece : unified.split(u"\n\n"_qs)) {
        // QChar::isSpace covers the Unicode space separators, the line and
        // paragraph separators, tab, LF, VT, FF, CR and next line.
        const QString trimmed = piece.trimmed();
        // "a\n\n\n\nb" is cut into "a", "" and "b"; the empty middle piece is dropped, so extra
        // blank lines add no rows.
        if (!trimmed.isEmpty())
            paragraphs.append(trimmed);
    }
    return paragraphs;
}

std::optional<QString> reviewTargetLanguage(const QString& translatedPath)
{
    static const QRegularExpression languageCode(QStringLiteral("^[A-Za-z]{2,3}(-[A-Za-z0-9]{2,8})*$"));
    const QFileInfo file(translatedPath);
    // For "/books/translate/pt-BR/a.txt" the folder is "pt-BR" and the parent "translate", which
    // gives "pt-br".
    const QString folder = QFileInfo(file.path()).fileName();
    const QString parent = QFileInfo(QFileInfo(file.path()).path()).fileName();
    if (parent != u"translate"_qs || !languageCode.match(folder).hasMatch())
        return std::nullopt;
    return folder.toLower();
}

std::shared_ptr<const TranslationOutputFolder> openReviewFolder(const QString& translatedPath)
{
    const QFileInfo file(translatedPath);
    if (reviewTargetLanguage(translatedPath)) {
        const QFileInfo languageFolder(file.path());
        // The folder name is taken from the path and not from reviewTargetLanguage, whose
        // lower-cased code could name another folder where case matters.
        return std::make_shared<const TranslationOutputFolder>(QFileInfo(languageFolder.path()).path(),
                                                               languageFolder.fileName());
    }
    // canonicalFilePath is empty for a folder that does not exist; the path as given is used then.
    const QString resolved = QFileInfo(file.path()).canonicalFilePath();
    return std::make_shared<const TranslationOutputFolder>(resolved.isEmpty() ? file.path() : resolved);
}

std::optional<QString> locateReviewTranslation(const QString& sourcePath)
{
    const QFileInfo source(sourcePath);
    const QDir translate(source.dir().filePath(u"translate"_qs));
    if (!QFileInfo(translate.path()).isDir())
        return std::nullopt;
    // Only the last extension goes: "a.b.epub" gives "a.b". Both sides are normalized to composed
    // form, so an accented name matches whether its accents are stored composed or decomposed.
    const QString stem = source.completeBaseName().normalized(QString::NormalizationForm_C);
    // Language folders reached through a link are not ours to look in.
    const QStringList folders = sortedNames(
        translate.entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks));
    for (const QString& folder : folders) {
        const QDir language(translate.filePath(folder));
        QStringList matches;
        for (const QString& name : language.entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                      | QDir::NoDotAndDotDot)) {
            if (QFileInfo(name).completeBaseName().normalized(QString::NormalizationForm_C) == stem)
                matches.append(name);
        }
        // The first folder with a match ends the search: "de" wins over "fr", and inside it
        // "book.md" over "book.txt".
        if (!matches.isEmpty())
            return language.filePath(sortedNames(matches).constFirst());
    }
    return std::nullopt;
}

bool isEditableTranslation(const QString& translatedPath)
{
    const QString extension = QFileInfo(translatedPath).suffix().toLower();
    return extension == u"txt"_qs || extension == u"md"_qs || extension == u"markdown"_qs;
}

QByteArray joinedParagraphs(const QStringList& paragraphs)
{
    // An empty list still gives a single "\n". The line breaks are unified after the join, so one
    // pass covers each paragraph.
    QString text = paragraphs.join(u"\n\n"_qs) + u'\n';
    // A re-translated paragraph may carry the model's Windows line breaks.
    text.replace(u"\r\n"_qs, u"\n"_qs);
    return text.toUtf8();
}

} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "documents/repack/ZipWriter.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Translated text rendered in the formats a translation is written back in:
// a paragraph per line of the text, everything escaped for its format.
namespace qm::DocumentRepacker {

QByteArray htmlDocument(const QString& text, bool xhtml);
QByteArray rtfDocument(const QString& text);
QByteArray wordXmlDocument(const QString& text);
QList<ZipWriterEntry> docxPackage(const QString& text);
QList<ZipWriterEntry> odtPackage(const QString& text);

} // namespace qm::DocumentRepacker

// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/repository/ResearchStorageError.h"

#include "core/Localization.h"

namespace qm {

namespace {

// Turns a storage error code and a path into text for the user. Each sentence holds a "%@" slot:
// the constructor fills it and appends the detail for what(), while message() fills it alone.
// localizedDescription() translates the sentence before filling it, so the lookup text does not
// depend on the path.
QString sentenceOf(ResearchStorageError::Code code)
{
    switch (code) {
    case ResearchStorageError::Code::fileExists:
        return QStringLiteral("The research file \u201C%@\u201D already exists.");
    case ResearchStorageError::Code::noSuchFile:
        return QStringLiteral("The research file \u201C%@\u201D is missing.");
    case ResearchStorageError::Code::corruptFile:
        return QStringLiteral("The research file \u201C%@\u201D could not be read.");
    case ResearchStorageError::Code::fileSystem:
        // Falls through to the sentence after the switch, which also serves a value outside the
        // enum.
        break;
    }
    return QStringLiteral("The research file \u201C%@\u201D could not be changed.");
}

QString filled(QString sentence, const QString& path)
{
    return sentence.replace(QStringLiteral("%@"), path);
}

} // namespace

// The base class is initialised before the members, so the what() text is built while path is
// still whole; only then is it moved into m_path.
ResearchStorageError::ResearchStorageError(Code code, QString path, const QString& detail)
    : std::runtime_error((filled(sentenceOf(code), path) + (detail.isEmpty() ? QString() : u" ("_qs + detail + u')'))
                             .toStdString()),
      m_code(code), m_path(std::move(path))
{
}

QString ResearchStorageError::message() const
{
    return filled(sentenceOf(m_code), m_path);
}

QString ResearchStorageError::localizedDescription() const
{
    return filled(localizedFromDefaults(sentenceOf(m_code)), m_path);
}

} // namespace qm

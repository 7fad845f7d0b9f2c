// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchErrorNotice.h"

#include "base/text/Graphemes.h"
#include "core/Localization.h"
#include "ui/InterfaceLanguage.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace qm {

namespace {

// The markers of a technical message; "/home/" is where Linux keeps the
// user's files, so a path in a message reads as technical detail.
constexpr std::array<const char*, 11> technicalMarkers{
    "traceback", "exception", "nsco", "error domain=", "json", "utf-16",
    "/users/", "/home/", "llama_", "mlx.", "invalidresponse"};

qsizetype perceivedLength(const QString& text)
{
    return graphemeCount(text);
}

} // namespace

ResearchErrorNotice::ResearchErrorNotice(QObject* parent) : QObject(parent)
{
    InterfaceLanguage::followChanges(this, &ResearchErrorNotice::headlineChanged);
}

void ResearchErrorNotice::setMessage(const QString& message)
{
    if (message == m_message)
        return;
    m_message = message;
    emit messageChanged();
    emit headlineChanged();
}

bool ResearchErrorNotice::hasFileNameLine(const QString& message)
{
    // Up to 240 characters of a line, a dot, a short extension, a colon and
    // white space (a line break counts): "notes.pdf: The file is damaged."
    static const QRegularExpression fileLine(QStringLiteral(R"((?m)^.{1,240}\.[A-Za-z0-9]{1,10}:\s)"));
    return fileLine.match(message).hasMatch();
}

bool ResearchErrorNotice::needsDetails(const QString& message)
{
    if (hasFileNameLine(message) || perceivedLength(message) > 400 || message.contains(u'\n')
        || message.contains(u'\r'))
        return true;
    const QString lower = message.toLower();
    return std::ranges::any_of(technicalMarkers,
                               [&](const char* marker) { return lower.contains(QLatin1String(marker)); });
}

QString ResearchErrorNotice::headline(const QString& message)
{
    if (!needsDetails(message))
        return message;
    if (hasFileNameLine(message))
        return localized(
            QStringLiteral("Some sources could not be imported. Open details to see which files need attention."));
    return localized(
        QStringLiteral("This operation could not be completed. Open details for the cause and next steps."));
}

} // namespace qm

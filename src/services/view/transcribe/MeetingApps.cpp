// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/view/transcribe/MeetingApps.h"

namespace qm::MeetingApps {

// Product names, shown and passed as they are (never looked up).
QString zoomLabel()
{
    return QStringLiteral("Zoom");
}

QString teamsLabel()
{
    return QStringLiteral("Microsoft Teams");
}

QStringList zoomIDs()
{
    return {QStringLiteral("us.zoom.xos"), QStringLiteral("us.zoom.xos.helper"), QStringLiteral("us.zoom.ZoomClips")};
}

QStringList teamsIDs()
{
    return {QStringLiteral("com.microsoft.teams"), QStringLiteral("com.microsoft.teams2"),
            QStringLiteral("com.microsoft.teams.helper")};
}

QStringList idsForLabel(const QString& label)
{
    // The comparison is exact, case included: "Zoom" finds its three identifiers, while "zoom" or
    // the short "Teams" gives an empty list. Using the label functions on both sides keeps this
    // lookup in step with the names they hand out.
    if (label == zoomLabel())
        return zoomIDs();
    if (label == teamsLabel())
        return teamsIDs();
    return {};
}

} // namespace qm::MeetingApps

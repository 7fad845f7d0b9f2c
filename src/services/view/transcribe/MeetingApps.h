// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

namespace qm {

// The two meeting programs the record pane offers by name, with the client
// identifiers that count as that program running (any one of them) and that
// are passed on to the capture controller. The lists are the programs' own
// identifiers; a program whose sound client carries another id is recorded
// through the application picker instead.
namespace MeetingApps {

QString zoomLabel();
QString teamsLabel();
QStringList zoomIDs();
QStringList teamsIDs();

// The identifiers of the meeting program named `label` ("Zoom", "Microsoft
// Teams"); empty for any other label.
QStringList idsForLabel(const QString& label);

} // namespace MeetingApps

} // namespace qm

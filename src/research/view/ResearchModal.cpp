// SPDX-License-Identifier: GPL-3.0-or-later
#include "research/view/ResearchModal.h"

#include "base/JsonFields.h"

namespace qm {

namespace {

using json::uuidText;

} // namespace

// The range stays out of id() but takes part in the defaulted operator==. Two readers of one
// source with ranges 0+5 and 10+5 thus share an id and still compare unequal.
ResearchModal ResearchModal::reader(const QUuid& sourceID, std::optional<Range> range)
{
    return {Kind::reader, sourceID, range};
}

// The prefixes are not the kindName texts: addSources gives "sources-" here and "addSources"
// there. Paste has no target, so all paste sheets share one id.
QString ResearchModal::id() const
{
    switch (kind) {
    case Kind::reader:
        return QStringLiteral("reader-") + uuidText(targetID);
    case Kind::metadata:
        return QStringLiteral("metadata-") + uuidText(targetID);
    case Kind::rename:
        return QStringLiteral("rename-") + uuidText(targetID);
    case Kind::addSources:
        return QStringLiteral("sources-") + uuidText(targetID);
    case Kind::sourceUsage:
        return QStringLiteral("source-usage-") + uuidText(targetID);
    case Kind::paste:
        return QStringLiteral("paste");
    }
    // Reached only when `kind` holds no listed enumerator; without a default label, compilers can
    // warn about an unhandled new one.
    return {};
}

QString ResearchModal::kindName() const
{
    switch (kind) {
    case Kind::reader:
        return QStringLiteral("reader");
    case Kind::metadata:
        return QStringLiteral("metadata");
    case Kind::rename:
        return QStringLiteral("rename");
    case Kind::addSources:
        return QStringLiteral("addSources");
    case Kind::sourceUsage:
        return QStringLiteral("sourceUsage");
    case Kind::paste:
        return QStringLiteral("paste");
    }
    return {};
}

} // namespace qm

// SPDX-License-Identifier: GPL-3.0-or-later
#include "AssistantCitationStripModel.h"

#include "AssistantCitationDisplay.h"
#include "core/Localization.h"
#include "core/PlaceholderFormat.h"
#include "ui/InterfaceLanguage.h"

namespace qm {
namespace {

using State = AssistantCitationSourceState;

// These words are what the view reads through `StateRole`, so they are identifiers and not
// translated text. The return after the switch covers a value outside the enumerators.
QString stateName(State state)
{
    switch (state) {
    case State::available:
        return u"available"_qs;
    case State::savedExcerpt:
        return u"savedExcerpt"_qs;
    case State::changed:
        return u"changed"_qs;
    case State::unavailable:
        return u"unavailable"_qs;
    }
    return {};
}

QString chipSymbol(State state)
{
    switch (state) {
    case State::available:
        return u"doc.text.magnifyingglass"_qs;
    case State::savedExcerpt:
        return u"bookmark"_qs;
    case State::changed:
        return u"clock.arrow.circlepath"_qs;
    case State::unavailable:
        return u"doc.badge.ellipsis"_qs;
    }
    return {};
}

} // namespace

// File verdicts arrive after the chips were first built, and labels and accessible names depend on
// the interface language. Both events therefore lead to `recompute`, which rebuilds the
// presentations from the stored citations, inputs and verdicts.
AssistantCitationStripModel::AssistantCitationStripModel(Clock& clock, CitationStoredCopyLookup storedCopy,
                                                         QObject* parent)
    : QAbstractListModel(parent), m_files(std::move(storedCopy)), m_inspector(clock)
{
    connect(&m_files, &AssistantCitationFileChecks::verdictsChanged, this, &AssistantCitationStripModel::recompute);
    InterfaceLanguage::followChanges(this, &AssistantCitationStripModel::recompute);
}

void AssistantCitationStripModel::setCitations(const std::vector<AssistantRAGCitation>& citations,
                                               std::optional<qint64> validationVersion)
{
    // An absent version never equals `checkedVersion`, so an answer without one gets an empty
    // list, just like an answer with another version.
    m_citations = validationVersion == checkedVersion ? citations : std::vector<AssistantRAGCitation>{};
    // A selection survives new citations only if its id is still among them; otherwise the
    // inspector would have nothing to show.
    if (m_selectedID && std::none_of(m_citations.begin(), m_citations.end(),
                                     [&](const AssistantRAGCitation& c) { return c.id == *m_selectedID; }))
        m_selectedID.reset();
    m_files.check(m_citations);
    recompute();
    // Sent after `recompute`, because `hasCitations` and `allowedIDs` read the presentations built
    // there.
    emit citationsChanged();
}

void AssistantCitationStripModel::setInputs(const AssistantCitationSourceInputs& inputs)
{
    // New inputs can change a citation's state without any change to the citations, so files are
    // checked again and the chips recomputed.
    m_inputs = inputs;
    m_files.check(m_citations);
    recompute();
}

void AssistantCitationStripModel::setOpenAction(std::function<void(const AssistantRAGCitation&)> action)
{
    // The copy has to come before the move on the next line, or `canOpenSources` would see a
    // moved-from function.
    m_openAction = action;
    m_inspector.setOpenAction(std::move(action));
    emit openActionChanged();
}

QStringList AssistantCitationStripModel::allowedIDs() const
{
    QStringList ids;
    for (const AssistantCitationPresentation& presentation : m_presentations)
        ids << presentation.id();
    return ids;
}

void AssistantCitationStripModel::select(int row)
{
    // The row comes from the view, so one outside the present chips, such as -1, is ignored and
    // the current selection stays.
    if (row < 0 || row >= rowCount())
        return;
    m_selectedID = m_presentations[std::size_t(row)].id();
    m_inspector.show(std::nullopt); // every opening starts anew, copied false
    m_files.check(m_citations);
    showSelected();
}

void AssistantCitationStripModel::dismiss()
{
    m_selectedID.reset();
    showSelected();
}

// Builds the new presentations aside and compares them with the shown ones before replacing them,
// so the view hears of a reset only when the chips themselves differ.
void AssistantCitationStripModel::recompute()
{
    std::vector<AssistantCitationPresentation> next = citationPresentations(m_citations, m_inputs, m_files.verdicts());
    // With both end iterators given, `std::equal` also compares lengths. Ids a, b against a, b, c
    // differ and cause a reset; a, b against a, b with a new state for b only updates rows 0 to 1.
    const bool sameChips = std::equal(next.begin(), next.end(), m_presentations.begin(), m_presentations.end(),
                                      [](const auto& a, const auto& b) { return a.id() == b.id(); });
    if (sameChips) {
        // Only states and texts moved: the chips stay, and so does keyboard focus.
        m_presentations = std::move(next);
        // An empty list has no first or last row to name in `dataChanged`.
        if (!m_presentations.empty())
            emit dataChanged(index(0), index(rowCount() - 1));
    } else {
        // `rowCount` and `data` read `m_presentations` directly, so the swap has to happen between
        // the begin and end of the reset.
        beginResetModel();
        m_presentations = std::move(next);
        endResetModel();
    }
    // The selected chip may have a new state or position, so the inspector and the row are
    // refreshed in either case.
    showSelected();
}

// Finds the selection by id rather than row, so it follows its citation when the order changes.
// Without a selection or a match, the row is -1 and the inspector is given nothing.
void AssistantCitationStripModel::showSelected()
{
    int row = -1;
    std::optional<AssistantCitationPresentation> shown;
    for (std::size_t i = 0; m_selectedID && i < m_presentations.size(); ++i) {
        if (m_presentations[i].id() == *m_selectedID) {
            row = int(i);
            shown = m_presentations[i];
            break;
        }
    }
    // The inspector is updated even if the row stays the same, since the presentation's state or
    // texts may have changed.
    m_inspector.show(shown);
    if (row != m_selectedRow) {
        m_selectedRow = row;
        emit selectedRowChanged();
    }
}

int AssistantCitationStripModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: a valid parent is a chip, and chips have no children.
    return parent.isValid() ? 0 : int(m_presentations.size());
}

QVariant AssistantCitationStripModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const AssistantCitationPresentation& presentation = m_presentations[std::size_t(index.row())];
    switch (role) {
    case CitationIDRole:
        return presentation.id();
    case LabelRole:
        return citationChipLabel(presentation);
    case SourceNameRole:
        return presentation.sourceName;
    case StateRole:
        return stateName(presentation.state);
    case SymbolRole:
        return chipSymbol(presentation.state);
    case WarnsRole:
        // `savedExcerpt` does not warn: the source could not be compared, which is not the same as
        // a known change or loss.
        return presentation.state == State::changed || presentation.state == State::unavailable;
    case AccessibleNameRole:
        // The sentence is translated with its placeholder still in it, so the lookup key is the
        // same for every source name.
        return formatPlaceholders(localized(u"Show source details for %@"_qs), {presentation.sourceName});
    default:
        return {};
    }
}

QHash<int, QByteArray> AssistantCitationStripModel::roleNames() const
{
    return {{CitationIDRole, "citationID"}, {LabelRole, "label"},         {SourceNameRole, "sourceName"},
            {StateRole, "state"},           {SymbolRole, "symbol"},       {WarnsRole, "warns"},
            {AccessibleNameRole, "accessibleName"}};
}

} // namespace qm

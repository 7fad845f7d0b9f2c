// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "AssistantCitationFileChecks.h"
#include "AssistantCitationInspectorModel.h"
#include "AssistantCitationPresentation.h"

#include "llm/query/LLMQuery.h"

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>
#include <vector>

namespace qm {

// The citation strip under an answer: one chip per citation saved with it, in
// the answer's order, each with its source's state, and the inspector of the
// chip the user picked. The host gives the citations with the answer's check
// version (only answers whose markers went through the check show chips), what
// it knows of the sources now, and optionally the action that opens a source.
// Document files are looked at on workers; the chips redraw when they answer.
// Main thread.
class AssistantCitationStripModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Created by the host of an answer")
    Q_PROPERTY(bool hasCitations READ hasCitations NOTIFY citationsChanged)
    Q_PROPERTY(QStringList allowedIDs READ allowedIDs NOTIFY citationsChanged)
    Q_PROPERTY(bool canOpenSources READ canOpenSources NOTIFY openActionChanged)
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY selectedRowChanged)
    Q_PROPERTY(AssistantCitationInspectorModel* inspector READ inspector CONSTANT)
public:
    // The check version whose answers show their citations.
    static constexpr qint64 checkedVersion = LLMQuery::citationValidationVersion;

    enum Role {
        CitationIDRole = Qt::UserRole + 1,
        LabelRole,
        SourceNameRole,
        StateRole,
        SymbolRole,
        WarnsRole,
        AccessibleNameRole,
    };

    explicit AssistantCitationStripModel(Clock& clock = Clock::system(), CitationStoredCopyLookup storedCopy = {},
                                         QObject* parent = nullptr);

    void setCitations(const std::vector<AssistantRAGCitation>& citations, std::optional<qint64> validationVersion);
    void setInputs(const AssistantCitationSourceInputs& inputs);
    // Where the cited files are looked at (see AssistantCitationFileChecks).
    void setWork(WorkPool* work) { m_files.setWork(work); }
    // Absent: the strip offers no "Open source".
    void setOpenAction(std::function<void(const AssistantRAGCitation&)> action);

    const std::vector<AssistantCitationPresentation>& presentations() const { return m_presentations; }
    const AssistantCitationFileChecks& fileChecks() const { return m_files; }
    bool hasCitations() const { return !m_presentations.empty(); }
    // The shown citations' ids in chip order, for numbering the answer's markers.
    QStringList allowedIDs() const;
    bool canOpenSources() const { return static_cast<bool>(m_openAction); }
    int selectedRow() const { return m_selectedRow; }
    AssistantCitationInspectorModel* inspector() { return &m_inspector; }

    // A chip's action: its inspector opens, replacing any other, and its
    // files are looked at anew.
    Q_INVOKABLE void select(int row);
    // The inspector was dismissed.
    Q_INVOKABLE void dismiss();

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void citationsChanged();
    void openActionChanged();
    void selectedRowChanged();

private:
    void recompute();
    void showSelected();

    std::vector<AssistantRAGCitation> m_citations;
    AssistantCitationSourceInputs m_inputs;
    std::function<void(const AssistantRAGCitation&)> m_openAction;
    std::vector<AssistantCitationPresentation> m_presentations;
    AssistantCitationFileChecks m_files;
    AssistantCitationInspectorModel m_inspector;
    std::optional<QString> m_selectedID;
    int m_selectedRow = -1;
};

} // namespace qm

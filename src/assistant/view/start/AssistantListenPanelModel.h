// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace qm {

class ListeningControl;
class UserDefaults;

// The header's Listen button and the live transcript panel below it: what
// they say, whether the panel shows and is unfolded, and their actions over
// listen mode's controller. It keeps no state besides the unfolding; the rest
// follows the controller and the Ask chord's settings. Clearing is asked for
// through `clearTranscriptRequested` (the chat screen confirms it, then calls
// `clearTranscript`). Main thread only.
class AssistantListenPanelModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the chat screen")
    Q_PROPERTY(bool isListening READ isListening NOTIFY changed)
    Q_PROPERTY(bool panelShown READ panelShown NOTIFY changed)
    Q_PROPERTY(bool expanded READ expanded WRITE setExpanded NOTIFY expandedChanged)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY changed)
    Q_PROPERTY(QString buttonSymbol READ buttonSymbol NOTIFY changed)
    Q_PROPERTY(QString buttonToolTip READ buttonToolTip NOTIFY changed)
    Q_PROPERTY(QString panelTitle READ panelTitle NOTIFY changed)
    Q_PROPERTY(QString sourceLabel READ sourceLabel NOTIFY changed)
    Q_PROPERTY(QString askHint READ askHint NOTIFY changed)
    Q_PROPERTY(QString preview READ preview NOTIFY changed)
    Q_PROPERTY(QString waitNote READ waitNote NOTIFY changed)
    Q_PROPERTY(QString fullText READ fullText NOTIFY changed)
    Q_PROPERTY(bool canCopy READ hasTranscript NOTIFY changed)
    Q_PROPERTY(bool canClear READ hasTranscript NOTIFY changed)
    Q_PROPERTY(QString expandedStateText READ expandedStateText NOTIFY expandedChanged)

public:
    // How much of the transcript the folded panel's line shows.
    static constexpr int previewLength = 160;

    // `listening` may be null (nothing listens); `defaults` outlives the model.
    AssistantListenPanelModel(std::shared_ptr<ListeningControl> listening, UserDefaults& defaults,
                              QObject* parent = nullptr);
    ~AssistantListenPanelModel() override;

    bool isListening() const;
    bool hasTranscript() const;
    // While listen mode runs, and afterwards for as long as a transcript exists.
    bool panelShown() const { return isListening() || hasTranscript(); }
    bool expanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    QString buttonText() const;
    QString buttonSymbol() const;
    QString buttonToolTip() const;
    QString panelTitle() const;
    QString sourceLabel() const;
    QString askHint() const;
    // "…" and the transcript's last 160 characters, or the waiting line.
    QString preview() const;
    // While a chunk waits behind other work on this computer, the line that
    // says so; empty otherwise.
    QString waitNote() const;
    // The whole transcript, or "No audio captured yet."
    QString fullText() const;
    QString expandedStateText() const;
    // The Ask chord in the desktop's names ("Ctrl+Alt+Shift+Space").
    QString askChordText() const;

    // Starts listen mode when it is off and stops it when it is on; the
    // controller gets the application's transcription service first.
    Q_INVOKABLE void toggleListening();
    // Only ever stops: a late press never starts a new session.
    Q_INVOKABLE void stopListening();
    Q_INVOKABLE void toggleExpanded() { setExpanded(!m_expanded); }
    // Puts the transcript on the clipboard as plain text; nothing when empty.
    Q_INVOKABLE void copyTranscript();
    // Asks the chat screen to confirm clearing; nothing is cleared here.
    Q_INVOKABLE void requestClearTranscript();
    // The confirmed clearing.
    Q_INVOKABLE void clearTranscript();

signals:
    void changed();
    void expandedChanged();
    // The chat screen asks "Clear transcript?" in the variant for `whileListening`.
    void clearTranscriptRequested(bool whileListening);

private:
    QString transcript() const;
    UserDefaults& defaults() const;

    std::shared_ptr<ListeningControl> m_listening;
    UserDefaults& m_defaults;
    bool m_expanded = false;
};

} // namespace qm

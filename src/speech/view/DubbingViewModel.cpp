// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/view/DubbingViewModel.h"

#include "base/RequiredCollaborator.h"
#include "core/FailureCause.h"
#include "core/Localization.h"
#include "core/LocalizedCount.h"
#include "core/PlaceholderFormat.h"
#include "core/UserFacingErrorText.h"
#include "core/QuillmarshLog.h"
#include "core/settings/SettingsKeys.h"
#include "core/types/DefaultTranslationTarget.h"
#include "platform/FileManager.h"
#include "speech/dubbing/DubbingService.h"
#include "ui/InterfaceLanguage.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QPointer>
#include <QVariantMap>

#include <algorithm>
#include <vector>

namespace qm {

namespace {

// Turns the dubbing service's state into texts and flags for the sheet, and the sheet's input into
// calls on the service. The service holds the phase, cues, speakers and result; kept here are the
// screen's own choices, such as the file, languages, consent, ticks and regeneration marks. News
// from the service comes in through `serviceChanged`, which refreshes the cue list and emits
// `changed`; a method that alters ticks or marks does both itself. Preparation starts only after
// consent, which is asked for when a file is there.
struct Language {
    const char* code;
    const char* english;
    const char16_t* russian;
    const char16_t* spanish;
};

// The five dubbing languages; their names in the interface language.
constexpr Language dubbingLanguages[] = {
    {"ru", "Russian", u"Русский", u"Ruso"},
    {"en", "English", u"Английский", u"Inglés"},
    {"es", "Spanish", u"Испанский", u"Español"},
    {"fr", "French", u"Французский", u"Francés"},
    {"de", "German", u"Немецкий", u"Alemán"},
};

bool showsModelNames()
{
    return SettingsKeys::showModelNames.read();
}

} // namespace

// The first target is worked out from `m_sourceLang`, which must therefore be declared before
// `m_targetLang`: members are initialised in the order of their declaration, not of this list.
DubbingViewModel::DubbingViewModel(Dependencies dependencies, std::optional<QString> file, QObject* parent)
    : QObject(parent), m_deps(std::move(dependencies)), m_file(std::move(file)), m_targetLang(firstTarget(m_sourceLang))
{
    // Comes before the first use of the service, which the methods below dereference without a
    // test of their own.
    requiredCollaborator(m_deps.service, "DubbingViewModel", "the dubbing service");
    connect(m_deps.service, &DubbingService::changed, this, &DubbingViewModel::serviceChanged);
    InterfaceLanguage::followChanges(this, [this] {
        refreshCues();
        emit changed();
    });
    // A sheet may open while the service is already at work. Recording the phase now lets
    // `serviceChanged` tell a real change of phase from other news.
    m_lastPhase = phase();
    QuillmarshLog::app.info(QStringLiteral("Dubbing sheet shows ") + m_lastPhase);
    // Cues left in the service from an earlier opening show at once, without waiting for its next
    // signal.
    refreshCues();
}

// `serviceChanged` compares these names as text, so a change to "done" has to be made there as
// well.
QString DubbingViewModel::phase() const
{
    switch (m_deps.service->phase()) {
    case DubbingService::Phase::idle: return QStringLiteral("idle");
    case DubbingService::Phase::preparing: return QStringLiteral("preparing");
    case DubbingService::Phase::review: return QStringLiteral("review");
    case DubbingService::Phase::rendering: return QStringLiteral("rendering");
    case DubbingService::Phase::done: return QStringLiteral("done");
    }
    return QStringLiteral("idle");
}

bool DubbingViewModel::isBusy() const
{
    return m_deps.service->isBusy();
}

double DubbingViewModel::progress() const
{
    return m_deps.service->progress();
}

QString DubbingViewModel::noteText() const
{
    const QString note = localized(m_deps.service->note());
    if (!showsModelNames() && containsTechnicalDetail(note))
        return localized(QStringLiteral("Processing locally\u2026"));
    return note;
}

QString DubbingViewModel::errorText() const
{
    // With model names hidden, a known cause wins over the stored message, and a message with
    // technical detail is masked. With model names shown, the localised message goes out whole,
    // even when its cause is known.
    const std::optional<QString> error = m_deps.service->lastError();
    if (!error)
        return {};
    // A known cause is said plainly, in the interface language of now.
    if (const std::optional<FailureCause> cause = m_deps.service->lastErrorCause(); cause && !showsModelNames())
        return failureCauseText(*cause);
    const QString text = localized(*error);
    // Masked with the dubbing sentence: the setup wording would send the user
    // to their connection and disk for a failure of neither. The sheet has no
    // diagnostics of its own; the report is in Help & Feedback.
    if (!showsModelNames() && containsTechnicalDetail(text))
        return localized(QStringLiteral("Dubbing could not finish. The diagnostics report in Help & Feedback shows "
                                        "the technical details."));
    return text;
}

bool DubbingViewModel::sidecarInstalled() const
{
    return m_deps.service->isSidecarInstalled();
}

QString DubbingViewModel::translationNote() const
{
    // Equal languages need no translator, so a pair such as "ru" to "ru" gets the general note
    // even when the translator is not ready.
    if (m_sourceLang != m_targetLang && !m_deps.service->isTranslatorReady())
        return localized(QStringLiteral("The local translator is not ready. Install the recommended local package first."));
    return localized(QStringLiteral("Translation uses the best ready local quality for this computer."));
}

QString DubbingViewModel::fileName() const
{
    return m_file ? QFileInfo(*m_file).fileName() : localized(QStringLiteral("Choose audio or video\u2026"));
}

QVariantList DubbingViewModel::languages() const
{
    // The name stands first in each pair because the sort compares it first. With English names
    // the codes come out as en, fr, de, ru, es.
    std::vector<std::pair<QString, QString>> named;
    for (const Language& language : dubbingLanguages)
        named.emplace_back(localizedVariant(QString::fromLatin1(language.english), QString::fromUtf16(language.russian),
                                            QString::fromUtf16(language.spanish)),
                           QString::fromLatin1(language.code));
    // Plain comparison of the shown names, not the locale's collation.
    std::sort(named.begin(), named.end());
    QVariantList list;
    for (const auto& [name, code] : named)
        list.append(QVariantMap{{QStringLiteral("code"), code}, {QStringLiteral("name"), name}});
    return list;
}

// Leaves the target alone, so the two languages may become equal here; `startFromLanguage` is what
// moves the target away from the source.
void DubbingViewModel::setSourceLang(const QString& code)
{
    if (m_sourceLang != code) {
        m_sourceLang = code;
        emit changed();
    }
}

// A language outside the table leaves both choices as they were: "es_MX" becomes "es" and is
// taken, while "pt-BR" becomes "pt" and is ignored.
void DubbingViewModel::startFromLanguage(const QString& code)
{
    // Transcripts carry codes such as "en" or "en-US"; the sheet dubs by base language.
    const QString base = code.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
    const auto known = [&](const Language& language) { return base == QLatin1String(language.code); };
    if (std::none_of(std::begin(dubbingLanguages), std::end(dubbingLanguages), known))
        return;
    // The source goes first, since both the clash test and the new target are read from it.
    setSourceLang(base);
    if (m_targetLang == m_sourceLang)
        setTargetLang(firstTarget(m_sourceLang));
}

// The constructor calls this from its initialiser list, so it has to work from its argument and
// not from members that may not be set yet.
QString DubbingViewModel::firstTarget(const QString& source)
{
    // The rule every translation surface starts from, over the dubbing languages.
    QStringList offered;
    for (const Language& language : dubbingLanguages)
        offered << QString::fromLatin1(language.code);
    return defaultTranslationTarget(source, interfaceLanguageCode(), offered);
}

void DubbingViewModel::setTargetLang(const QString& code)
{
    if (m_targetLang != code) {
        m_targetLang = code;
        emit changed();
    }
}

void DubbingViewModel::setSpeakers(int count)
{
    // Bounding before comparing means that a request for 9 while 6 is set emits nothing; 0 is
    // taken as 1.
    const int bounded = std::clamp(count, 1, 6);
    if (m_speakers != bounded) {
        m_speakers = bounded;
        emit changed();
    }
}

QString DubbingViewModel::speakersLabel() const
{
    return formatPlaceholders(localized(QStringLiteral("Speakers: %d")), {QString::number(m_speakers)});
}

void DubbingViewModel::setShowDeleteResult(bool shown)
{
    if (m_showDeleteResult != shown) {
        m_showDeleteResult = shown;
        emit changed();
    }
}

bool DubbingViewModel::hasResult() const
{
    return m_deps.service->resultDir().has_value();
}

QStringList DubbingViewModel::speakerLabels() const
{
    return m_deps.service->speakers();
}

QString DubbingViewModel::summaryText() const
{
    const qint64 lines = static_cast<qint64>(m_deps.service->cues().size());
    const qint64 speakers = m_deps.service->speakers().size();
    // Each count goes in twice: as a number to `localizedCount` and as the text that fills the
    // placeholder.
    return formatPlaceholders(localizedCount(QStringLiteral("%d lines"), lines), {QString::number(lines)})
           + QStringLiteral(" \u00b7 ")
           + formatPlaceholders(localizedCount(QStringLiteral("%d speakers"), speakers), {QString::number(speakers)});
}

QString DubbingViewModel::markedText() const
{
    if (m_regenMarked.isEmpty())
        return {};
    const qint64 count = m_regenMarked.size();
    return QStringLiteral("\u00b7 ")
           + formatPlaceholders(localizedCount(QStringLiteral("%d marked \u2014 press Render"), count),
                                {QString::number(count)});
}

// `acceptDrop` runs this as background work, so it should stay clear of changing state: of this
// object it reads just `m_deps`, which nothing here alters after construction.
bool DubbingViewModel::isAcceptedMedia(const QString& path) const
{
    // Qt may open the file to look at its content as well as its name, which can be slow on some
    // drives.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    const QString name = type.name();
    if (type.isValid() && (name.startsWith(QLatin1String("audio/")) || name.startsWith(QLatin1String("video/"))))
        return true;
    const QString extension = QFileInfo(path).suffix().toLower();
    // Reached when the MIME type is neither audio nor video. "Clip.MKV" is looked up as "mkv";
    // without an extension test the file is refused.
    return m_deps.isKnownMediaExtension && m_deps.isKnownMediaExtension(extension);
}

void DubbingViewModel::chooseFile(const QUrl& url)
{
    if (!url.isLocalFile())
        return;
    m_file = url.toLocalFile();
    emit changed();
}

void DubbingViewModel::openFileChooser()
{
    if (!m_deps.chooseMediaFile || !sidecarInstalled())
        return;
    // The dialog may answer after the sheet has closed, so the callback holds a guarded pointer
    // and then does nothing.
    m_deps.chooseMediaFile([self = QPointer<DubbingViewModel>(this)](const QUrl& url) {
        if (self)
            self->chooseFile(url);
    });
}

void DubbingViewModel::acceptDrop(const QList<QUrl>& urls)
{
    // The first URL alone decides: if it is not a local file, the drop is ignored even when local
    // files follow it.
    if (urls.isEmpty() || !urls.first().isLocalFile())
        return;
    const QString path = urls.first().toLocalFile();
    m_work.start(
        this, [this, path](std::stop_token) { return isAcceptedMedia(path); },
        [this, path](bool accepted) {
            // A refused drop keeps the file chosen before it.
            if (!accepted)
                return;
            m_file = path;
            emit changed();
        });
}

void DubbingViewModel::requestPreparation()
{
    if (!m_file)
        return;
    // Consent lasts as long as this object, so a second preparation on the same screen starts
    // without the question.
    if (m_consentGiven) {
        startPreparation();
        return;
    }
    m_showConsent = true;
    emit changed();
}

void DubbingViewModel::handleConsent(bool agreed)
{
    m_showConsent = false;
    // An earlier yes is kept: declining a later question does not withdraw it.
    m_consentGiven = m_consentGiven || agreed;
    // Sent before the start, so the question is gone from the screen before the service reports
    // its first change.
    emit changed();
    if (agreed)
        startPreparation();
}

void DubbingViewModel::startPreparation()
{
    // Tested again because `handleConsent` comes here directly, and `resetScreen` may have cleared
    // the file while the question stood open.
    if (!m_file)
        return;
    m_deps.service->prepare(*m_file, m_sourceLang, m_targetLang, m_speakers);
}

void DubbingViewModel::startRender()
{
    m_deps.service->render();
}

void DubbingViewModel::cancelWork()
{
    m_deps.service->cancel();
}

// Languages, speaker count and consent survive, so the next file starts from the same choices.
void DubbingViewModel::resetScreen()
{
    m_deps.service->cancel();
    m_deps.service->reset();
    m_file.reset();
    // Ticks and marks are bare cue indices; left in place, they would attach themselves to the
    // cues of the next file with the same numbers.
    m_selected.clear();
    m_regenMarked.clear();
    refreshCues();
    emit changed();
}

void DubbingViewModel::confirmDeleteResult()
{
    m_showDeleteResult = false;
    // On success `resetScreen` emits `changed`; on failure the closed question still has to be
    // announced.
    if (m_deps.service->deleteResult())
        resetScreen();
    else
        emit changed();
}

void DubbingViewModel::revealResult()
{
    if (const auto result = m_deps.service->resultDir(); result && m_deps.fileManager) {
        QuillmarshLog::app.info(QStringLiteral("Dubbing reveals its result in the file manager"));
        m_deps.fileManager->revealFile(*result);
    }
}

void DubbingViewModel::notePlacement(const QString& part, const QRectF& rectInWindow)
{
    // An unknown part reads as an empty rectangle at the origin, so a first report of exactly that
    // is neither stored nor logged. Repeated reports of one place are dropped too.
    if (m_placements.value(part) == rectInWindow)
        return;
    m_placements.insert(part, rectInWindow);
    QuillmarshLog::app.debug(QStringLiteral("Dubbing %1 at %2,%3 size %4x%5 in the window")
                                 .arg(part)
                                 .arg(qRound(rectInWindow.x()))
                                 .arg(qRound(rectInWindow.y()))
                                 .arg(qRound(rectInWindow.width()))
                                 .arg(qRound(rectInWindow.height())));
}

void DubbingViewModel::close()
{
    // While the service is busy the request is ignored; otherwise the owner is asked to close, and
    // this object does not delete itself.
    if (!isBusy())
        emit closeRequested();
}

void DubbingViewModel::setCueSelected(int idx, bool selected)
{
    if (selected == m_selected.contains(idx))
        return;
    if (selected)
        m_selected.insert(idx);
    else
        m_selected.remove(idx);
    refreshCues();
    emit changed();
}

void DubbingViewModel::setCueText(int idx, const QString& text)
{
    // Goes to the service alone; the list's copy is renewed when the service announces a change.
    m_deps.service->setCueText(idx, text);
}

void DubbingViewModel::commitRename(const QString& label, const QString& name)
{
    m_deps.service->renameSpeaker(label, name);
}

void DubbingViewModel::regenerateSelected()
{
    if (m_selected.isEmpty())
        return;
    // Marks add up over several rounds, while the service is handed just this round's ticks: with
    // 2 marked and 2 and 3 ticked, the marks become 2 and 3, and the service again gets both.
    m_regenMarked.unite(m_selected);
    std::vector<int> indices(m_selected.begin(), m_selected.end());
    // A `QSet` has no fixed order, so the indices are sorted to reach the service in ascending
    // order.
    std::sort(indices.begin(), indices.end());
    // Cleared after the copy and before the service call: should the service signal during that
    // call, `serviceChanged` already shows the new ticks and marks.
    m_selected.clear();
    m_deps.service->markForRegeneration(indices);
    refreshCues();
    emit changed();
}

int DubbingViewModel::speakerColorIndex(const QString& label) const
{
    return DubbingCueListModel::speakerColorIndex(label);
}

void DubbingViewModel::serviceChanged()
{
    const QString now = phase();
    if (now != m_lastPhase) {
        // An open delete question stays up only if the new phase is "done"; news within one phase
        // leaves it as it is.
        m_showDeleteResult = m_showDeleteResult && now == QLatin1String("done");
        m_lastPhase = now;
        QuillmarshLog::app.info(QStringLiteral("Dubbing sheet shows ") + now);
    }
    // Outside the phase test, because cues can change while the phase stays the same.
    refreshCues();
    emit changed();
}

void DubbingViewModel::refreshCues()
{
    m_cues.show(m_deps.service->cues(), m_selected, m_regenMarked);
}

} // namespace qm

// The survey view's voting side: this user's selections and the votes they send, the results the room
// counts and sends back, sharing them, and saving them as an HTML page.
#include "base/log.h"
#include "base/vutil.h"
#include "protocol/roomApi.h"
#include "store/permissionIds.h"
#include "ui/content/surveyView.h"
#include "ui/foundation/fileDialogs.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/vDialog.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTextStream>
#include <QToolButton>

namespace {

const char* const kShareIcon = ":sharedWidgets/surveyShare.png";
const char* const kShareOffIcon = ":sharedWidgets/surveyShareOff.png";

const char* const kHtmlColours[SurveyView::kAnswers]
    = { "#993333", "#33CC33", "#6633CC", "#FFCC66", "#0099CC", "#FF6633", "#339966", "#99CCCC", "#CCCC00", "#990099" };

// Returns the named resource if it exists, otherwise the on or off picture from the room images.
QString fallbackShareIcon(const char* file)
{
    const QString name = QString::fromLatin1(file);
    if (QFile::exists(name))
        return name;
    // This compares pointers, not text: callers have to pass kShareIcon itself, since an equal
    // string at another address could get the off picture.
    return file == kShareIcon ? QStringLiteral(":sharedWidgets/images/room/shareOn.png")
                              : QStringLiteral(":sharedWidgets/images/room/share_v2.png");
}

QString barText(int ticks)
{
    return QLatin1Char('[') + QString(ticks, QLatin1Char('|')) + QLatin1Char(']');
}

} // namespace

// ---- Voting ----

void SurveyView::onAnswerClicked(int answer, bool select)
{
    // m_buttons is indexed with answer below, and without a room no vote could go out, so neither
    // case changes a selection.
    if (answer < 0 || answer >= kAnswers || !m_room)
        return;
    const int allowed = m_item.numSelectionsAllowed;
    const bool lastInUse = m_lastChoice >= 0 && m_lastChoice < m_item.answerCount;
    if (select) {
        if (m_selectionsMade == allowed) {
            // With one vote allowed and changes permitted, a click on another answer moves the
            // vote. If answer 0 is selected and 2 is clicked, button 0 goes off, button 2 goes on,
            // one change from 0 to 2 is sent and m_selectionsMade stays 1. Otherwise a click at
            // the limit does nothing, so with several votes one has to be withdrawn first.
            if (allowed == 1 && m_item.voteChange && lastInUse) {
                m_buttons[m_lastChoice]->setSelected(false);
                m_buttons[answer]->setSelected(true);
                m_room->sendSurveyChangeVote(
                    m_room->sessionGuid(), m_item.itemID, uint32_t(m_lastChoice), uint32_t(answer));
                m_lastChoice = answer;
            }
            return;
        }
        m_buttons[answer]->setSelected(true);
        ++m_selectionsMade;
        // The last vote is spent and can't be taken back, so the unselected answers are disabled;
        // the chosen ones stay enabled.
        if (m_selectionsMade == allowed && !m_item.voteChange)
            for (int i = 0; i < m_item.answerCount && i < kAnswers; ++i)
                if (!m_buttons[i]->isSelected())
                    m_buttons[i]->setEnabled(false);
        if (m_lastChoice >= 0 && m_selectionsMade > allowed) {
            m_buttons[m_lastChoice]->setSelected(false);
            m_room->sendSurveyChangeVote(
                m_room->sessionGuid(), m_item.itemID, uint32_t(m_lastChoice), uint32_t(answer));
            m_lastChoice = answer;
        } else {
            m_lastChoice = answer;
            // The last argument is 1 for a vote given; the deselect path below sends 0 for a vote
            // withdrawn.
            m_room->sendSurveyVote(m_room->sessionGuid(), m_item.itemID, uint32_t(answer), 1);
        }
        return;
    }
    if (!m_item.voteChange)
        return;
    m_buttons[answer]->setSelected(false);
    // Clearing the last choice along with the count lets the next click count as a new vote. With
    // one vote allowed, the count goes from 1 to 0, so that click misses the limit check above and
    // sends a vote, not a change.
    m_lastChoice = -1;
    if (m_selectionsMade > 0)
        --m_selectionsMade;
    m_room->sendSurveyVote(m_room->sessionGuid(), m_item.itemID, uint32_t(answer), 0);
}

// ---- Results ----

void SurveyView::showResults(int64_t participants, int64_t voters, const uint32_t* counts)
{
    // The larger number is the base, so participation stays within 100 percent when voters
    // outnumber the participants: 3 participants and 5 voters give 5 as the total and 100 percent.
    const int64_t total = std::max(participants, voters);
    for (int i = 0; i < m_item.answerCount && i < kAnswers; ++i) {
        const uint32_t count = voters > 0 ? counts[i] : 0;
        m_counts[i] = count;
        // The product is taken in 64 bits, as a 32-bit count times 100 can overflow. The division
        // drops the fraction, so 2 votes of 3 voters show as 66.
        const int percent = voters > 0 ? int(int64_t(count) * 100 / voters) : 0;
        m_bars[i]->setValue(percent);
        const QString text = m_item.showCounts ? QStringLiteral("(%1) %2").arg(count).arg(percent) + QLatin1Char('%')
                                               : QStringLiteral("%1").arg(percent) + QLatin1Char('%');
        if (m_resultLabels[i]->text() != text)
            m_resultLabels[i]->setText(text);
    }
    const int participation = total > 0 ? int(voters * 100 / total) : 0;
    const QString tail = QStringLiteral("% ") + tr("Participation");
    // 3 voters of 4 read "(3/4) 75% Participation" with counts shown and "75% Participation"
    // without.
    m_participationLabel->setText(m_item.showCounts
            ? QStringLiteral("(%1/%2) %3").arg(voters).arg(total).arg(participation) + tail
            : QStringLiteral("%1").arg(participation) + tail);
    m_participationBar->setValue(participation);
}

// Puts the answers in use back to an unvoted state: nothing selected, zero results, buttons
// enabled only while the survey runs. It sends nothing.
void SurveyView::updateVoting()
{
    const bool visible = resultsVisible() && m_running;
    for (int i = 0; i < m_item.answerCount && i < kAnswers; ++i) {
        m_buttons[i]->setSelected(false);
        m_buttons[i]->setEnabled(false);
        m_counts[i] = 0;
        m_bars[i]->setValue(0);
        m_bars[i]->update();
        m_bars[i]->setVisible(visible);
        m_resultLabels[i]->setVisible(visible);
        m_buttons[i]->setEnabled(m_running);
    }
    const uint32_t zeros[kAnswers] = {};
    // With zero voters, showResults writes 0% into the labels and the participation bar too, which
    // the loop leaves alone.
    showResults(0, 0, zeros);
    // These have to match the buttons just deselected, or onAnswerClicked would measure the next
    // click against votes that are gone.
    m_selectionsMade = 0;
    m_lastChoice = -1;
}

void SurveyView::showResultRows(bool shown)
{
    for (int i = 0; i < m_item.answerCount && i < kAnswers; ++i) {
        m_bars[i]->setVisible(shown);
        m_resultLabels[i]->setVisible(shown);
    }
}

void SurveyView::setBarsShared(bool shared)
{
    for (int i = 0; i < m_item.answerCount && i < kAnswers; ++i)
        m_bars[i]->setShared(shared);
    m_participationBar->setShared(shared);
}

void SurveyView::setShareButtonIcon(const QString& file)
{
    setScaledButtonIcon(m_shareButton, file, m_scale);
}

// Changes only what this view shows; shareSurvey and hideSurvey do the sending. Users with the
// Surveys permission keep the rows in view when sharing ends, while for others the rows, the
// participation label and its bar are hidden.
void SurveyView::setResultsShared(bool shared)
{
    const bool manage = may(int(RoomPermission::Surveys));
    if (shared) {
        showResultRows(true);
        setBarsShared(true);
        m_participationLabel->show();
        setShareButtonIcon(fallbackShareIcon(kShareIcon));
        m_shareButton->setToolTip(tr("Do not share survey results with participants"));
        m_shareStatusLabel->setText(m_sharedText);
    } else {
        showResultRows(manage);
        if (manage)
            setBarsShared(false);
        m_participationLabel->setVisible(manage);
        if (!manage)
            m_participationBar->hide();
        setShareButtonIcon(fallbackShareIcon(kShareOffIcon));
        m_shareButton->setToolTip(tr("Share survey results with participants"));
        m_shareStatusLabel->setText(m_notSharedText);
    }
    m_resultsShared = shared;
    if (!m_refreshPending)
        m_shareStatusLabel->setVisible(manage);
}

void SurveyView::shareSurvey()
{
    if (m_room)
        m_room->sendSurveyShare(m_room->sessionGuid(), m_item.itemID, 1);
    // The view switches at once, without waiting for the room to answer.
    setResultsShared(true);
}

void SurveyView::hideSurvey()
{
    if (m_room)
        m_room->sendSurveyShare(m_room->sessionGuid(), m_item.itemID, 0);
    setResultsShared(false);
}

void SurveyView::shareHideSurvey()
{
    if (m_resultsShared)
        hideSurvey();
    else
        shareSurvey();
}

void SurveyView::clearSurvey()
{
    // The view resets when the room's copy comes back.
    if (m_room)
        m_room->sendSurveyClear(m_room->sessionGuid(), m_item.itemID);
}

// ---- Saving the results ----

void SurveyView::onSave()
{
    // The permission is checked here, again when the dialog is accepted and again before writing,
    // so losing it while the dialog is open stops the save.
    if (!may(int(RoomPermission::Export)))
        return;
    m_saveDialog = new QtSaveAsDialog(
        this, QDir::homePath(), QStringLiteral("html"), tr("Html Files (*.html)"), makeSafeFileName(m_item.name));
    connect(m_saveDialog, &QDialog::accepted, this, &SurveyView::onSaveFilesSelected);
    m_saveDialog->open();
}

void SurveyView::onSaveFilesSelected()
{
    if (!may(int(RoomPermission::Export)) || !m_saveDialog)
        return;
    saveChosenFiles(m_saveDialog->selectedFiles());
}

void SurveyView::saveChosenFiles(const QStringList& files)
{
    if (files.size() == 1)
        saveToFile(files.first());
}

void SurveyView::saveToFile(const QString& path)
{
    if (!may(int(RoomPermission::Export)) || path.isEmpty())
        return;
    QFile file(path);
    if (!writeHtml(file))
        new VDialog(nullptr, nullptr, tr("Save Failed"), tr("Unable to save the survey."), this);
}

bool SurveyView::writeHtml(QFile& file)
{
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate))
        return false;
    // Who may see the results here may take them home; nobody else.
    const bool results = resultsVisible();
    const QString rn = QStringLiteral("\r\n");
    QTextStream out(&file);
    out.setCodec("UTF-8");
    // Codec and byte order mark have to be set before the first text is written, since the mark
    // goes at the start of the output.
    out.setGenerateByteOrderMark(true);
    out << "<html><head>" << rn << "<title>" << m_item.name.toHtmlEscaped() << "</title>" << rn;
    out << "<style>" << rn;
    const QString font = QStringLiteral("font-size: 10pt; font-family: Arial; font-weight: normal;");
    out << "BODY { background-color: white; color:black; }" << rn;
    out << "TD { " << font << " }" << rn;
    out << ".Text { " << font << " }" << rn;
    out << ".TextWhite { " << font << " color: white; }" << rn;
    for (int i = 0; i < kAnswers; ++i)
        out << ".Text" << i << " { " << font << " color: " << kHtmlColours[i] << "; }" << rn;
    out << "</style>" << rn << "</head>" << rn << "<body BGCOLOR=#FFFFFF>" << rn;
    out << "<p>" << rn << "<h3>" << tr("Question") << "</h3><p>" << rn << m_item.question.toHtmlEscaped();
    out << "<p>" << rn << "<table CELLPADDING=4>" << rn;
    out << "<tr><th>" << tr("Answers") << "</th>";
    if (results) {
        if (m_item.showCounts)
            out << "<th>" << tr("Count") << "</th>";
        out << "<th>" << tr("Percent") << "</th>";
        // Fifty white ticks on the white page can't be seen, but they hold the column as wide as
        // the bar of a 100 percent answer.
        out << "<th ALIGN=\"left\" CLASS=\"TextWhite\">" << barText(50) << "</th>";
    }
    out << "</tr>" << rn;
    for (int i = 0; i < m_item.answerCount && i < kAnswers; ++i) {
        out << "<tr><td>" << m_item.answers[i].toHtmlEscaped() << "</td>" << rn;
        if (results) {
            if (m_item.showCounts)
                out << "<td ALIGN=\"right\">" << m_counts[i] << "</td>" << rn;
            // The page takes the percentage from the bar on screen, so both show the same figure.
            const int percent = m_bars[i]->value();
            out << "<td ALIGN=\"right\">" << percent << "%</td>" << rn;
            if (percent == 0)
                out << "<td ALIGN=\"left\" CLASS=\"TextWhite\">";
            else
                out << "<td ALIGN=\"left\" CLASS=\"Text" << i << "\">";
            // One tick stands for 2 percent: 75 gives 37 and 100 gives 50. Taking 1 percent as one
            // tick keeps a very small share visible, where halving would leave 0.
            const int ticks = percent == 1 || percent == 2 ? 1 : percent / 2;
            out << barText(std::max(0, ticks)) << "</td>" << rn;
        }
        out << "</tr>" << rn;
    }
    out << "</table><p>" << rn;
    if (results)
        out << m_participationLabel->text() << rn;
    out << "</body></html>" << rn;
    // Buffered text has to reach the file before it closes, and the status is read after that so a
    // failed write counts.
    out.flush();
    file.close();
    return out.status() == QTextStream::Ok;
}

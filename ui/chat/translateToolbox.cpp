/*
 * A strip next to the chat input that shows the chat language and runs dictation. The language
 * button opens the room's translation settings; the remaining controls start hidden. Whether
 * dictation is running is kept by the chat widget, not here: onDictation toggles it there and then
 * sets the controls to match. While recording, a timer counts down and ends the dictation through
 * that same method, and onDictationResult later decides whether the recognised text can be sent.
 */
#include "ui/chat/translateToolbox.h"

#include "base/userPrefs.h"
#include "protocol/roomApi.h"
#include "ui/chat/chatWidget.h"
#include "ui/chat/vedit.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/theme.h"
#include "ui/foundation/vProgressBar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

namespace {

const char* const kLanguageButtonSheet
    = "QPushButton { color:black; background-color: transparent; border: 1px solid gray; border-radius: 3px; } "
      "QPushButton:hover { color:black; background-color: rgba(80,80,80,100); border: 1px solid black; "
      "border-radius: 4px; border-style: solid; } QPushButton:focus{ border: 1px black; border-style: dashed; "
      "border-radius: 0px; } QPushButton:disabled{ color:lightGray; background-color:darkGray } ";
const char* const kLabelSheet = "color: black; background-color: transparent;";

} // namespace

// Translates a spoken-language code with region into the chat's language code. The exact cases
// must come before the cut to two letters, which would turn both pt_BR and pt_PT into "pt" and
// cn_MA into "cn". Other codes lose their region: en_US gives "en", and an empty code stays empty.
QString chatLanguageForSpokenCode(const QString& code)
{
    if (code == QLatin1String("zh_TW") || code == QLatin1String("zh_HK"))
        return QStringLiteral("zh-CHT");
    if (code == QLatin1String("cn_MA"))
        return QStringLiteral("zh-cn");
    if (code == QLatin1String("pt_BR"))
        return QStringLiteral("pt-br");
    if (code == QLatin1String("pt_PT"))
        return QStringLiteral("pt-pt");
    return code.left(2);
}

// The chat is used without a null check, here and in paintEvent, so it must exist before the tool
// box and stay alive as long as it can be painted.
TranslateSendSideToolbox::TranslateSendSideToolbox(QWidget* parent, ChatWidget* chat)
    : QWidget(parent)
    , m_chat(chat)
{
    const QScreen* s = screen();
    m_languageButton = new QPushButton(m_chat->chatLanguage.toUpper(), this);
    m_languageButton->setToolTip(tr("Chat language"));
    m_languageButton->setAccessibleName(tr("Chat language"));
    m_languageButton->setFlat(true);
    m_languageButton->setFont(sharedFont8pt());
    m_languageButton->setFixedSize(uiScaled(28, s), uiScaled(28, s));
    m_languageButton->setStyleSheet(QString::fromLatin1(kLanguageButtonSheet));
    connect(m_languageButton, &QPushButton::clicked, this, &TranslateSendSideToolbox::onCurrentLangButton);

    // The dictation controls are the tool box's children but in no layout; they stay hidden until used.
    m_languageChooser = new QComboBox(this);
    m_languageChooser->setToolTip(tr("Choose Spoken Language"));
    m_languageChooser->setAccessibleName(tr("Choose Spoken Language"));
    m_languageChooser->setFocusPolicy(Qt::WheelFocus);
    m_languageChooser->setFont(sharedFont8pt());
    m_languageChooser->setMinimumSize(uiScaled(100, s), uiScaled(28, s));
    // activated comes only from a choice by the user, so filling the box or selecting an entry
    // from code does not overwrite the saved language.
    connect(
        m_languageChooser, QOverload<int>::of(&QComboBox::activated), this, &TranslateSendSideToolbox::onLangChoice);

    m_recordButton = new QPushButton(tr("Record"), this);
    // A click flips the checked state by itself; onDictation then sets it again to match what the
    // chat really does.
    m_recordButton->setCheckable(true);
    m_recordButton->setToolTip(tr("Record"));
    m_recordButton->setAccessibleName(tr("Record"));
    m_recordButton->setFocusPolicy(Qt::WheelFocus);
    m_recordButton->setStyleSheet(g_lightGreyFramedButtonStyle);
    m_recordButton->setFont(sharedFont8pt());
    m_recordButton->setMinimumSize(uiScaled(100, s), uiScaled(28, s));
    connect(m_recordButton, &QPushButton::clicked, this, &TranslateSendSideToolbox::onDictation);

    m_sendButton = new QPushButton(tr("Send Text"), this);
    m_sendButton->setToolTip(tr("Send Text"));
    m_sendButton->setAccessibleName(tr("Send Text"));
    m_sendButton->setFocusPolicy(Qt::WheelFocus);
    m_sendButton->setStyleSheet(g_lightGreyButtonStyle);
    m_sendButton->setFlat(true);
    m_sendButton->setFont(sharedFont8pt());
    m_sendButton->setMinimumSize(uiScaled(100, s), uiScaled(28, s));
    connect(m_sendButton, &QPushButton::clicked, this, &TranslateSendSideToolbox::onSendText);

    m_progressBar = new VProgressBar(this);
    m_progressBar->setOrientation(Qt::Horizontal);
    m_progressBar->setRange(0, 100);
    m_progressBar->setValue(0);
    m_progressBar->setFixedSize(uiScaled(95, s), uiScaled(8, s));

    m_countdownLabel = new QLabel(QStringLiteral("55"), this);
    m_countdownLabel->setFont(sharedFont8pt());
    m_processingLabel = new QLabel(tr("Processing..."), this);
    m_processingLabel->setStyleSheet(QString::fromLatin1(kLabelSheet));
    m_processingLabel->setFont(sharedFont8pt());
    m_chattingInLabel = new QLabel(tr("I am chatting in ..."), this);
    m_chattingInLabel->setStyleSheet(QString::fromLatin1(kLabelSheet));
    m_chattingInLabel->setFont(sharedFont8pt());
    // Hidden explicitly, because otherwise showing the tool box would show these children too.
    for (QWidget* w : std::initializer_list<QWidget*> { m_languageChooser, m_recordButton, m_sendButton, m_progressBar,
             m_countdownLabel, m_processingLabel, m_chattingInLabel })
        w->hide();

    // Both timers are only created and connected here; the record timer runs from the start of a
    // dictation to its end.
    m_recordTimer = new QTimer(this);
    connect(m_recordTimer, &QTimer::timeout, this, &TranslateSendSideToolbox::onRecordTimer);
    m_waitTimer = new QTimer(this);
    connect(m_waitTimer, &QTimer::timeout, this, &TranslateSendSideToolbox::onWaitTimer);
    m_busyImage = QImage(themeImagePath(1));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_languageButton);
    layout->addStretch(15);
}

void TranslateSendSideToolbox::onCurrentLangButton()
{
    if (RoomApi* room = m_chat->room()) {
        room->unclearNotify25(false);
        room->showTranslationServicesSettings();
    }
    // Without this the button would keep the dashed focus border of its style sheet after the
    // click. It happens with or without a room.
    m_languageButton->clearFocus();
}

void TranslateSendSideToolbox::onLangChoice(int index)
{
    const QString name = m_languageChooser->itemText(index);
    QString code;
    // The box holds only display names, so the code is found by searching the map backwards, from
    // value to key. If two codes share a name, the first in the map's order wins; if none matches,
    // the code stays empty and is used and saved as such.
    for (auto it = languageNames.constBegin(); it != languageNames.constEnd(); ++it) {
        if (it.value() == name) {
            code = it.key();
            break;
        }
    }
    m_chat->spokenLanguage = code;
    m_chat->chatLanguage = chatLanguageForSpokenCode(code);
    // The target follows the chat language, so choosing zh_TW sets both to zh-CHT. Only the spoken
    // code is saved below.
    m_chat->targetLanguage = m_chat->chatLanguage;
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(QStringLiteral("SpokenLanguageCode"), code);
}

// Serves both the record button and the expired countdown. It toggles first and then asks the chat
// for its state, so if a dictation did not start, the controls go back to idle instead of showing
// a recording.
void TranslateSendSideToolbox::onDictation()
{
    m_chat->toggleDictation();
    m_progressBar->setValue(0);
    if (m_chat->isDictating()) {
        m_sendButton->hide();
        m_processingLabel->hide();
        // Set afresh at each start, so time left over from a recording stopped early is not
        // carried over.
        m_countdown = kDictationSeconds;
        m_countdownLabel->setText(QString::number(m_countdown));
        m_progressBar->show();
        m_countdownLabel->show();
        m_recordButton->setChecked(true);
        m_recordButton->setFont(sharedFont7pt());
        m_recordButton->setText(tr("Stop Recording"));
        m_recordTimer->start(kRecordTickMs);
    } else {
        m_progressBar->hide();
        m_countdownLabel->hide();
        m_recordButton->setChecked(false);
        m_recordButton->setFont(sharedFont8pt());
        m_recordButton->setText(tr("Record"));
        m_recordTimer->stop();
    }
    update();
}

void TranslateSendSideToolbox::onRecordTimer()
{
    if (!m_chat->isDictating())
        return;
    // The old value is tested, so the label never shows 0: with 3 left, two ticks show 2 and 1,
    // and the third stops the dictation. onDictation toggles, which is why the check above is
    // needed: a late tick after the end would start a new recording.
    const int before = m_countdown--;
    if (before <= 1)
        onDictation();
    else
        m_countdownLabel->setText(QString::number(m_countdown));
}

void TranslateSendSideToolbox::onDictationResult(bool ok)
{
    m_busy = false;
    if (ok) {
        m_processingLabel->hide();
        Vedit* input = m_chat->input();
        // The send button appears only when there is something to send. The hint shown in an empty
        // input does not count as text, nor do blanks alone.
        if (!input->isHintShown() && !input->toPlainText().trimmed().isEmpty())
            m_sendButton->show();
    } else {
        m_processingLabel->setText(tr("Error: Speech not\nrecognized"));
    }
    update();
}

void TranslateSendSideToolbox::hideSendButton()
{
    m_sendButton->hide();
}

void TranslateSendSideToolbox::onSendText()
{
    // Hidden before the text is sent, so a second click cannot send it again.
    m_sendButton->hide();
    m_chat->onSend();
}

void TranslateSendSideToolbox::onWaitTimer()
{
    m_angle += kBusyStepDegrees;
    // 360 degrees has already been drawn and looks the same as 0, so the turn continues one step
    // further on: with a step of 30 the angles run 330, 360, 30.
    if (m_angle > 360.0)
        m_angle = kBusyStepDegrees;
    update();
}

void TranslateSendSideToolbox::applyScaleFactor()
{
    const QScreen* s = screen();
    // These numbers repeat those of the constructor and must be changed together with them;
    // uiScaled converts them for the screen the tool box is on now.
    m_languageButton->setFixedSize(uiScaled(28, s), uiScaled(28, s));
    m_recordButton->setMinimumSize(uiScaled(100, s), uiScaled(28, s));
    m_sendButton->setMinimumSize(uiScaled(100, s), uiScaled(28, s));
    m_progressBar->setFixedSize(uiScaled(95, s), uiScaled(8, s));
}

void TranslateSendSideToolbox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The corners given to QRect are inclusive, hence the 1 taken off: a width of 100 is filled
    // from 0 to 99. While dictating, the red area is one pixel smaller on each side and leaves the
    // edge unpainted.
    const int w = width() - 1;
    const int h = height() - 1;
    if (!m_chat->isDictating())
        p.fillRect(QRect(QPoint(0, 0), QPoint(w, h)), Qt::white);
    else
        p.fillRect(QRect(QPoint(1, 1), QPoint(w - 1, h - 1)), QColor(255, 90, 90));
    if (m_busy) {
        // Moves the origin to the centre of a 45-pixel image near the lower right corner, so that
        // the rotation turns the image on the spot. With a width of 200, w is 199, the centre lies
        // at 172.5 and the unrotated image spans 150 to 195. Translating must come before
        // rotating, or the image would circle around the widget's corner.
        p.translate(w - 49 + 22.5, h - 49 + 22.5);
        p.rotate(m_angle);
        p.drawImage(QPointF(-22.5, -22.5), m_busyImage);
    }
}

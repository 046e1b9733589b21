// The video-message dialog: its two modes, widgets, layout and painting, and the media side: recording
// the loopback audio and camera one into parts, playback at three speeds with seeking, and the parts
// handed out in bulks for the room server.
#include "ui/room/videoMail.h"

#include "base/globals.h"
#include "base/objMsg.h"
#include "base/vutil.h"
#include "media/codecThreads.h"
#include "media/vclientZanvo.h"
#include "store/streamFrame.h"
#include "ui/foundation/audioGraph.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/theme.h"
#include "ui/foundation/vDialog.h"
#include "ui/room/roomWidget.h"
#include "ui/sharing/balloonTip.h"
#include "ui/sharing/mediaWidget.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <algorithm>

using namespace VideoMessageParts;

namespace {

constexpr int kGraphMaxLevel = 7000;
const QColor kGraphColour(0, 146, 255);
// The first range of the progress bar and the slider, one minute; loadMessage() replaces it with
// the time of the message's last part.
constexpr int kLengthMs = 60000;
// A part is due this long before its time.
constexpr int kDueLeadMs = 19;
// At 1x an audio part later than this is not played.
constexpr int kLateAudioMs = 80;
constexpr int kPlaceholderImage = 41;
constexpr int kButtonStyle = 11;

// A function-local static, so it is constructed at the first call, whatever the order of static
// initialisation. While it is empty, now() reads timerNowMs().
VideoMail::Clock& testClock()
{
    static VideoMail::Clock clock;
    return clock;
}

// At 2x every second audio part is left out, counted over every dialog.
bool g_skipNextAudio = false;

const char kSpeedStyle[] = "QPushButton { border: 1px solid gray; border-radius: 6px;color:white; "
                           "background-color:qrgb(100,100,100,150) } QPushButton:hover { border: 1px solid white; "
                           "background-color: QLinearGradient( x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #375972, stop: "
                           "0.1 #376180, stop: 0.49 #375972, stop: 0.5 #376180, stop: 1 #375972);}";

// Takes the ready picture when there is one and otherwise wraps the raw buffer. A QImage over
// foreign memory does not own it, hence copy(): without it the result would still point into the
// frame's buffer after the frame is gone. Missing data or a size of zero gives a null image, which
// recordPicture() ignores.
QImage framePicture(const CapturedFrame& frame)
{
    if (!frame.m_image.isNull())
        return frame.m_image;
    if (!frame.m_raw || frame.m_width <= 0 || frame.m_height <= 0 || frame.m_rawFormat == QImage::Format_Invalid)
        return QImage();
    return QImage(frame.m_raw, frame.m_width, frame.m_height, frame.m_rawFormat).copy();
}

QCheckBox* makeCheckBox(const QString& text, const QString& tip, bool checked, QWidget* parent)
{
    auto* box = new QCheckBox(text, parent);
    box->setAccessibleName(text);
    box->setToolTip(tip);
    box->setFont(sharedFont11pt());
    box->setStyleSheet(QStringLiteral("QCheckBox { color: white; background-color: transparent; }"));
    box->setChecked(checked);
    return box;
}

// The accessible name is the tip, not the caption, so a screen reader announces "Save new message"
// where the button shows "Save".
QPushButton* makeTextButton(const QString& text, const QString& tip, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    button->setStyleSheet(themeStyleSheet(kButtonStyle));
    button->setFont(sharedFont10pt());
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

void VideoMail::setClockForTest(Clock clock)
{
    testClock() = std::move(clock);
}

// After this call the next audio part due at 2x is played and the one after it is left out.
void VideoMail::resetSkipToggleForTest()
{
    g_skipNextAudio = false;
}

// The record time, the play position and the frame spacing are all differences of this value, so a
// replaced clock moves them together.
qint64 VideoMail::now()
{
    return testClock() ? testClock()() : qint64(timerNowMs());
}

// Stores the mode and the stream id; the two other constructors call build() afterwards, which
// reads both: m_viewing picks the buttons and m_streamId goes to the decoder.
VideoMail::VideoMail(RoomWidget* parent, bool viewing, quint16 streamId)
    : QDialog(parent)
    , m_room(parent)
    , m_viewing(viewing)
    , m_streamId(streamId)
{
}

// Opens the dialog for recording. The encoder is created here and not in build(), so in a dialog
// opened for viewing recordPicture() ends after the preview.
VideoMail::VideoMail(RoomWidget* parent, quint16 streamId, bool audioOn)
    : VideoMail(parent, false, streamId)
{
    m_audioOn = audioOn;
    m_canDelete = true;
    m_videoOn = false;
    m_encoder = std::make_unique<VclientZanvo>(streamId, 0);
    m_encoder->requestFullFrame();
    build();
    // build() creates the box checked; this brings it in line with audioOn. onAudioCheckBox() does
    // not run, because it hangs on clicked, which setChecked() does not emit.
    m_audioCheck->setChecked(m_audioOn);
    m_recordButton->show();
    show();
    if (QWidget* tip = BalloonTip::make(tr("Click record button to start"), this)) {
        tip->adjustSize();
        // The tip's top right corner goes 30 pixels right of the button's middle, at its lower
        // edge. With a button 48 wide and a tip 200 wide, the tip starts 146 pixels left of the
        // button.
        const QPoint below
            = m_recordButton->mapToGlobal(QPoint(m_recordButton->width() / 2 + 30, m_recordButton->height()));
        tip->move(below.x() - tip->width(), below.y());
        tip->show();
    }
}

// Opens the dialog for viewing, still without content: the parts arrive through loadMessage(). A
// null item leaves m_item as it was constructed.
VideoMail::VideoMail(RoomWidget* parent, DBItem* item)
    : VideoMail(parent, true, 0)
{
    m_videoOn = false;
    if (item)
        m_item = *item;
    build();
    m_totalSize = m_item.dataSize;
    // The header shows the name up to its first space, so "Ann Room 3" gives "Ann".
    m_nameText = m_item.name.split(QLatin1Char(' ')).value(0);
    setWindowTitle(gFullProductName + QStringLiteral(" - ") + tr("Video message: ") + m_item.name);
    for (QWidget* w : std::initializer_list<QWidget*> {
             m_recordButton, m_liveGraph, m_livePreview, m_saveButton, m_progress, m_videoCheck, m_audioCheck })
        w->hide();
}

VideoMail::~VideoMail()
{
    m_recordTimer.stop();
    m_playTimer.stop();
    m_transferTimer.stop();
    m_exitTimer.stop();
}

int VideoMail::s(int n) const
{
    return uiScaled(n, screen());
}

// Creates the widgets of both modes, so the other methods can use them without asking for the
// mode; the unneeded ones are merely hidden. The mode and the stream id must be set before the
// call.
void VideoMail::build()
{
    setWindowFlags((windowFlags() & ~Qt::WindowMaximizeButtonHint) | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowIcon(QIcon(QStringLiteral(":/sharedWidgets/online.png")));
    setWindowTitle(gFullProductName + QStringLiteral(" - ") + tr("Video Message"));
    m_speedIndex = Normal;
    m_runningImage = QImage(QStringLiteral(":/sharedWidgets/running.png"));
    m_backgroundImage = QImage(QStringLiteral(":/sharedWidgets/background.png"));
    // The frame spacing counts from here at first, so a camera picture that comes sooner than
    // kFrameSpacingMs after this is not stored unless it is forced.
    m_frameStart = now();
    m_lastPacketId = 0;
    m_decoder = std::make_unique<VclientZanvo>(m_streamId, 0);
    m_recordTimer.setInterval(kRecordTickMs);
    m_playTimer.setInterval(kPlayTickMs);
    m_transferTimer.setInterval(kTransferTickMs);
    // Single shot, so that one start leads to one shutdown() signal.
    m_exitTimer.setSingleShot(true);
    connect(&m_recordTimer, &QTimer::timeout, this, &VideoMail::onRecordTimer);
    connect(&m_playTimer, &QTimer::timeout, this, &VideoMail::onPlayTimer);
    connect(&m_transferTimer, &QTimer::timeout, this, &VideoMail::onTransferTimer);
    connect(&m_exitTimer, &QTimer::timeout, this, &VideoMail::timedExit);

    m_livePreview = new MediaWidget(m_room, this);
    m_messageView = new MediaWidget(m_room, this);
    // Pictures of the message, not a stream of the room: filled to the view, never pinned.
    for (MediaWidget* view : { m_livePreview, m_messageView }) {
        view->setTitleVisible(false);
        view->setStreamType(StreamOther);
        view->pinButton()->setEnabled(false);
        view->setStretch(true);
    }
    for (AudioGraph** graph : { &m_liveGraph, &m_messageGraph }) {
        *graph = new AudioGraph(this, kGraphColour);
        (*graph)->setMaxLevel(kGraphMaxLevel);
    }
    m_recordButton = new QPushButton(this);
    m_playButton = new QPushButton(this);
    for (QPushButton* b : { m_recordButton, m_playButton }) {
        b->setMinimumSize(48, 48);
        b->setIconSize(QSize(44, 44));
        b->setStyleSheet(themeStyleSheet(kButtonStyle));
    }
    setButtonIcon(m_recordButton, ":/sharedWidgets/rnp_start.png", tr("Record"));
    setButtonIcon(m_playButton, ":/sharedWidgets/rnp_play.png", tr("Play"));
    m_videoCheck = makeCheckBox(tr("Add video"), tr("Add video to your recording"), false, this);
    m_audioCheck = makeCheckBox(tr("Add audio"), tr("Add audio to your recording"), true, this);
    m_progress = new QProgressBar(this);
    m_progress->setRange(0, kLengthMs);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setRange(0, kLengthMs);
    m_speedButton = new QPushButton(QStringLiteral("1x"), this);
    m_speedButton->setToolTip(tr("Playback speed"));
    m_speedButton->setAccessibleName(tr("Playback speed"));
    m_speedButton->setStyleSheet(QString::fromLatin1(kSpeedStyle));
    m_saveButton = makeTextButton(tr("Save"), tr("Save new message"), this);
    m_saveButton->setEnabled(false);
    m_cancelButton = makeTextButton(tr("Cancel"), tr("Cancel"), this);
    m_closeButton = makeTextButton(tr("Close"), tr("Close"), this);
    m_deleteButton = makeTextButton(tr("Delete"), tr("Delete"), this);

    connect(m_videoCheck, &QCheckBox::clicked, this, &VideoMail::onVideoCheckBox);
    connect(m_audioCheck, &QCheckBox::clicked, this, &VideoMail::onAudioCheckBox);
    connect(m_recordButton, &QPushButton::clicked, this, &VideoMail::onRecordButton);
    connect(m_playButton, &QPushButton::clicked, this, &VideoMail::onPlayButton);
    // valueChanged also fires when the timers move the slider, so its handler must not seek; it
    // just repaints the position text. Seeking is tied to the release of the handle.
    connect(m_slider, &QSlider::valueChanged, this, &VideoMail::onSlider);
    connect(m_slider, &QSlider::sliderPressed, this, &VideoMail::onSliderPressed);
    connect(m_slider, &QSlider::sliderReleased, this, &VideoMail::onSliderReleased);
    connect(m_speedButton, &QPushButton::clicked, this, &VideoMail::onSpeedFactor);
    connect(m_saveButton, &QPushButton::clicked, this, &VideoMail::onSendButton);
    connect(m_cancelButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_deleteButton, &QPushButton::clicked, this, &VideoMail::onDelete);

    emit vidcommand(ClearReceivedAudio);
    if (m_viewing) {
        m_closeButton->show();
        m_deleteButton->show();
        m_saveButton->hide();
        m_cancelButton->hide();
    } else {
        m_playButton->setEnabled(false);
        m_closeButton->hide();
        m_deleteButton->hide();
        m_saveButton->show();
        m_cancelButton->show();
    }
    const int w = s(560);
    const int h = s(450);
    setFixedSize(w, h);
    const QScreen* at = screen() ? screen() : QGuiApplication::primaryScreen();
    if (at) {
        const QRect area = at->availableGeometry();
        move((area.right() - w) / 2, (area.bottom() - h) / 2);
    }
    layoutWidgets();
}

// Sets the tip and the accessible name along with the icon, so that all three tell what the next
// click does after a button has changed its role.
void VideoMail::setButtonIcon(QPushButton* button, const char* icon, const QString& tip)
{
    button->setIcon(QIcon(QString::fromLatin1(icon)));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
}

// Does nothing until build() has made the play button, since a resize event could come earlier,
// and nothing once the dialog is closing. During a transfer it places just Cancel, in the middle
// of the lower edge.
void VideoMail::layoutWidgets()
{
    if (m_closing || !m_playButton)
        return;
    const int W = width();
    const int H = height();
    const int left = (W - s(320)) / 2;
    if (m_transferring) {
        m_cancelButton->setGeometry(W / 2 - s(60), H - s(45), s(120), s(35));
        return;
    }
    m_playButton->setGeometry(s(428), s(20), s(48), s(48));
    // The view, the graph, the progress bar and the slider form one column. At scale 1 they start
    // at 115, 297, 329 and 353, each a few pixels below the end of the one above.
    m_messageView->setGeometry(left, s(115), s(320), s(180));
    m_messageGraph->setGeometry(left, s(115) + s(180) + 2, s(320), s(30));
    m_progress->setGeometry(left, s(115) + s(180) + s(30) + s(4), s(320), s(20));
    m_slider->setGeometry(left, s(115) + s(180) + s(30) + s(20) + s(8), s(320), s(30));
    m_speedButton->setGeometry(W - s(50), H - s(50), s(30), s(25));
    m_videoCheck->setGeometry(s(20), s(62), s(150), s(20));
    m_audioCheck->setGeometry(s(190), s(62), s(150), s(20));
    if (m_viewing) {
        m_closeButton->setGeometry(W / 2 - s(130), H - s(45), s(120), s(35));
        m_deleteButton->setGeometry(W / 2 + s(10), H - s(45), s(120), s(35));
    } else {
        m_saveButton->setGeometry(W / 2 - s(130), H - s(45), s(120), s(35));
        m_cancelButton->setGeometry(W / 2 + s(10), H - s(45), s(120), s(35));
        m_livePreview->setGeometry(s(20), s(2), s(150), s(60));
        m_liveGraph->setGeometry(s(190), s(2), s(150), s(60));
        m_recordButton->setGeometry(s(360), s(20), s(48), s(48));
    }
}

void VideoMail::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layoutWidgets();
}

// The length of the finished stretches plus the running one: with 4000 ms recorded and a resume
// 1500 ms ago it gives 5500. For a loaded message it is the duration, which loadMessage() puts
// into m_recordPosition.
qint64 VideoMail::recordTime() const
{
    return m_recordPosition + (m_recording ? now() - m_recordStart : 0);
}

QString VideoMail::headerText() const
{
    // The 200 ms make a second count slightly early: 4800 ms shows as 5 seconds, 4799 ms as 4.
    // positionText() rounds the same way, so the two texts agree.
    const qint64 seconds = (recordTime() + 200) / 1000;
    const QString text = m_viewing ? tr("From: %1   Recording size: %2 KB    Time: %3 seconds ")
                                   : tr("To: %1     Recording size: %2 KB    Time: %3 seconds ");
    return text.arg(m_nameText).arg(m_totalSize / 1024).arg(seconds);
}

QString VideoMail::positionText() const
{
    // Seconds are not split into minutes: 9000 ms gives ":09" and 65000 ms gives ":65".
    const int seconds = (m_slider->value() + 200) / 1000;
    return (seconds <= 9 ? QStringLiteral(":0%1") : QStringLiteral(":%1")).arg(seconds);
}

void VideoMail::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event)
    if (m_closing)
        return;
    const int W = width();
    const int H = height();
    QPainter painter(this);
    painter.fillRect(rect(), QColor(40, 40, 40));
    if (!m_backgroundImage.isNull())
        painter.drawImage(QRect(0, 0, W, s(85)), m_backgroundImage);
    painter.setPen(Qt::white);
    QFont small = font();
    small.setPointSize(9);
    painter.setFont(small);
    painter.drawText(QRect(0, s(88), W, s(25)), Qt::AlignHCenter | Qt::AlignVCenter, headerText());
    if (m_transferring) {
        QFont big(QStringLiteral("Arial"));
        big.setPointSize(12);
        painter.setFont(big);
        painter.drawText(
            QRect(0, H / 2, W, H - 33 - H / 2), Qt::AlignCenter, m_viewing ? tr("Downloading....") : tr("Sending...."));
        painter.save();
        // The origin moves to the middle of the dialog before the rotation, and the offset of
        // -22.5 centres a picture of 45 by 45 pixels on it, so the spinner turns on the spot.
        painter.translate(W / 2.0, H / 2.0);
        painter.rotate(m_spinnerAngle);
        painter.drawImage(QPointF(-22.5, -22.5), m_runningImage);
        painter.restore();
    } else {
        painter.drawText(QPoint(W - s(70), (H - s(180)) / 2 + s(230)), positionText());
    }
    // The bar's visibility follows m_recording at each repaint, so code that starts or pauses a
    // recording needs an update() afterwards for the bar to appear or vanish.
    m_progress->setVisible(m_recording);
}

// ---- Buttons ----

void VideoMail::onRecordButton()
{
    // Forgets the last packet id. If the numbering began low again, onAudioData() would otherwise
    // drop the new packets as already stored.
    m_lastPacketId = 0;
    if (!m_recording) {
        if (!m_audioOn && !m_videoOn) {
            new VDialog(nullptr, nullptr, gFullProductName,
                tr("At least one of the options for recording (audio or video) must be selected before you can "
                   "record a message."),
                this);
            return;
        }
        startRecording();
    } else {
        pauseRecording();
    }
    update();
}

// Starts or continues: m_parts and m_recordPosition are kept, so the new parts follow the earlier
// ones in time. Play stays disabled until the pause.
void VideoMail::startRecording()
{
    if (m_playing)
        stopPlaying();
    m_recording = true;
    m_saveButton->setEnabled(true);
    m_recordStart = now();
    m_recordTimer.start();
    m_playButton->setEnabled(false);
    setButtonIcon(m_recordButton, ":/sharedWidgets/rnp_pause.png", tr("Pause"));
}

void VideoMail::pauseRecording()
{
    if (!m_recording)
        return;
    m_recording = false;
    // The running stretch is added in the same step in which the flag drops, so recordTime() does
    // not jump at a pause. The check at the top keeps a second call from adding it twice.
    m_recordPosition += now() - m_recordStart;
    m_recordTimer.stop();
    m_playButton->setEnabled(true);
    setButtonIcon(m_recordButton, ":/sharedWidgets/rnp_start.png", tr("Record"));
}

void VideoMail::onPlayButton()
{
    if (m_recording)
        pauseRecording();
    if (m_playing)
        stopPlaying();
    else
        startPlaying();
    update();
}

// Continues from m_playPosition, or from the beginning when every part has been played. With no
// parts at all it still starts, and the first tick of the timer stops it again.
void VideoMail::startPlaying()
{
    m_playing = true;
    emit vidcommand(ClearReceivedAudio);
    m_recordButton->setEnabled(false);
    if (m_nextPart >= m_parts.size()) {
        m_nextPart = 0;
        m_playPosition = 0;
    }
    m_playStart = now();
    m_playTimer.start();
    setButtonIcon(m_playButton, ":/sharedWidgets/rnp_pause.png", tr("Pause"));
}

void VideoMail::stopPlaying()
{
    if (!m_playing)
        return;
    m_playing = false;
    // m_playPosition counts elapsed clock time, not message time; onPlayTimer() applies the speed
    // to it.
    m_playPosition += now() - m_playStart;
    m_playTimer.stop();
    m_recordButton->setEnabled(true);
    setButtonIcon(m_playButton, ":/sharedWidgets/rnp_play.png", tr("Play"));
}

// Recording and playback stop first, so m_parts no longer grows. With nothing recorded the dialog
// just closes; otherwise the signal starts the transfer, and the parts are fetched through
// sendNextPart().
void VideoMail::onSendButton()
{
    pauseRecording();
    stopPlaying();
    emit vidcommand(CaptureDone);
    showTransferProgress();
    if (m_parts.isEmpty()) {
        close();
        return;
    }
    m_sending = true;
    emit sendVideoMail();
    update();
}

void VideoMail::showTransferProgress()
{
    for (QWidget* w : std::initializer_list<QWidget*> { m_recordButton, m_playButton, m_liveGraph, m_messageGraph,
             m_livePreview, m_messageView, m_videoCheck, m_audioCheck, m_slider, m_saveButton, m_progress,
             m_speedButton, m_closeButton, m_deleteButton })
        w->hide();
    m_cancelButton->show();
    // Must be set before layoutWidgets(), which reads it to give Cancel its middle place, and
    // before the repaint, which draws the spinner for it.
    m_transferring = true;
    m_transferTimer.start();
    layoutWidgets();
    update();
}

void VideoMail::onTransferTimer()
{
    m_spinnerAngle += 15;
    // 360 is the same direction as 0, so the angle goes on with 15 and the spinner turns evenly,
    // 24 steps to a round.
    if (m_spinnerAngle > 360)
        m_spinnerAngle = 15;
    update();
}

void VideoMail::onAudioCheckBox()
{
    m_audioOn = m_audioCheck->isChecked();
    if (m_audioOn)
        return;
    m_liveGraph->reset();
    // With neither source on there is nothing to record, the same rule that onRecordButton()
    // applies before a start.
    if (!m_videoOn) {
        pauseRecording();
        update();
    }
}

void VideoMail::onVideoCheckBox()
{
    m_videoOn = m_videoCheck->isChecked();
    if (m_videoOn)
        return;
    m_livePreview->clearPicture(false);
    // A placeholder goes into the recording, so that playback does not stay on the last camera
    // picture. It is forced past the frame spacing, and it must come before the pause below,
    // because recordPicture() stores nothing once m_recording is false.
    if (m_recording) {
        const QImage placeholder
            = QImage(themeImagePath(kPlaceholderImage))
                  .scaled(kFrameWidth, kFrameHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        recordPicture(placeholder, true);
    }
    if (!m_audioOn) {
        pauseRecording();
        update();
    }
}

// Enables or greys the box and nothing more; its check mark and m_videoOn stay as they are.
void VideoMail::setVideoAvailable(bool available)
{
    m_videoCheck->setEnabled(available);
}

void VideoMail::onDelete()
{
    if (m_canDelete)
        new VYesNoDialog(this, gFullProductName, tr("Delete message?"), SLOT(onDeleteYes()), nullptr, this);
    else
        new VDialog(nullptr, nullptr, gFullProductName,
            tr("Sorry, you do not have permission to delete content in this room."), this);
}

void VideoMail::onDeleteYes()
{
    emit vidcommand(DeleteMessage);
    // The dialog stays for kDeleteExitDelayMs after the signal before it asks to be removed.
    // Closing it meanwhile restarts the same timer with kExitDelayMs.
    m_exitTimer.start(kDeleteExitDelayMs);
}

void VideoMail::timedExit()
{
    emit shutdown(this);
}

void VideoMail::closeEvent(QCloseEvent* event)
{
    // The dialog stays until the room window deletes it.
    event->ignore();
    if (m_closing)
        return;
    // Makes a further close harmless to the running exit timer and turns painting, layout and
    // loadMessage() into no-ops until the room window acts on shutdown().
    m_closing = true;
    m_playTimer.stop();
    m_recordTimer.stop();
    m_transferTimer.stop();
    m_exitTimer.start(kExitDelayMs);
}

// ---- Recording ----

void VideoMail::appendPart(const QByteArray& bytes)
{
    Part part;
    // The time and kind are read back from the packed header and kept beside the bytes, so
    // playback and seeking can look through the list without parsing.
    readHeader(bytes, part.time, part.kind);
    part.bytes = bytes;
    m_totalSize += bytes.size();
    m_parts.append(part);
}

void VideoMail::onAudioData(ObjMsg* msg)
{
    if (!msg || !m_recording || !m_audioOn)
        return;
    // Taken once, so the packets of one message share a time. Past the limit the recording pauses
    // itself and the message is dropped.
    const qint64 t = recordTime();
    if (t > kLastPositionMs) {
        pauseRecording();
        update();
        return;
    }
    // Reading has to begin at the start of the payload, wherever an earlier reader left the
    // position.
    msg->rewindPayload();
    uint64_t userId = 0;
    uint8_t codecKind = 0;
    QList<AudioPacket> packets;
    readCapturedAudio(*msg, userId, codecKind, packets);
    for (const AudioPacket& packet : qAsConst(packets)) {
        // Packets may come again in a later message. With 7 as the last id, a message holding 6, 7
        // and 8 adds just 8.
        if (packet.id <= m_lastPacketId)
            continue;
        m_lastPacketId = packet.id;
        appendPart(audioPart(uint32_t(t), m_streamId, codecKind,
            reinterpret_cast<const uint8_t*>(packet.bytes.constData()), uint16_t(packet.bytes.size())));
    }
}

void VideoMail::onVideoFrame(CapturedFrame* frame, int camera, bool force)
{
    // Only camera one is recorded; force lets its picture through even while the video box is off.
    if (!frame || camera != 1 || (!m_videoOn && !force))
        return;
    recordPicture(framePicture(*frame), force);
}

// Works in two stages: any picture is cut and shown in the live preview, and one that arrives
// during a recording, after enough time or by force, is also shown in the message view, encoded
// and appended.
void VideoMail::recordPicture(const QImage& picture, bool force)
{
    if (picture.isNull())
        return;
    QImage image = picture;
    if (image.width() > kFrameWidth)
        image = image.scaled(kFrameWidth, 240, Qt::KeepAspectRatio, Qt::FastTransformation);
    // A centred cut. For a smaller picture the offsets are negative and copy() fills the border
    // with zero pixels, so the encoder gets exactly kFrameWidth by kFrameHeight. RGB32 has four
    // bytes a pixel, which leaves no padding at the line ends.
    QImage cut
        = image.copy((image.width() - kFrameWidth) / 2, (image.height() - kFrameHeight) / 2, kFrameWidth, kFrameHeight)
              .convertToFormat(QImage::Format_RGB32);
    m_livePreview->showImage(cut);
    if (!m_recording || !m_encoder)
        return;
    if (!(now() - m_frameStart > kFrameSpacingMs || force))
        return;
    m_frameStart = now();
    const qint64 t = recordTime();
    m_progress->setValue(int(t));
    m_slider->setValue(int(t));
    if (t > kLastPositionMs) {
        pauseRecording();
        update();
        return;
    }
    showInMessageView(cut, false);
    StreamFrame* encoded = m_encoder->encode(cut.bits(), int(cut.sizeInBytes()), kFrameWidth, kFrameHeight, 4, 1);
    if (!encoded)
        return;
    // Asks for a full frame at regular intervals. Seeking starts decoding at such a frame, so
    // without them a jump would have to decode from much further back. The request comes after
    // encode() and so concerns a later picture.
    if (m_encoder->frameCounter() % kFullFrameEvery == 0)
        m_encoder->requestFullFrame();
    if (encoded->m_size > 0)
        appendPart(videoPart(uint32_t(t), encoded->m_frameKind == StreamFrame::kKeyFrame, m_streamId, kFrameWidth,
            kFrameHeight, encoded->m_data, uint32_t(encoded->m_size)));
    // Released after videoPart() has read m_data, and also when the encoder returned zero bytes
    // and no part was made.
    encoded->release();
    update();
}

// Moves the bar and the slider in a recording without video, where no picture does it, and
// enforces the length limit even when no data arrives.
void VideoMail::onRecordTimer()
{
    const qint64 t = recordTime();
    if (t > kLastPositionMs) {
        pauseRecording();
    } else {
        m_progress->setValue(int(t));
        m_slider->setValue(int(t));
    }
    update();
}

void VideoMail::onMicLevel(int level)
{
    if (!m_audioOn)
        return;
    // A negative level is raised to 0 first; converted to unsigned, -1 would become a huge peak.
    m_liveGraph->addSample(unsigned(std::max(0, level)));
    if (m_recording)
        m_messageGraph->addSample(unsigned(std::max(0, level)));
}

void VideoMail::onSpeakerLevel(int level)
{
    if (m_playing)
        m_messageGraph->addSample(unsigned(std::max(0, level)));
}

// ---- Playback ----

void VideoMail::onPlayTimer()
{
    // c is clock time spent playing and p the position in the message: c = 3000 gives p = 1500 at
    // half speed, 3000 at normal and 6000 at double speed.
    const qint64 c = m_playPosition + (now() - m_playStart);
    const qint64 p = m_speedIndex == Half ? c / 2 : m_speedIndex == Normal ? c : 2 * c;
    playUpTo(p);
    m_slider->setValue(int(std::min<qint64>(p, m_slider->maximum())));
}

// Plays the parts due at position p, in order, and stops at the first that is not.
// onSliderReleased() also calls it while nothing is playing; the end of the list then simply ends
// the loop.
void VideoMail::playUpTo(qint64 p)
{
    for (;;) {
        if (m_nextPart >= m_parts.size()) {
            if (m_playing) {
                stopPlaying();
                update();
            }
            return;
        }
        const Part& part = m_parts.at(m_nextPart);
        // A part with time 1000 is due from p = 981. The first part is due at once, whatever its
        // time.
        if (m_nextPart != 0 && p + kDueLeadMs < qint64(part.time))
            return;
        // A cheap shared copy. Playing a part emits signals, and if a receiver changed m_parts,
        // the reference would no longer be valid while the bytes are in use.
        const QByteArray bytes = part.bytes;
        bool handled = true;
        if (part.kind == kKindVideoFlagged || part.kind == kKindVideoFlaggedAlt) {
            // Video parts are not left out at any speed or delay, since a delta frame builds on
            // the pictures decoded before it.
            handled = playVideoPart(bytes, true, false);
        } else if (part.kind == kKindDeltaFrame || part.kind == kKindFullFrame) {
            handled = playVideoPart(bytes, false, part.kind == kKindFullFrame);
        } else {
            bool skip = false;
            // Catches up after a delay: at p = 1080 a part with time 1000 is still played, at 1081
            // it is dropped.
            if (part.kind == kKindAudio && m_speedIndex == Normal && p - qint64(part.time) > kLateAudioMs)
                skip = true;
            if (part.kind == kKindAudio && m_speedIndex == Double) {
                // Alternates, so that half of the audio fills the half time; at half speed the
                // reverse is done below and a part is played twice.
                skip = g_skipNextAudio;
                g_skipNextAudio = !g_skipNextAudio;
            }
            if (!skip) {
                handled = playAudioPart(bytes);
                if (handled && m_speedIndex == Half)
                    playAudioPart(bytes);
            }
        }
        // Moves on even when the part could not be read, so a damaged part cannot block playback;
        // the rest then waits for the next call.
        ++m_nextPart;
        if (!handled)
            return;
    }
}

// False means that the part could not be read. While neither playing nor recording it counts as
// handled without a sound, which lets a seek run over audio parts silently.
bool VideoMail::playAudioPart(const QByteArray& part)
{
    AudioPayload audio;
    if (!readAudio(part, audio))
        return false;
    if (!m_playing && !m_recording)
        return true;
    const QList<ObjMsg*> messages = playbackAudio(audio, m_audioCounter);
    // An emitted message is left to its receiver to release. Without a connection nobody would do
    // so, and it is released here instead.
    const bool heard = receivers(SIGNAL(audioFromVideoMail(ObjMsg*))) > 0;
    for (ObjMsg* msg : messages) {
        if (heard)
            emit audioFromVideoMail(msg);
        else
            msg->release();
    }
    return true;
}

bool VideoMail::playVideoPart(const QByteArray& part, bool flagged, bool fullFrame)
{
    VideoPayload video;
    if (!readVideo(part, video) || !m_decoder)
        return false;
    StreamFrame* frame = m_decoder->decode(reinterpret_cast<const uint8_t*>(video.bytes.constData()),
        video.bytes.size(), video.width, video.height, flagged);
    if (frame) {
        // The decoder's output is in an image file format, which fromData() unpacks into memory of
        // its own, so the frame can be released at once. No picture from a readable part is not a
        // failure.
        const QImage picture = QImage::fromData(frame->m_data, frame->m_size);
        frame->release();
        if (!picture.isNull())
            showInMessageView(picture, fullFrame);
    }
    return true;
}

void VideoMail::showInMessageView(const QImage& picture, bool fullFrame)
{
    m_lastShown = picture;
    ++m_shownPictures;
    m_messageView->showVideoFrame(picture, fullFrame, VclientZanvo::kCodecType, 0, nullptr);
}

void VideoMail::onSlider(int value)
{
    Q_UNUSED(value)
    update();
}

// Steps 1x, 2x, 1/2x and around again, and converts the slider's message time into clock time at
// the new speed. At slider value 6000 m_playPosition becomes 12000 for 1/2x and 3000 for 2x, so
// onPlayTimer() gets 6000 again in both cases.
void VideoMail::onSpeedFactor()
{
    m_playPosition = m_slider->value();
    m_playStart = now();
    m_speedIndex = m_speedIndex + 1 > Double ? Half : m_speedIndex + 1;
    switch (m_speedIndex) {
    case Half:
        m_speedButton->setText(QStringLiteral("1/2x"));
        m_playPosition *= 2;
        break;
    case Normal:
        m_speedButton->setText(QStringLiteral("1x"));
        break;
    default:
        m_speedButton->setText(QStringLiteral("2x"));
        m_playPosition /= 2;
        break;
    }
}

// Stops both timers' work, so they do not move the slider under the pointer, and remembers whether
// to resume at the release.
void VideoMail::onSliderPressed()
{
    m_playWasRunning = m_playing;
    stopPlaying();
    pauseRecording();
}

void VideoMail::onSliderReleased()
{
    if (m_playing || m_recording)
        return;
    m_nextPart = 0;
    m_seekIndex = 0;
    const qint64 p = std::min(m_slider->value(), m_progress->maximum());
    // onSpeedFactor() steps the index up by one, so this returns it to the present speed; the call
    // is made just to turn the slider's position into m_playPosition.
    m_speedIndex -= 1;
    onSpeedFactor();
    seekToFullFrame(p);
    m_nextPart = m_seekIndex;
    // Runs from the full frame up to p with m_playing off: the pictures are decoded, so the view
    // shows the right one, and the audio stays silent. If this reaches the end of the list,
    // startPlaying() begins again from the start.
    playUpTo(p);
    if (m_playWasRunning)
        startPlaying();
    update();
}

// Finds the last full frame due at p: with full frames at 0, 2000 and 4000 and p = 3000 it picks
// the one at 2000. The scan ends at the first later part and so relies on time order. If there is
// none, m_seekIndex keeps the 0 set by the caller.
void VideoMail::seekToFullFrame(qint64 p)
{
    for (int i = m_nextPart; i < m_parts.size() && qint64(m_parts.at(i).time) <= p + kDueLeadMs; ++i)
        if (m_parts.at(i).kind == kKindFullFrame)
            m_seekIndex = i;
}

// ---- A received message ----

void VideoMail::setMessageInfo(const DBItem& item)
{
    m_item = item;
    // Both stops come before the resets below, because they add the running time to the positions
    // that are then set to 0.
    stopPlaying();
    pauseRecording();
    m_nameText = item.name.split(QLatin1Char(' ')).value(0);
    setWindowTitle(gFullProductName + QStringLiteral(" - ") + tr("Video Message ") + item.name);
    m_playPosition = 0;
    m_nextPart = 0;
    m_recordPosition = 0;
    m_transferring = false;
    m_totalSize = item.dataSize;
    m_transferTimer.stop();
    m_parts.clear();
}

// Shows a message in either kind of dialog, since one opened for recording is switched to viewing
// here, and starts to play it. Null data gives an empty message.
void VideoMail::loadMessage(const DBItem& item, const DBData* data)
{
    if (m_closing)
        return;
    setMessageInfo(item);
    m_loaded = true;
    m_streamId = 0;
    m_viewing = true;
    for (QWidget* w : std::initializer_list<QWidget*> {
             m_recordButton, m_liveGraph, m_livePreview, m_videoCheck, m_audioCheck, m_saveButton, m_cancelButton })
        w->hide();
    for (QWidget* w : std::initializer_list<QWidget*> {
             m_closeButton, m_deleteButton, m_speedButton, m_slider, m_playButton, m_messageView, m_progress })
        w->show();
    m_playButton->setEnabled(true);
    if (data)
        m_parts = readStored(data->blob, data->size);
    const bool hasVideo
        = std::any_of(m_parts.cbegin(), m_parts.cend(), [](const Part& p) { return isVideoKind(p.kind); });
    m_totalSize = data ? data->size : 0;
    if (!m_parts.isEmpty()) {
        // The last part is taken as the latest, so the list must be in time order.
        const int duration = int(m_parts.last().time);
        // The header's time is the message's length, during playback and after it.
        m_recordPosition = duration;
        // The range comes first, because QProgressBar ignores a value outside its range.
        m_progress->setRange(0, duration);
        m_progress->setValue(duration);
        m_slider->setMaximum(duration);
    }
    setWindowTitle(gFullProductName + QStringLiteral(" - ") + (hasVideo ? tr("Video message ") : tr("Audio message "))
        + item.name);
    m_videoOn = hasVideo;
    m_messageGraph->show();
    startPlaying();
    // Needed because the mode may have changed and a transfer layout placed nothing but Cancel.
    layoutWidgets();
    update();
}

// ---- Sending ----

ObjMsg* VideoMail::sendNextPart()
{
    if (m_parts.isEmpty()) {
        m_sending = false;
        m_transferring = false;
        m_transferTimer.stop();
        return nullptr;
    }
    return takeBulk(m_parts);
}

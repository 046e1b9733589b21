// The audio dialog of a task-list step: recording the looped-back microphone audio into packets, playing
// them back through the room's audio path, and handing them to the step.
#include "ui/content/taskListAudioDialog.h"

#include "base/globals.h"
#include "base/objMsg.h"
#include "ui/content/taskEditor.h"
#include "ui/content/taskList.h"
#include "ui/foundation/audioGraph.h"
#include "ui/foundation/fileDialogs.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/vDialog.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Keeps one packet list that is filled either by recording or by loading a step's audio, and lets
// it be replayed before OK moves it into the step. Room audio arrives as messages and is stored
// only while recording is on; the level calls feed the same graph from the microphone or the
// speaker, depending on the mode. Playback is driven by a timer that asks the player for due
// packets and sends them out through the task list. Recording and playing exclude each other
// through the button states, and clearing returns everything to the empty state, which loading and
// both ways of closing rely on.
QHBoxLayout* centredRow(const QList<QPushButton*>& buttons)
{
    auto* row = new QHBoxLayout();
    row->addStretch();
    for (QPushButton* button : buttons)
        row->addWidget(button);
    row->addStretch();
    return row;
}

} // namespace

TaskListAudioDialog::TaskListAudioDialog(TaskList* owner, uint16_t streamId)
    : BaseDialog(owner)
    , m_owner(owner)
    , m_streamId(streamId)
{
    m_time = new QLabel(QStringLiteral("0:00"), mainWidget());
    m_time->setFont(sharedFont10pt());
    m_graph = new AudioGraph(mainWidget(), QColor(0, 146, 255));
    m_graph->setMaxLevel(3000);
    m_graph->setMinimumSize(360, 100);
    auto button = [this](const QString& text) {
        auto* b = new QPushButton(text, mainWidget());
        b->setFocusPolicy(Qt::StrongFocus);
        return b;
    };
    m_record = button(tr("Record"));
    m_play = button(tr("Play"));
    m_clear = button(tr("Clear"));
    m_ok = button(tr("OK"));
    m_cancel = button(tr("Cancel"));
    m_cancel->setProperty("style", QStringLiteral("dark"));
    m_play->setEnabled(false);
    m_ok->setDefault(true);
    // Without auto-default, Enter does not trigger Cancel even when it has the focus; OK stays the
    // default.
    m_cancel->setAutoDefault(false);

    auto* column = new QVBoxLayout(mainWidget());
    column->setSpacing(14);
    column->addWidget(m_time);
    column->addWidget(m_graph);
    column->addStretch();
    column->addLayout(centredRow({ m_record, m_play }));
    column->addLayout(centredRow({ m_ok, m_clear, m_cancel }));

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &TaskListAudioDialog::onPlayTimer);
    connect(m_ok, &QPushButton::clicked, this, &TaskListAudioDialog::onOk);
    connect(m_clear, &QPushButton::clicked, this, &TaskListAudioDialog::onClear);
    connect(m_record, &QPushButton::clicked, this, &TaskListAudioDialog::onRecord);
    connect(m_play, &QPushButton::clicked, this, &TaskListAudioDialog::onPlay);
    // Cancel takes the same route as closing the window, so the clean-up in closeEvent serves
    // both.
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);

    // Matched by voiceDetection(true) in onOk or closeEvent, whichever ends the dialog.
    if (m_owner)
        emit m_owner->voiceDetection(false);
    setModal(true);
    show();
    raise();
    activateWindow();
}

TaskListAudioDialog::~TaskListAudioDialog() = default;

QString TaskListAudioDialog::titleText() const
{
    return titleLabel()->text();
}

// Minutes do not roll over into hours: 65400 ms gives "1:05" and 3600000 ms gives "60:00".
QString TaskListAudioDialog::showTime(int64_t ms)
{
    const int64_t minutes = ms / 60000;
    const int64_t seconds = (ms / 1000) % 60;
    return QString::number(minutes) + QLatin1Char(':') + QStringLiteral("%1").arg(seconds, 2, 10, QLatin1Char('0'));
}

// A negative test value selects the real clock; before the first recording that clock is invalid
// and counts as 0.
int64_t TaskListAudioDialog::recordElapsed() const
{
    if (m_testRecordElapsed >= 0)
        return m_testRecordElapsed;
    return m_recordClock.isValid() ? m_recordClock.elapsed() : 0;
}

int64_t TaskListAudioDialog::playElapsed() const
{
    if (m_testPlayElapsed >= 0)
        return m_testPlayElapsed;
    return m_playClock.isValid() ? m_playClock.elapsed() : 0;
}

// Replaces whatever was there. Non-empty audio locks Record until Clear is pressed, so loaded
// packets are never extended by a new take. The time shown is the stamp of the last packet.
void TaskListAudioDialog::setAudio(const QList<QByteArray>& packets)
{
    onClear();
    m_packets = packets;
    for (const QByteArray& packet : m_packets)
        m_packetBytes += packet.size();
    m_player.setPackets(m_packets);
    if (!m_packets.isEmpty()) {
        m_time->setText(showTime(taskAudioPacketTime(m_packets.last())));
        m_play->setEnabled(true);
        m_record->setEnabled(false);
        m_loaded = true;
    }
}

// Moves the list out and leaves the dialog's own list empty.
QList<QByteArray> TaskListAudioDialog::takePackets()
{
    QList<QByteArray> out;
    out.swap(m_packets);
    return out;
}

void TaskListAudioDialog::recordAudioMessage(ObjMsg* msg)
{
    if (!m_recording || !msg)
        return;
    // Time runs on across takes: after a first take of 4000 ms, a packet 1500 ms into the second
    // is stamped 5500.
    const int64_t t = m_total + recordElapsed();
    if (t > kMaxRecordMs) {
        // Toggles recording off; the message that crossed the limit is dropped.
        onRecord();
        new VDialog(nullptr, nullptr, gProductName, tr("Sorry, you can only record for 1 hour."), this, true);
        return;
    }
    m_time->setText(showTime(t));
    msg->rewindPayload();
    uint64_t skipped = 0;
    uint8_t codec = 0;
    uint16_t raw = 0;
    msg->readU64(skipped);
    msg->readU8(codec);
    msg->readU16(raw);
    // Each frame is a length, a sequence number and the bytes. A zero or negative length ends the
    // message, as does a frame that cannot be read in full.
    while (int16_t(raw) > 0) {
        const int length = int16_t(raw);
        if (m_frame.size() < length)
            m_frame.resize(length + 320);
        int32_t sequence = 0;
        if (!msg->readInt32(sequence) || !msg->readBytes(m_frame.data(), length))
            break;
        // Frames already stored are skipped: if one message carries 7 and 8 and the next 8 and 9,
        // the second 8 is ignored. All new frames of one message share the same time stamp.
        if (sequence > m_highestSequence) {
            m_highestSequence = sequence;
            const QByteArray packet = taskAudioPacket(
                uint32_t(t), m_streamId, codec, reinterpret_cast<const uint8_t*>(m_frame.constData()), length);
            m_packetBytes += packet.size();
            m_packets.append(packet);
        }
        raw = 0;
        msg->readU16(raw);
    }
}

void TaskListAudioDialog::addMicLevel(int level)
{
    // Negative levels are raised to 0, since the cast to unsigned would turn them into huge
    // values.
    if (m_recording)
        m_graph->addSample(unsigned(qMax(0, level)));
}

void TaskListAudioDialog::addSpeakerLevel(int level)
{
    if (m_playing)
        m_graph->addSample(unsigned(qMax(0, level)));
}

void TaskListAudioDialog::onRecord()
{
    if (m_playing)
        onPlay();
    m_recording = !m_recording;
    if (!m_recording) {
        // Must be read before the restart below, or the length of this take would be lost. Packets
        // stay in place, so the next take is appended.
        m_total += int(recordElapsed());
        m_record->setText(tr("Record"));
        m_play->setEnabled(true);
    } else {
        m_record->setText(tr("Stop"));
        m_play->setEnabled(false);
    }
    m_recordClock.restart();
}

void TaskListAudioDialog::stopPlaying()
{
    m_playing = false;
    m_timer->stop();
    m_player.rewind();
    m_playClock.restart();
    m_play->setText(tr("Play"));
    // Loaded audio keeps Record locked after playback too.
    m_record->setEnabled(!m_loaded);
}

void TaskListAudioDialog::onPlay()
{
    if (m_playing) {
        stopPlaying();
        return;
    }
    // The list is the one recorded or loaded now; the counter keeps rising over replays.
    m_player.replacePackets(m_packets);
    m_playing = true;
    m_timer->start(kTaskPlayTickMs);
    m_player.rewind();
    m_playClock.restart();
    m_play->setText(tr("Stop"));
    m_time->setText(QStringLiteral("0:00"));
    m_record->setEnabled(false);
    m_graph->reset();
}

void TaskListAudioDialog::onPlayTimer()
{
    if (!m_playing)
        return;
    const int64_t e = playElapsed();
    bool finished = false;
    const QList<QByteArray> messages = m_player.due(e, &finished);
    // Sent before the finished check, so the last due packets go out before stopPlaying rewinds
    // the player.
    if (m_owner)
        m_owner->emitAudio(messages);
    m_time->setText(showTime(e));
    if (finished)
        stopPlaying();
}

void TaskListAudioDialog::onClear()
{
    m_time->setText(QStringLiteral("0:00"));
    m_timer->stop();
    m_playing = false;
    m_recording = false;
    m_total = 0;
    // Back to 0 so that a new recording accepts any positive sequence number.
    m_highestSequence = 0;
    m_packetBytes = 0;
    m_packets.clear();
    m_player.setPackets({});
    m_frame = QByteArray();
    m_loaded = false;
    m_play->setEnabled(false);
    m_play->setText(tr("Play"));
    m_record->setEnabled(true);
    m_record->setText(tr("Record"));
    m_graph->reset();
}

void TaskListAudioDialog::onOk()
{
    StepEditor* step = m_owner ? m_owner->audioStep() : nullptr;
    // Saving is skipped only when both sides are empty. Clear followed by OK therefore stores an
    // empty list and removes the step's existing audio.
    if (step && !(m_packets.isEmpty() && step->audio().isEmpty())) {
        step->setAudio(takePackets());
        step->saveStep();
    }
    // Set before accept so that a close event from here on takes the short path and
    // voiceDetection(true) is not emitted twice.
    m_closing = true;
    if (m_owner)
        emit m_owner->voiceDetection(true);
    onClear();
    accept();
}

// The first close without OK discards the packets, leaves the step untouched and reports
// dlgClosed; later ones go straight to the base class.
void TaskListAudioDialog::closeEvent(QCloseEvent* event)
{
    if (m_closing) {
        BaseDialog::closeEvent(event);
        return;
    }
    m_closing = true;
    if (m_owner)
        emit m_owner->voiceDetection(true);
    hide();
    onClear();
    emit dlgClosed();
    event->accept();
}

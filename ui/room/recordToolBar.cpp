#include "ui/room/recordToolBar.h"

#include "base/globals.h"
#include "base/log.h"
#include "store/permissionIds.h"
#include "ui/content/centerStage.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/sharedConstants.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/styleSheets.h"
#include "ui/foundation/theme.h"
#include "ui/foundation/vProgressBar.h"
#include "ui/room/roomRecording.h"
#include "ui/room/roomWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDataStream>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

namespace {

constexpr int kCameraOnIcon = 26;
constexpr int kCameraOffIcon = 27;
constexpr int kCameraPausedIcon = 28;

std::function<int64_t()>& timeSource()
{
    static std::function<int64_t()> source;
    return source;
}

int scaled(int n, double s)
{
    return int(std::lround(n * s));
}

bool preferServerSetting()
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ostrel"), gProductName);
    return store.value(QStringLiteral("Settings/PreferServerSideRecording"), true).toBool();
}

void storePreferServer(bool on)
{
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Ostrel"), gProductName);
    store.setValue(QStringLiteral("Settings/PreferServerSideRecording"), on);
}

// The pause and stop pictures; drawn in the same grey when the image is not among the resources.
QIcon controlIcon(const QString& path, bool pause)
{
    if (QFile::exists(path))
        return QIcon(path);
    QPixmap picture(48, 48);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(110, 110, 110));
    if (pause) {
        painter.drawRoundedRect(QRectF(12, 10, 8, 28), 2, 2);
        painter.drawRoundedRect(QRectF(28, 10, 8, 28), 2, 2);
    } else {
        painter.drawRoundedRect(QRectF(11, 11, 26, 26), 3, 3);
    }
    return QIcon(picture);
}

} // namespace

void RecordToolBar::setTimeSource(std::function<int64_t()> source)
{
    timeSource() = std::move(source);
}

int64_t RecordToolBar::nowMs()
{
    if (timeSource())
        return timeSource()();
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

int& RecordToolBar::dotsCounter()
{
    static int counter = 0;
    return counter;
}

RecordToolBar::RecordToolBar(RoomWidget* room)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::FramelessWindowHint)
    , m_room(room)
{
    setObjectName(QStringLiteral("RecordToolBar"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowTitle(tr("Recording"));
    build();
    applyStyle(uiScaleFactor(room ? room->screen() : QGuiApplication::primaryScreen()));
    m_refreshClockStart = nowMs();
    m_keepAliveClockStart = m_refreshClockStart;

    const bool preferServer = preferServerSetting();
    m_serverRadio->setChecked(preferServer);
    m_clientRadio->setChecked(!preferServer);
    onRecordingTypeClicked();
    applyRecordPermissions();
    if (m_clientRadio->isChecked()) {
        m_nameLabel->hide();
        m_nameEdit->hide();
        m_descriptionEdit->hide();
    }
    recordContentClicked();
    if (m_room) {
        // As the room window's buttons: on only while the device runs.
        mirrorMicButton(themeImagePath(m_room->micShownOn() ? 22 : 23), m_room->micShownOn());
        mirrorSpeakerButton(themeImagePath(m_room->speakerShownOn() ? 24 : 25), m_room->speakerShownOn());
        const int camera = m_room->videoOneState();
        mirrorCameraButton(themeImagePath(camera == 1 ? kCameraOnIcon
                                   : camera == 2      ? kCameraPausedIcon
                                                      : kCameraOffIcon),
            camera == 1);
        m_room->setRecordingAvMirror(this);
    }

    m_tickTimer.setInterval(kTickMs);
    connect(&m_tickTimer, &QTimer::timeout, this, &RecordToolBar::onTimer);
    m_tickTimer.start();
    m_botDropDeadTimer.setSingleShot(true);
    m_botDropDeadTimer.setInterval(kBotDropDeadMs);
    connect(&m_botDropDeadTimer, &QTimer::timeout, this, &RecordToolBar::onStopForLostConnection);
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(kHideDelayMs);
    if (m_room)
        connect(&m_hideTimer, &QTimer::timeout, &m_room->recording(), &RoomRecording::onHideRecordingToolbar);
    placeBesideRoom();
}

void RecordToolBar::detachRoom()
{
    if (m_room)
        m_room->setRecordingAvMirror(nullptr);
    m_room = nullptr;
    m_hideTimer.stop();
    m_hideTimer.disconnect();
}

RecordToolBar::~RecordToolBar()
{
    m_tickTimer.stop();
    if (m_room) {
        m_room->setRecordingAvMirror(nullptr);
        m_room->switchOffHiddenDevices();
    }
}

void RecordToolBar::build()
{
    auto deviceButton = [this](const QString& name) {
        auto* b = new HoverButton(this);
        b->setObjectName(name);
        b->setCheckable(true);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    auto levelBar = [this] {
        auto* bar = new VProgressBar(this);
        bar->setOrientation(Qt::Vertical);
        bar->setRange(0, 100);
        bar->setValue(0);
        bar->setTextVisible(false);
        return bar;
    };
    m_micButton = deviceButton(QStringLiteral("recordMicButton"));
    m_speakerButton = deviceButton(QStringLiteral("recordSpeakerButton"));
    m_webcamButton = deviceButton(QStringLiteral("recordWebcamButton"));
    m_micLevel = levelBar();
    m_speakerLevel = levelBar();

    m_statusLabel = new QLabel(tr("Recording stopped"), this);
    m_statusLabel->setObjectName(QStringLiteral("recordStatusLabel"));
    m_statusLabel->setFont(sharedFont16pt());
    m_infoLabel = new QLabel(tr("Stopped"), this);
    m_infoLabel->setObjectName(QStringLiteral("recordInfoLabel"));
    m_nameLabel = new QLabel(this);
    m_nameLabel->setObjectName(QStringLiteral("recordNameLabel"));
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QStringLiteral("recordNameEdit"));
    m_nameEdit->setText(
        tr("Recording ") + QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("MMM dd, yyyy hh:mm")));
    m_descriptionEdit = new QLineEdit(this);
    m_descriptionEdit->setObjectName(QStringLiteral("recordDescriptionEdit"));
    m_descriptionEdit->setMaxLength(kDescriptionMaxLength);
    m_descriptionEdit->setPlaceholderText(tr("Description"));

    m_closeButton = new QPushButton(this);
    m_closeButton->setObjectName(QStringLiteral("recordCloseButton"));
    m_closeButton->setProperty("buttonType", QStringLiteral("action"));
    m_closeButton->setProperty("actionType", QStringLiteral("close"));
    m_closeButton->setToolTip(tr("Close"));
    m_minimizeButton = new QPushButton(this);
    m_minimizeButton->setObjectName(QStringLiteral("recordMinimizeButton"));
    m_minimizeButton->setProperty("buttonType", QStringLiteral("action"));
    m_minimizeButton->setProperty("actionType", QStringLiteral("minimize"));
    m_minimizeButton->setToolTip(tr("Minimize"));

    m_startButton = new QPushButton(tr("Start"), this);
    m_startButton->setObjectName(QStringLiteral("recordStartButton"));
    m_startButton->setFlat(true);
    m_pauseButton = new QPushButton(this);
    m_pauseButton->setAccessibleName(tr("Pause"));
    m_pauseButton->setObjectName(QStringLiteral("recordPauseButton"));
    m_pauseButton->setFlat(true);
    m_pauseButton->setProperty("buttonType", QStringLiteral("plain"));
    m_pauseButton->setIcon(controlIcon(QStringLiteral(":sharedWidgets/images/av_pause_gray.png"), true));
    m_pauseButton->setToolTip(tr("Pause"));
    m_stopButton = new QPushButton(this);
    m_stopButton->setAccessibleName(tr("Stop"));
    m_stopButton->setObjectName(QStringLiteral("recordStopButton"));
    m_stopButton->setFlat(true);
    m_stopButton->setProperty("buttonType", QStringLiteral("plain"));
    m_stopButton->setIcon(controlIcon(QStringLiteral(":sharedWidgets/images/av_stop_gray.png"), false));
    m_stopButton->setToolTip(tr("Stop"));

    m_recordContentBox = new QCheckBox(tr("Record content"), this);
    m_recordContentBox->setChecked(true);
    m_typeGroup = new QGroupBox(tr("Choose recording type"), this);
    m_clientRadio = new QRadioButton(tr("Record on client"), m_typeGroup);
    m_serverRadio = new QRadioButton(tr("Record on server"), m_typeGroup);
    auto* typeLayout = new QVBoxLayout(m_typeGroup);
    typeLayout->addWidget(m_clientRadio);
    typeLayout->addWidget(m_serverRadio);
    m_previewLabel = new QLabel(this);
    m_previewLabel->setObjectName(QStringLiteral("recordPreviewLabel"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 0, 10, 10);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(m_statusLabel);
    top->addStretch(1);
    top->addWidget(m_minimizeButton);
    top->addWidget(m_closeButton);
    layout->addLayout(top);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_startButton);
    buttons->addWidget(m_pauseButton);
    buttons->addWidget(m_stopButton);
    for (auto pair : { std::make_pair(m_micButton, m_micLevel), std::make_pair(m_speakerButton, m_speakerLevel) }) {
        buttons->addWidget(pair.first);
        buttons->addWidget(pair.second);
    }
    buttons->addWidget(m_webcamButton);
    layout->addLayout(buttons);
    auto* name = new QHBoxLayout;
    name->addWidget(m_nameLabel);
    name->addWidget(m_nameEdit, 1);
    layout->addLayout(name);
    layout->addWidget(m_descriptionEdit);
    auto* preview = new QHBoxLayout;
    preview->addStretch(1);
    preview->addWidget(m_previewLabel);
    preview->addStretch(1);
    layout->addLayout(preview);
    layout->addWidget(m_recordContentBox);
    layout->addWidget(m_typeGroup);
    layout->addWidget(m_infoLabel);
    m_pauseButton->hide();
    m_stopButton->hide();

    connect(m_startButton, &QPushButton::clicked, this, &RecordToolBar::onRecord);
    connect(m_pauseButton, &QPushButton::clicked, this, &RecordToolBar::onPause);
    connect(m_stopButton, &QPushButton::clicked, this, &RecordToolBar::onStop);
    connect(m_closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_minimizeButton, &QPushButton::clicked, this, &RecordToolBar::onMinimized);
    connect(m_recordContentBox, &QCheckBox::clicked, this, &RecordToolBar::recordContentClicked);
    connect(m_clientRadio, &QRadioButton::clicked, this, qOverload<bool>(&RecordToolBar::onRecordingTypeClicked));
    connect(m_serverRadio, &QRadioButton::clicked, this, qOverload<bool>(&RecordToolBar::onRecordingTypeClicked));
    if (m_room) {
        connect(m_micButton, &QPushButton::clicked, m_room, &RoomWidget::onMicButton);
        connect(m_speakerButton, &QPushButton::clicked, m_room, &RoomWidget::onSpeakerButton);
        connect(m_webcamButton, &QPushButton::clicked, m_room, &RoomWidget::onVideoOneButton);
    }
}

void RecordToolBar::applyStyle(double s)
{
    QString sheet;
    readStyleSheetFile(QStringLiteral(":/sharedWidgets/stylesheets/style_light.qss"), &sheet);
    sheet += QStringLiteral("QPushButton[buttonType=\"action\"] { min-width: %1px; max-width: %1px; min-height: %1px; "
                            "max-height: %1px; }\n")
                 .arg(scaled(24, s));
    sheet
        += QStringLiteral("QPushButton[actionType=\"close\"], QPushButton[actionType=\"minimize\"] { min-width: %1px; "
                          "max-width: %1px; min-height: %1px; max-height: %1px; margin: 0px; }\n")
               .arg(scaled(18, s));
    sheet += QStringLiteral("QRadioButton::indicator, QCheckBox::indicator { width: %1px; height: %1px; }\n")
                 .arg(scaled(20, s));
    sheet += QStringLiteral("QPushButton { padding-left: %1px; padding-right: %1px; min-width: %2px; min-height: %3px; "
                            "margin: %4px; }\nQPushButton:hover { border-width: %5px; }\n")
                 .arg(scaled(6, s))
                 .arg(scaled(90, s))
                 .arg(scaled(30, s))
                 .arg(scaled(2, s))
                 .arg(scaled(2, s));
    sheet += QStringLiteral("QPushButton[buttonType=\"plain\"] { padding: 0px; margin: 0px; min-width: %1px; "
                            "max-width: %1px; min-height: %1px; max-height: %1px; }\n")
                 .arg(scaled(36, s));
    setStyleSheet(sheet);
    const int size = scaled(36, s);
    const QString device = QStringLiteral(
        "QPushButton { background-color: rgba(13, 82, 101, 150); border: none; border-radius: %1px; min-width: %2px; "
        "max-width: %2px; min-height: %2px; max-height: %2px; padding: 0px; margin: 0px; }\n"
        "QPushButton:hover { background-color: rgba(19, 118, 147, 200); }\n"
        "QPushButton:checked { background-color: rgba(0, 176, 0, 200); }\n"
        "QPushButton:checked:hover { background-color: rgba(0, 176, 0, 180); }")
                               .arg(size / 2)
                               .arg(size);
    for (HoverButton* b : { m_micButton, m_speakerButton, m_webcamButton }) {
        b->setFixedSize(size, size);
        b->setIconSize(QSize(scaled(24, s), scaled(24, s)));
        b->setStyleSheet(device);
    }
    for (QPushButton* b : { m_pauseButton, m_stopButton })
        b->setIconSize(QSize(scaled(24, s), scaled(24, s)));
    for (VProgressBar* bar : { m_micLevel, m_speakerLevel })
        bar->setFixedSize(scaled(6, s), size);
    // The status line changes while the window keeps its width: it is as wide as its longest text.
    const QFontMetrics status(m_statusLabel->font());
    int widest = 0;
    for (const QString& text : { tr("Recording stopped"), tr("Recording ") + QStringLiteral("00:00:00"),
             tr("Recording paused"), tr("Recording Stopping"), tr("Recording Stopped") })
        widest = qMax(widest, status.horizontalAdvance(text));
    m_statusLabel->setMinimumWidth(widest + scaled(4, s));
}

void RecordToolBar::placeBesideRoom()
{
    if (!m_room)
        return;
    adjustSize();
    const QRect roomFrame = m_room->frameGeometry();
    QPoint at(roomFrame.right() + 20, roomFrame.top() + 20);
    QScreen* screen = m_room->screen() ? m_room->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect available = screen->availableGeometry();
        if (at.x() + width() > available.right())
            at.setX(available.right() - 100 - width());
        if (at.y() < available.top())
            at.setY(available.top() + 100);
    }
    move(at);
}

// ---- Choices ----

void RecordToolBar::applyRecordPermissions()
{
    const bool client = m_room && m_room->hasPermission(RoomPermission::RecordOnClient);
    const bool server = m_room && m_room->hasPermission(RoomPermission::RecordOnServer);
    if (client && server) {
        m_typeGroup->show();
        m_nameLabel->show();
        m_nameEdit->show();
        m_descriptionEdit->show();
    } else if (server) {
        m_typeGroup->hide();
        m_nameLabel->show();
        m_nameEdit->show();
        m_descriptionEdit->show();
        m_serverRadio->setChecked(true);
        onRecordingTypeClicked();
    } else if (client) {
        m_typeGroup->hide();
        m_nameLabel->hide();
        m_nameEdit->hide();
        m_descriptionEdit->hide();
        m_clientRadio->setChecked(true);
        onRecordingTypeClicked();
    } else {
        hide();
    }
}

void RecordToolBar::onRecordingTypeClicked(bool checked)
{
    Q_UNUSED(checked)
    onRecordingTypeClicked();
}

void RecordToolBar::onRecordingTypeClicked()
{
    const bool server = m_serverRadio->isChecked();
    m_nameLabel->setVisible(server);
    m_nameEdit->setVisible(server);
    m_descriptionEdit->setVisible(server);
    const bool client = m_clientRadio->isChecked();
    m_recordContentBox->setEnabled(client);
    m_recordContentBox->setChecked(client);
    // The room records what the box shows: a box checked here records the content like a clicked one.
    recordContentClicked();
    QTimer::singleShot(0, this, &RecordToolBar::updateSize);
}

void RecordToolBar::updateSize()
{
    resize(width(), 75);
}

void RecordToolBar::onMinimized()
{
    showMinimized();
}

void RecordToolBar::recordContentClicked()
{
    if (m_room)
        m_room->recording().setRecordContent(m_recordContentBox->isChecked());
}

// ---- Clocks ----

void RecordToolBar::startRecordingClock()
{
    m_recordingClockStart = nowMs();
}

int64_t RecordToolBar::recordingClockMs() const
{
    return m_recordingClockStart < 0 ? 0 : nowMs() - m_recordingClockStart;
}

void RecordToolBar::bankRecordingClock(bool keepRunning)
{
    m_accumulatedMs += recordingClockMs();
    m_recordingClockStart = keepRunning ? nowMs() : -1;
}

void RecordToolBar::enableStop()
{
    m_stopButton->setEnabled(true);
}

void RecordToolBar::updateElapsedTime()
{
    // A stopped clock has been banked already.
    const int64_t t = m_accumulatedMs + recordingClockMs();
    const int64_t hours = t / 3600000;
    const int64_t minutes = t / 60000 - 60 * hours;
    const int64_t seconds = t / 1000 - 60 * (t / 60000);
    m_elapsedText = QStringLiteral("%1:%2:%3")
                        .arg(hours, 2, 10, QLatin1Char('0'))
                        .arg(minutes, 2, 10, QLatin1Char('0'))
                        .arg(seconds, 2, 10, QLatin1Char('0'));
    m_statusLabel->setText(tr("Recording ") + m_elapsedText);
}

QString RecordToolBar::recordingName() const
{
    return m_nameEdit->text();
}

void RecordToolBar::setPreview(const QPixmap& picture)
{
    m_previewLabel->setPixmap(picture);
}

bool RecordToolBar::serverRecording() const
{
    return m_room && m_room->recording().recordingOnServer();
}

// ---- Notices ----

void RecordToolBar::sendRecordingNotice()
{
    if (!m_room)
        return;
    m_room->sendStartRecording(
        m_room->userName(), recordingName(), m_serverRadio->isChecked(), m_descriptionEdit->text().trimmed());
}

void RecordToolBar::sendPauseNotice()
{
    if (m_room)
        m_room->sendPauseRecording(m_room->userName(), recordingName(), m_room->recording().recordingOnServer());
}

void RecordToolBar::clearAudioRecording()
{
    if (!m_room)
        return;
    m_room->setAudioRecordingFlags(false, false);
    m_room->setRecordSpeakerAudio(false);
}

void RecordToolBar::showPausedControls()
{
    m_statusLabel->setText(tr("Recording paused"));
    m_infoLabel->setText(tr("Paused"));
    m_pauseButton->hide();
    m_startButton->show();
    m_stopButton->show();
}

// ---- Start, pause, stop ----

void RecordToolBar::onRecord()
{
    if (!m_room)
        return;
    m_infoLabel->show();
    const QString description = m_descriptionEdit->text().trimmed();
    Q_UNUSED(description)
    if (m_room->recording().recordingActive()) {
        if (!m_paused) {
            m_room->relayout();
            return;
        }
        startRecordingClock();
        VLOG << "Recording RESUMED";
        m_paused = false;
        m_room->recording().postRecorderPause(false);
        sendRecordingNotice();
        m_startButton->hide();
        m_pauseButton->show();
        m_stopButton->show();
        if (!m_room->recording().recordingOnServer())
            m_room->setAudioRecordingFlags(true, true);
        m_room->relayout();
        return;
    }
    const bool onServer = m_serverRadio->isChecked();
    storePreferServer(onServer);
    QString name = m_nameEdit->text();
    if (name.isEmpty())
        name = m_nameEdit->placeholderText();
    if (name.isEmpty())
        name = tr("Recording ")
            + QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("MMM dd, yyyy hh : mm"));
    m_nameEdit->setPlaceholderText(QString());
    m_nameEdit->setText(name);
    m_nameEdit->setReadOnly(true);
    m_nameEdit->hide();
    m_nameLabel->setText(name);
    m_nameLabel->hide();
    m_descriptionEdit->hide();
    m_typeGroup->hide();
    if (onServer)
        m_previewLabel->hide();
    m_stopButton->setFocus();
    m_startButton->hide();
    m_pauseButton->show();
    m_stopButton->show();
    adjustSize();
    if (!onServer)
        startRecordingClock();
    m_room->recording().startRecording(onServer);
    if (onServer) {
        m_infoLabel->setText(tr("Waiting for Recording Bot to enter room"));
        m_stopButton->setEnabled(false);
        m_keepAliveClockStart = nowMs();
    } else {
        m_room->setAudioRecordingFlags(true, true);
        if (CenterStageWidget* stage = m_room->centerStageWidget()) {
            if (QWidget* ext = stage->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button"))) {
                m_extensionButton = ext;
                m_extensionButtonSize = ext->size();
                m_extensionButtonShrunk = true;
                ext->resize(0, 0);
            }
        }
    }
    sendRecordingNotice();
    m_room->relayout();
}

void RecordToolBar::onPause()
{
    if (!m_room || !m_room->recording().recordingActive() || m_paused)
        return;
    bankRecordingClock();
    m_paused = true;
    m_room->recording().postRecorderPause(true);
    VLOG << "Recording PAUSED";
    sendPauseNotice();
    showPausedControls();
    if (!m_room->recording().recordingOnServer())
        clearAudioRecording();
    m_room->relayout();
}

void RecordToolBar::onStop()
{
    m_tickTimer.stop();
    if (!m_room)
        return;
    if (m_room->recording().recordingActive() && m_room->recording().recordingOnServer()) {
        m_stopping = true;
        m_statusLabel->setText(tr("Recording Stopping"));
        m_infoLabel->setText(tr("Stopping"));
        bankRecordingClock();
        m_room->recording().stopRecording();
        return;
    }
    if (!m_stopping) {
        close();
        return;
    }
    if (m_room->recording().recordingActive()) {
        bankRecordingClock();
        m_statusLabel->setText(tr("Recording Stopped"));
        m_infoLabel->setText(tr("Stopped"));
        m_infoLabel->hide();
        m_startButton->show();
        m_pauseButton->hide();
        m_stopButton->hide();
        clearAudioRecording();
        if (m_extensionButtonShrunk && m_extensionButton)
            m_extensionButton->resize(m_extensionButtonSize);
        m_extensionButtonShrunk = false;
        m_room->recording().stopRecording();
        if (gRecordingBot) {
            VLOG << "bot elapsed recording time: " << m_accumulatedMs;
            QFile file(gRecordingBotFileFullPath + QStringLiteral("_time.dat"));
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                QDataStream out(&file);
                out << qint64(m_accumulatedMs);
            }
        }
    }
    if (!m_room->recording().recordingActive()) {
        m_lostWhileRunning = false;
        m_lostWhilePaused = false;
        m_hideTimer.start();
    }
}

void RecordToolBar::closeEvent(QCloseEvent* event)
{
    if (m_room && m_room->recording().recordingActive() && m_room->recording().recordingOnServer()) {
        onStop();
        event->ignore();
        return;
    }
    if (!m_stopping) {
        m_stopping = true;
        onStop();
    }
    event->accept();
}

// ---- Timer ----

void RecordToolBar::onTimer()
{
    if (!m_room || !m_room->recording().recordingActive() || m_paused)
        return;
    QString text;
    if (!m_room->recording().recordingOnServer())
        text = tr("In progress");
    else if (m_room->recording().recordingIndicatorShown())
        text = tr("Server is recording");
    else
        text = tr("Waiting for Server to start recording");
    int& counter = dotsCounter();
    ++counter;
    switch (counter) {
    case 0:
        m_infoLabel->setText(text);
        break;
    case 1:
        m_infoLabel->setText(text + QStringLiteral(" ."));
        break;
    case 2:
        m_infoLabel->setText(text + QStringLiteral(" .."));
        break;
    case 3:
        m_infoLabel->setText(text + QStringLiteral(" ..."));
        break;
    case 4:
        m_infoLabel->setText(text + QStringLiteral(" ...."));
        break;
    default:
        counter = -1;
        break;
    }
    const int64_t now = nowMs();
    if (now - m_refreshClockStart > kRefreshMs) {
        m_refreshClockStart = now;
        updateElapsedTime();
    }
    if (m_room->recording().recordingOnServer() && now - m_keepAliveClockStart > kKeepAliveMs) {
        m_room->sendRecordingKeepAlive();
        m_keepAliveClockStart = now;
    }
}

// ---- Lost connection ----

void RecordToolBar::pauseForLostConnection()
{
    if (!m_room)
        return;
    if (gRecordingBot) {
        VLOG << "Recording Bot lost room connection, starting 10 second timer";
        m_botDropDeadTimer.start();
    }
    if (m_paused) {
        m_lostWhilePaused = true;
        if (m_room->recording().recordingOnServer())
            bankRecordingClock();
        return;
    }
    m_lostWhileRunning = true;
    if (m_room->recording().recordingOnServer()) {
        // The server keeps recording: the clock goes on.
        bankRecordingClock(true);
        return;
    }
    if (!m_room->recording().recordingActive())
        return;
    bankRecordingClock();
    m_paused = true;
    m_room->recording().postRecorderPause(true);
    VLOG << "Recording PAUSED for lost connection";
    showPausedControls();
    clearAudioRecording();
}

void RecordToolBar::onStopForLostConnection()
{
    VLOG << "bot lost connection while recording";
    if (m_room && m_room->recordingRoomConnected()) {
        VLOG << "Bot reconnected before drop-dead timeout";
        return;
    }
    VLOG << "bot is exiting room because we were disconnected for too long";
    onStop();
}

// ---- Window drag ----

void RecordToolBar::mousePressEvent(QMouseEvent* event)
{
    m_dragOrigin = event->localPos().toPoint();
    m_dragging = true;
    QWidget::mousePressEvent(event);
}

void RecordToolBar::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        move(event->globalPos() - m_dragOrigin);
    QWidget::mouseMoveEvent(event);
}

void RecordToolBar::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    m_dragOrigin = QPoint();
    QWidget::mouseReleaseEvent(event);
}

// ---- Mirrored devices ----

void RecordToolBar::mirrorMicButton(const QString& icon, bool checked)
{
    m_micButton->setIcon(QIcon(icon));
    m_micButton->setChecked(checked);
}

void RecordToolBar::mirrorSpeakerButton(const QString& icon, bool checked)
{
    m_speakerButton->setIcon(QIcon(icon));
    m_speakerButton->setChecked(checked);
}

void RecordToolBar::mirrorCameraButton(const QString& icon, bool checked)
{
    if (!icon.isEmpty())
        m_webcamButton->setIcon(QIcon(icon));
    m_webcamButton->setChecked(checked);
}

void RecordToolBar::setMicLevel(int level)
{
    m_micLevel->setLevel(qBound(0, level, 100));
}

void RecordToolBar::setSpeakerLevel(int level)
{
    m_speakerLevel->setLevel(qBound(0, level, 100));
}

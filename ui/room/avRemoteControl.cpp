// The controlling side of remote device control: a request to the endpoint, its answer, the settings it
// reports and the panel that switches and sets its devices. Every change made in the panel goes to the
// endpoint as one room message; every value the endpoint reports is shown without being sent back.
#include "ui/room/avRemoteControl.h"

#include "base/log.h"
#include "store/permissionIds.h"
#include "store/userRecord.h"
#include "ui/foundation/shownText.h"
#include "ui/models/roomModel.h"
#include "ui/room/roomWidget.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

constexpr int kSeparatorHeight = 2;

QLabel* fieldLabel(const QString& name, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setProperty("labelType", QStringLiteral("fieldName"));
    return label;
}

QCheckBox* switchBox(const QString& name, const QString& toolTip, const QString& accessible, QWidget* parent)
{
    auto* box = new QCheckBox(parent);
    box->setObjectName(name);
    box->setToolTip(toolTip);
    box->setAccessibleName(accessible);
    return box;
}

QSlider* slider(const QString& name, const QString& accessible, int minimum, int maximum, QWidget* parent)
{
    auto* s = new QSlider(Qt::Horizontal, parent);
    s->setObjectName(name);
    s->setAccessibleName(accessible);
    s->setRange(minimum, maximum);
    s->setValue(minimum);
    QSizePolicy keep = s->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    s->setSizePolicy(keep);
    return s;
}

QFrame* separator(const QString& name, QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setObjectName(name);
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(kSeparatorHeight);
    line->setProperty("frameType", QStringLiteral("thinLine"));
    return line;
}

QWidget* group(const QString& name, QWidget* parent, QBoxLayout::Direction direction = QBoxLayout::TopToBottom)
{
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    auto* layout = new QBoxLayout(direction, w);
    layout->setContentsMargins(0, 0, 0, 0);
    return w;
}

QString sizeText(int width, int height)
{
    return QStringLiteral("%1 x %2").arg(width).arg(height);
}

} // namespace

// ---------------------------------------------------------------- the wait window

void WaitDialogForm::setupUi(QWidget* area)
{
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
    label_loadingMovie = new QLabel(area);
    label_loadingMovie->setObjectName(QStringLiteral("label_loadingMovie"));
    label_loadingMovie->setAlignment(Qt::AlignCenter);
    layout->addWidget(label_loadingMovie);
    // The texts name the participant asked.
    label_waitingText = plainLabel(QString(), area);
    label_waitingText->setObjectName(QStringLiteral("label_waitingText"));
    label_waitingText->setAlignment(Qt::AlignCenter);
    label_waitingText->setWordWrap(true);
    layout->addWidget(label_waitingText);
    layout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
    widget = new QWidget(area);
    widget->setObjectName(QStringLiteral("widget"));
    auto* row = new QHBoxLayout(widget);
    row->addStretch();
    pushButton_ok = new QPushButton(QCoreApplication::translate("RoomWidget", "OK"), widget);
    pushButton_ok->setObjectName(QStringLiteral("pushButton_ok"));
    row->addWidget(pushButton_ok);
    pushButton_cancel = new QPushButton(QCoreApplication::translate("RoomWidget", "Cancel"), widget);
    pushButton_cancel->setObjectName(QStringLiteral("pushButton_cancel"));
    row->addWidget(pushButton_cancel);
    row->addStretch();
    layout->addWidget(widget);
}

WaitDialog::WaitDialog(QWidget* parent)
    : BaseDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    m_form.setupUi(mainWidget());
    resize(kWidth, kHeight);
    m_movie = new QMovie(QStringLiteral(":sharedWidgets/loadingDots.gif"), QByteArray(), this);
    m_form.label_loadingMovie->setMovie(m_movie);
    connect(m_form.pushButton_cancel, &QPushButton::clicked, this, &WaitDialog::onCancel);
    connect(m_form.pushButton_ok, &QPushButton::clicked, this, &WaitDialog::onOKClicked);
}

WaitDialog::~WaitDialog() = default;

void WaitDialog::setTextAndMode(const QString& text, bool waiting)
{
    m_okClicked = false;
    m_waiting = waiting;
    m_form.label_waitingText->setText(text);
    m_form.label_loadingMovie->setVisible(waiting);
    if (waiting)
        m_movie->start();
    else
        m_movie->stop();
    m_form.pushButton_cancel->setVisible(waiting);
    m_form.pushButton_ok->setVisible(!waiting);
    adjustSize();
}

void WaitDialog::dismiss()
{
    // Neither button: closing now must not cancel the request.
    m_okClicked = true;
    close();
}

void WaitDialog::onOKClicked()
{
    m_okClicked = true;
    close();
}

void WaitDialog::onCancel()
{
    m_cancelClicked = true;
    emit cancelOperation();
    close();
}

void WaitDialog::closeEvent(QCloseEvent* event)
{
    if (!m_okClicked && !m_cancelClicked && m_waiting) {
        m_cancelClicked = true;
        emit cancelOperation();
    }
    event->accept();
}

// ---------------------------------------------------------------- the control panel

void AvRemoteControlForm::setupUi(QWidget* area)
{
    auto* layout = new QVBoxLayout(area);

    checkBox_mic = switchBox(QStringLiteral("checkBox_mic"),
        QCoreApplication::translate("RoomWidget", "Click to turn Microphone on or off"),
        QCoreApplication::translate("RoomWidget", "Microphone on/off"), area);
    layout->addWidget(checkBox_mic);
    widget_mic = group(QStringLiteral("widget_mic"), area);
    label_micVolume = fieldLabel(
        QStringLiteral("label_micVolume"), QCoreApplication::translate("RoomWidget", "Volume"), widget_mic);
    horizontalSlider_micVolume = slider(QStringLiteral("horizontalSlider_micVolume"),
        QCoreApplication::translate("RoomWidget", "Microphone volume"), 0, 255, widget_mic);
    warningLabel = fieldLabel(QStringLiteral("warningLabel"),
        QCoreApplication::translate("RoomWidget", "* Not all devices support setting input level"), widget_mic);
    widget_mic->layout()->addWidget(label_micVolume);
    widget_mic->layout()->addWidget(horizontalSlider_micVolume);
    widget_mic->layout()->addWidget(warningLabel);
    layout->addWidget(widget_mic);
    line = separator(QStringLiteral("line"), area);
    layout->addWidget(line);

    widget_5 = group(QStringLiteral("widget_5"), area);
    checkBox_speaker = switchBox(QStringLiteral("checkBox_speaker"),
        QCoreApplication::translate("RoomWidget", "Click to turn Speaker on or off"),
        QCoreApplication::translate("RoomWidget", "Speaker on/off"), widget_5);
    widget_5->layout()->addWidget(checkBox_speaker);
    widget_speaker = group(QStringLiteral("widget_speaker"), widget_5);
    label_speakerVolume = fieldLabel(
        QStringLiteral("label_speakerVolume"), QCoreApplication::translate("RoomWidget", "Volume"), widget_speaker);
    horizontalSlider_speakerVolume = slider(QStringLiteral("horizontalSlider_speakerVolume"),
        QCoreApplication::translate("RoomWidget", "Speaker volume"), 0, 255, widget_speaker);
    widget_speaker->layout()->addWidget(label_speakerVolume);
    widget_speaker->layout()->addWidget(horizontalSlider_speakerVolume);
    widget_5->layout()->addWidget(widget_speaker);
    layout->addWidget(widget_5);
    line_2 = separator(QStringLiteral("line_2"), area);
    layout->addWidget(line_2);

    widget = group(QStringLiteral("widget"), area);
    checkBox_camera = switchBox(QStringLiteral("checkBox_camera"),
        QCoreApplication::translate("RoomWidget", "Click to turn Camera on or off"),
        QCoreApplication::translate("RoomWidget", "Camera on/off"), widget);
    widget->layout()->addWidget(checkBox_camera);
    widget_camera = group(QStringLiteral("widget_camera"), widget);
    widget_zoom = group(QStringLiteral("widget_zoom"), widget_camera);
    label_cameraZoom = fieldLabel(
        QStringLiteral("label_cameraZoom"), QCoreApplication::translate("RoomWidget", "Zoom"), widget_zoom);
    horizontalSlider_cameraZoom = slider(QStringLiteral("horizontalSlider_cameraZoom"),
        QCoreApplication::translate("RoomWidget", "Camera zoom"), 1, 10, widget_zoom);
    widget_zoom->layout()->addWidget(label_cameraZoom);
    widget_zoom->layout()->addWidget(horizontalSlider_cameraZoom);
    widget_camera->layout()->addWidget(widget_zoom);
    widget_resolution = group(QStringLiteral("widget_resolution"), widget_camera);
    label_cameraResolution = fieldLabel(QStringLiteral("label_cameraResolution"),
        QCoreApplication::translate("RoomWidget", "Resolution"), widget_resolution);
    comboBox_cameraResolutions = new QComboBox(widget_resolution);
    comboBox_cameraResolutions->setObjectName(QStringLiteral("comboBox_cameraResolutions"));
    comboBox_cameraResolutions->setAccessibleName(QCoreApplication::translate("RoomWidget", "Camera resolution"));
    comboBox_cameraResolutions->setStyleSheet(QStringLiteral("QComboBox QAbstractItemView{background-color: white;}"));
    widget_resolution->layout()->addWidget(label_cameraResolution);
    widget_resolution->layout()->addWidget(comboBox_cameraResolutions);
    widget_camera->layout()->addWidget(widget_resolution);
    checkBox_toggleLight = switchBox(QStringLiteral("checkBox_toggleLight"),
        QCoreApplication::translate("RoomWidget", "Click to turn Light on or off"),
        QCoreApplication::translate("RoomWidget", "Light on/off"), widget_camera);
    checkBox_toggleLight->setText(QCoreApplication::translate("RoomWidget", "Enable light"));
    widget_camera->layout()->addWidget(checkBox_toggleLight);
    pushButton_snap = new QPushButton(QCoreApplication::translate("RoomWidget", "Snap"), widget_camera);
    pushButton_snap->setObjectName(QStringLiteral("pushButton_snap"));
    widget_camera->layout()->addWidget(pushButton_snap);
    widget->layout()->addWidget(widget_camera);
    layout->addWidget(widget);

    layout->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
    auto* row = new QHBoxLayout();
    row->addStretch();
    pushButton_ok = new QPushButton(QCoreApplication::translate("RoomWidget", "End control"), area);
    pushButton_ok->setObjectName(QStringLiteral("pushButton_ok"));
    row->addWidget(pushButton_ok);
    row->addStretch();
    layout->addLayout(row);

    // The groups follow their switches, which start off.
    for (QWidget* group : { widget_mic, widget_speaker, widget_camera })
        group->setEnabled(false);
    QObject::connect(checkBox_mic, &QCheckBox::toggled, widget_mic, &QWidget::setEnabled);
    QObject::connect(checkBox_speaker, &QCheckBox::toggled, widget_speaker, &QWidget::setEnabled);
    QObject::connect(checkBox_camera, &QCheckBox::toggled, widget_camera, &QWidget::setEnabled);
}

AvRemoteControlDialog::AvRemoteControlDialog(QWidget* parent, uint64_t targetUserId, const QString& targetUserName)
    : BaseDialog(parent)
    , m_targetUserId(targetUserId)
    , m_targetUserName(targetUserName)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setSizeGripEnabled(true);
    setObjectName(QStringLiteral("AvRemoteControl"));
    m_form.setupUi(mainWidget());
    resize(kWidth, kHeight);
    setTitle(QCoreApplication::translate("RoomWidget", "Audio video control - %1").arg(targetUserName));

    connect(m_form.checkBox_mic, &QCheckBox::clicked, this, &AvRemoteControlDialog::onCheckBoxMicClicked);
    connect(m_form.checkBox_speaker, &QCheckBox::clicked, this, &AvRemoteControlDialog::onCheckBoxSpeakerClicked);
    connect(m_form.checkBox_camera, &QCheckBox::clicked, this, &AvRemoteControlDialog::onCheckBoxCameraClicked);
    connect(m_form.checkBox_toggleLight, &QCheckBox::clicked, this, &AvRemoteControlDialog::onCheckBoxLightClicked);
    connect(
        m_form.horizontalSlider_micVolume, &QSlider::valueChanged, this, &AvRemoteControlDialog::onMicVolumeChanged);
    connect(m_form.horizontalSlider_micVolume, &QSlider::sliderReleased, this,
        &AvRemoteControlDialog::onMicVolumeChangeFinished);
    connect(m_form.horizontalSlider_speakerVolume, &QSlider::valueChanged, this,
        &AvRemoteControlDialog::onSpeakerVolumeChanged);
    connect(m_form.horizontalSlider_speakerVolume, &QSlider::sliderReleased, this,
        &AvRemoteControlDialog::onSpeakerVolumeChangeFinished);
    connect(
        m_form.horizontalSlider_cameraZoom, &QSlider::valueChanged, this, &AvRemoteControlDialog::onCameraZoomChanged);
    connect(m_form.comboBox_cameraResolutions, QOverload<int>::of(&QComboBox::activated), this,
        &AvRemoteControlDialog::onResolutionIndexActivated);
    connect(m_form.pushButton_snap, &QPushButton::clicked, this, &AvRemoteControlDialog::onPushButtonSnapClicked);
    connect(m_form.pushButton_ok, &QPushButton::clicked, this, &QWidget::close);
    reset();
}

void AvRemoteControlDialog::reset()
{
    setMicEnabled(false);
    setSpeakerEnabled(false);
    setCameraEnabled(false);
    setLightEnabled(false);
    setMicVolume(0);
    setSpeakerVolume(0);
    setMaxZoom(1);
    setZoom(0);
    m_lastSentMicVolume = 0;
    m_lastSentSpeakerVolume = 0;
    setResolutions({});
}

void AvRemoteControlDialog::setMicEnabled(bool on)
{
    m_form.checkBox_mic->setChecked(on);
}

void AvRemoteControlDialog::setSpeakerEnabled(bool on)
{
    m_form.checkBox_speaker->setChecked(on);
}

void AvRemoteControlDialog::setCameraEnabled(bool on)
{
    m_form.checkBox_camera->setChecked(on);
}

void AvRemoteControlDialog::setLightEnabled(bool on)
{
    m_form.checkBox_toggleLight->setChecked(on);
}

void AvRemoteControlDialog::setVolumeLabel(QLabel* label, int value)
{
    label->setText(QCoreApplication::translate("RoomWidget", "Volume: %1").arg(volumePercent(value)));
}

void AvRemoteControlDialog::setMicVolume(int value)
{
    m_updating = true;
    setVolumeLabel(m_form.label_micVolume, value);
    m_form.horizontalSlider_micVolume->setValue(value);
    m_updating = false;
}

void AvRemoteControlDialog::setSpeakerVolume(int value)
{
    m_updating = true;
    setVolumeLabel(m_form.label_speakerVolume, value);
    m_form.horizontalSlider_speakerVolume->setValue(value);
    m_updating = false;
}

void AvRemoteControlDialog::setMaxZoom(int maximum)
{
    QSlider* zoom = m_form.horizontalSlider_cameraZoom;
    m_updating = true;
    zoom->setRange(1, qMax(maximum, 1));
    m_updating = false;
    m_form.widget_zoom->setHidden(zoom->minimum() == zoom->maximum());
}

void AvRemoteControlDialog::setZoom(int zoom)
{
    m_updating = true;
    m_form.label_cameraZoom->setText(QCoreApplication::translate("RoomWidget", "Zoom: %1").arg(zoom + 1));
    m_form.horizontalSlider_cameraZoom->setValue(zoom + 1);
    m_updating = false;
}

void AvRemoteControlDialog::setResolutions(const QList<QSize>& sizes)
{
    QComboBox* box = m_form.comboBox_cameraResolutions;
    m_updating = true;
    box->clear();
    for (const QSize& size : sizes)
        box->addItem(sizeText(size.width(), size.height()), size);
    m_updating = false;
    m_form.widget_resolution->setHidden(box->count() < 2);
}

void AvRemoteControlDialog::setResolution(int width, int height)
{
    QComboBox* box = m_form.comboBox_cameraResolutions;
    m_updating = true;
    const QString text = sizeText(width, height);
    int index = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        box->insertItem(0, text, QSize(width, height));
        index = 0;
    }
    box->setCurrentIndex(index);
    m_updating = false;
}

void AvRemoteControlDialog::onCheckBoxMicClicked(bool aIsChecked)
{
    if (!m_updating)
        emit enableMicChanged(m_targetUserId, aIsChecked);
}

void AvRemoteControlDialog::onCheckBoxSpeakerClicked(bool aIsChecked)
{
    if (!m_updating)
        emit enableSpeakerChanged(m_targetUserId, aIsChecked);
}

void AvRemoteControlDialog::onCheckBoxCameraClicked(bool aIsChecked)
{
    if (!m_updating)
        emit enableCameraChanged(m_targetUserId, aIsChecked);
}

void AvRemoteControlDialog::onCheckBoxLightClicked(bool aIsChecked)
{
    if (!m_updating)
        emit enableLightChanged(m_targetUserId, aIsChecked);
}

void AvRemoteControlDialog::volumeMoved(
    QLabel* label, int value, int& lastSent, void (AvRemoteControlDialog::*signal)(uint64_t, int))
{
    setVolumeLabel(label, value);
    if (m_updating || qAbs(value - lastSent) <= kVolumeSendStep)
        return;
    lastSent = value;
    emit(this->*signal)(m_targetUserId, value);
}

void AvRemoteControlDialog::volumeReleased(
    QSlider* slider, QLabel* label, int& lastSent, void (AvRemoteControlDialog::*signal)(uint64_t, int))
{
    const int value = slider->value();
    setVolumeLabel(label, value);
    if (m_updating)
        return;
    lastSent = value;
    emit(this->*signal)(m_targetUserId, value);
}

void AvRemoteControlDialog::onMicVolumeChanged(int aValue)
{
    volumeMoved(m_form.label_micVolume, aValue, m_lastSentMicVolume, &AvRemoteControlDialog::micVolumeChanged);
}

void AvRemoteControlDialog::onMicVolumeChangeFinished()
{
    volumeReleased(m_form.horizontalSlider_micVolume, m_form.label_micVolume, m_lastSentMicVolume,
        &AvRemoteControlDialog::micVolumeChanged);
}

void AvRemoteControlDialog::onSpeakerVolumeChanged(int aValue)
{
    volumeMoved(
        m_form.label_speakerVolume, aValue, m_lastSentSpeakerVolume, &AvRemoteControlDialog::speakerVolumeChanged);
}

void AvRemoteControlDialog::onSpeakerVolumeChangeFinished()
{
    volumeReleased(m_form.horizontalSlider_speakerVolume, m_form.label_speakerVolume, m_lastSentSpeakerVolume,
        &AvRemoteControlDialog::speakerVolumeChanged);
}

void AvRemoteControlDialog::onCameraZoomChanged(int aValue)
{
    m_form.label_cameraZoom->setText(QCoreApplication::translate("RoomWidget", "Zoom: %1").arg(aValue));
    if (!m_updating)
        emit cameraZoomChanged(m_targetUserId, aValue - 1);
}

void AvRemoteControlDialog::onResolutionIndexActivated(int aIndex)
{
    const QSize size = m_form.comboBox_cameraResolutions->itemData(aIndex).toSize();
    emit resolutionChanged(m_targetUserId, size.width(), size.height());
}

void AvRemoteControlDialog::onPushButtonSnapClicked()
{
    emit snap(m_targetUserId);
}

// ---------------------------------------------------------------- the controller

AvRemoteControl::AvRemoteControl(RoomWidget* window, RoomModel* session)
    : QObject(window)
    , m_window(window)
    , m_room(session)
{
    m_responseTimer.setSingleShot(true);
    m_responseTimer.setInterval(kResponseTimeoutMs);
    connect(&m_responseTimer, &QTimer::timeout, this, &AvRemoteControl::onResponseTimeout);
}

AvRemoteControl::~AvRemoteControl()
{
    // Nothing is sent from here on, and the windows' endings no longer reach this object.
    m_room = nullptr;
    m_responseTimer.stop();
    if (m_waitDialog) {
        m_waitDialog->disconnect(this);
        delete m_waitDialog.data();
    }
    if (m_controlDialog) {
        m_controlDialog->disconnect(this);
        delete m_controlDialog.data();
    }
}

void AvRemoteControl::showWaitDialog(bool waiting, const QString& text)
{
    if (!m_waitDialog) {
        m_waitDialog = new WaitDialog(m_window);
        m_waitDialog->setTitle(QCoreApplication::translate("RoomWidget", "Audio video control"));
        connect(m_waitDialog.data(), &WaitDialog::cancelOperation, this, &AvRemoteControl::onCancelOperation);
    }
    m_waitDialog->show();
    m_waitDialog->setTextAndMode(text, waiting);
}

bool AvRemoteControl::start(
    uint64_t aTargetUserId, QString aTargetUsername, bool aControlAudio, bool aControlVideo, bool aControlLight)
{
    m_cancelled = false;
    if (!m_room || m_busy)
        return false;
    m_targetUserId = aTargetUserId;
    m_targetUserName = aTargetUsername;
    m_controlAudio = aControlAudio;
    m_controlVideo = aControlVideo;
    m_controlLight = aControlLight;
    m_busy = true;
    showWaitDialog(
        true, QCoreApplication::translate("RoomWidget", "Waiting for response from %1").arg(m_targetUserName));
    VLOG << QStringLiteral("AVRC - Send request to user [%1]").arg(m_targetUserId);
    m_room->sendAvRemoteStart(m_targetUserId);
    m_responseTimer.start();
    return true;
}

void AvRemoteControl::stop(uint64_t aTargetUserId)
{
    if (aTargetUserId != m_targetUserId)
        return;
    m_responseTimer.stop();
    if (m_waitDialog)
        m_waitDialog->dismiss();
    // The panel's ending ends the session once; this ends it once more.
    if (m_controlDialog)
        m_controlDialog->close();
    endSession(aTargetUserId);
}

void AvRemoteControl::onAVRC_ControlRequestResponse(uint64_t aSenderId, bool aIsAccepted)
{
    if (m_cancelled || aSenderId != m_targetUserId)
        return;
    VLOG << QStringLiteral("AVRC - Request response received from user[%1], accepted = %2")
                .arg(aSenderId)
                .arg(aIsAccepted ? QStringLiteral("True") : QStringLiteral("False"));
    m_responseTimer.stop();
    if (!m_room) {
        VLOG << "AvRemoteControl::onAVRC_ControlRequestResponse(): Error - mRoom is NULL";
        return;
    }
    if (aIsAccepted) {
        showWaitDialog(true, QCoreApplication::translate("RoomWidget", "Waiting for audio video settings"));
        // The endpoint is to report its settings.
        m_room->sendAvRemoteControlResponse(m_targetUserId);
        m_responseTimer.start();
        return;
    }
    showWaitDialog(false,
        QCoreApplication::translate("RoomWidget", "%1 has declined your request for audio video control.")
            .arg(m_targetUserName));
    m_busy = false;
    emit finished(true);
}

void AvRemoteControl::onAVRC_GetSettingsResponse(uint64_t aSenderId, QString aDeviceName, bool aMicEnabled,
    bool aSpeakerEnabled, bool aCameraEnabled, bool aLightEnabled, int aMicVolume, int aSpeakerVolume, int aCameraZoom,
    int aCameraWidth, int aCameraHeight, int aMaxZoom, QList<QSize> aResolutions)
{
    Q_UNUSED(aDeviceName);
    // A stray report must not stop the target's time-out: the sender is checked first.
    if (m_cancelled || aSenderId != m_targetUserId)
        return;
    m_responseTimer.stop();
    if (m_waitDialog)
        m_waitDialog->dismiss();
    if (m_controlDialog) {
        m_controlDialog->disconnect(this);
        delete m_controlDialog.data();
    }
    auto* panel = new AvRemoteControlDialog(m_window, m_targetUserId, m_targetUserName);
    m_controlDialog = panel;
    const AvRemoteControlForm& f = panel->form();
    if (!m_controlAudio) {
        for (QWidget* w : { static_cast<QWidget*>(f.checkBox_mic), static_cast<QWidget*>(f.horizontalSlider_micVolume),
                 static_cast<QWidget*>(f.checkBox_speaker), static_cast<QWidget*>(f.horizontalSlider_speakerVolume) })
            w->hide();
    }
    if (!m_controlVideo) {
        for (QWidget* w :
            { static_cast<QWidget*>(f.checkBox_camera), static_cast<QWidget*>(f.horizontalSlider_cameraZoom),
                static_cast<QWidget*>(f.comboBox_cameraResolutions), static_cast<QWidget*>(f.pushButton_snap) })
            w->hide();
    }
    if (!m_controlLight)
        f.checkBox_toggleLight->hide();

    connect(panel, &QDialog::finished, this, &AvRemoteControl::onAvrcDialogFinished);
    connect(panel, &AvRemoteControlDialog::enableMicChanged, this, &AvRemoteControl::onEnableMicChanged);
    connect(panel, &AvRemoteControlDialog::enableSpeakerChanged, this, &AvRemoteControl::onEnableSpeakerChanged);
    connect(panel, &AvRemoteControlDialog::enableCameraChanged, this, &AvRemoteControl::onEnableCameraChanged);
    connect(panel, &AvRemoteControlDialog::enableLightChanged, this, &AvRemoteControl::onEnableLightChanged);
    connect(panel, &AvRemoteControlDialog::micVolumeChanged, this, &AvRemoteControl::onMicVolumeChanged);
    connect(panel, &AvRemoteControlDialog::speakerVolumeChanged, this, &AvRemoteControl::onSpeakerVolumeChanged);
    connect(panel, &AvRemoteControlDialog::cameraZoomChanged, this, &AvRemoteControl::onCameraZoomChanged);
    connect(panel, &AvRemoteControlDialog::resolutionChanged, this, &AvRemoteControl::onResolutionChanged);
    connect(panel, &AvRemoteControlDialog::snap, this, &AvRemoteControl::onSnap);

    panel->setMicEnabled(aMicEnabled);
    panel->setSpeakerEnabled(aSpeakerEnabled);
    panel->setCameraEnabled(aCameraEnabled);
    panel->setLightEnabled(aLightEnabled);
    panel->setMicVolume(aMicVolume);
    panel->setSpeakerVolume(aSpeakerVolume);
    panel->setMaxZoom(aMaxZoom);
    panel->setZoom(aCameraZoom);
    panel->setResolutions(aResolutions);
    panel->setResolution(aCameraWidth, aCameraHeight);

    // The endpoint's level bits decide the sliders in the end, whatever the request asked for.
    if (const UserRecord* target = m_room ? m_room->findUser(m_targetUserId) : nullptr) {
        const bool micLevel = target->hasPermission(RoomPermission::RemoteMicLevel);
        f.label_micVolume->setEnabled(micLevel);
        f.horizontalSlider_micVolume->setVisible(micLevel);
        const bool speakerLevel = target->hasPermission(RoomPermission::RemoteSpeakerLevel);
        f.label_speakerVolume->setEnabled(speakerLevel);
        f.horizontalSlider_speakerVolume->setVisible(speakerLevel);
    }
    // The fixed first size must not squeeze the groups the report left visible.
    const QSize needed = panel->sizeHint();
    panel->resize(qMax(panel->width(), needed.width()), qMax(panel->height(), needed.height()));
    panel->show();
}

AvRemoteControlDialog* AvRemoteControl::panelFor(uint64_t senderId) const
{
    return senderId == m_targetUserId ? m_controlDialog.data() : nullptr;
}

void AvRemoteControl::onAVRC_EnableMicrophone(uint64_t aSenderId, bool aIsEnabled)
{
    if (AvRemoteControlDialog* panel = panelFor(aSenderId))
        panel->setMicEnabled(aIsEnabled);
}

void AvRemoteControl::onAVRC_EnableSpeaker(uint64_t aSenderId, bool aIsEnabled)
{
    if (AvRemoteControlDialog* panel = panelFor(aSenderId))
        panel->setSpeakerEnabled(aIsEnabled);
}

void AvRemoteControl::onAVRC_EnableCamera(uint64_t aSenderId, bool aIsEnabled)
{
    if (AvRemoteControlDialog* panel = panelFor(aSenderId))
        panel->setCameraEnabled(aIsEnabled);
}

void AvRemoteControl::onAVRC_EnableLight(uint64_t aSenderId, bool aIsEnabled)
{
    if (AvRemoteControlDialog* panel = panelFor(aSenderId))
        panel->setLightEnabled(aIsEnabled);
}

void AvRemoteControl::onAVRC_SetMicVolume(uint64_t aSenderId, int aValue)
{
    if (AvRemoteControlDialog* panel = panelFor(aSenderId))
        panel->setMicVolume(aValue);
}

void AvRemoteControl::onAVRC_SetSpeakerVolume(uint64_t aSenderId, int aValue)
{
    if (AvRemoteControlDialog* panel = panelFor(aSenderId))
        panel->setSpeakerVolume(aValue);
}

void AvRemoteControl::onAVRC_SetCameraZoom(uint64_t aSenderId, int aValue)
{
    if (AvRemoteControlDialog* panel = panelFor(aSenderId))
        panel->setZoom(aValue);
}

void AvRemoteControl::onAVRC_SetCameraResolution(uint64_t aSenderId, int aWidth, int aHeight)
{
    if (AvRemoteControlDialog* panel = panelFor(aSenderId))
        panel->setResolution(aWidth, aHeight);
}

void AvRemoteControl::endSession(uint64_t userId)
{
    m_responseTimer.stop();
    // Tells the endpoint that control has ended.
    if (m_room)
        m_room->sendAvRemoteGetSettings(userId);
    m_busy = false;
    emit finished(true);
}

void AvRemoteControl::onResponseTimeout()
{
    VLOG << QStringLiteral("AVRC - Timeout: No response from target user[%1]").arg(m_targetUserId);
    m_cancelled = true;
    showWaitDialog(false, QCoreApplication::translate("RoomWidget", "No response from %1.").arg(m_targetUserName));
    endSession(m_targetUserId);
}

void AvRemoteControl::onCancelOperation()
{
    VLOG << "AVRC - User cancelled request.";
    m_cancelled = true;
    endSession(m_targetUserId);
}

void AvRemoteControl::onAvrcDialogFinished(int aResult)
{
    Q_UNUSED(aResult);
    VLOG << "AVRC - Remote control finished";
    endSession(m_targetUserId);
}

void AvRemoteControl::onEnableMicChanged(uint64_t aTargetUserId, bool aIsEnabled)
{
    if (m_room)
        m_room->sendAvRemoteEnableMic(aTargetUserId, aIsEnabled);
}

void AvRemoteControl::onEnableSpeakerChanged(uint64_t aTargetUserId, bool aIsEnabled)
{
    if (m_room)
        m_room->sendAvRemoteEnableSpeaker(aTargetUserId, aIsEnabled);
}

void AvRemoteControl::onEnableCameraChanged(uint64_t aTargetUserId, bool aIsEnabled)
{
    if (m_room)
        m_room->sendAvRemoteEnableCamera(aTargetUserId, aIsEnabled);
}

void AvRemoteControl::onEnableLightChanged(uint64_t aTargetUserId, bool aIsEnabled)
{
    if (m_room)
        m_room->sendAvRemoteEnableLight(aTargetUserId, aIsEnabled);
}

void AvRemoteControl::onMicVolumeChanged(uint64_t aTargetUserId, int aValue)
{
    if (m_room)
        m_room->sendAvRemoteMicVolume(aTargetUserId, uint32_t(aValue));
}

void AvRemoteControl::onSpeakerVolumeChanged(uint64_t aTargetUserId, int aValue)
{
    if (m_room)
        m_room->sendAvRemoteSpeakerVolume(aTargetUserId, uint32_t(aValue));
}

void AvRemoteControl::onCameraZoomChanged(uint64_t aTargetUserId, int aValue)
{
    if (m_room)
        m_room->sendAvRemoteCameraZoom(aTargetUserId, uint32_t(aValue));
}

void AvRemoteControl::onResolutionChanged(uint64_t aTargetUserId, int aWidth, int aHeight)
{
    if (m_room)
        m_room->sendAvRemoteResolution(aTargetUserId, uint32_t(aWidth), uint32_t(aHeight));
}

void AvRemoteControl::onSnap(uint64_t aTargetUserId)
{
    if (m_room)
        m_room->sendAvRemoteSnap(aTargetUserId);
}

#pragma once
// Remote control of another participant's microphone, speaker, camera and camera light: the controller
// (one per room window), its "please wait" window and the control panel. Only the controlling side lives
// here; the endpoint under control is another client of the room, reached through room messages
// 31281-31294. GUI thread only.
#include "ui/foundation/baseDialog.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTimer>
#include <cstdint>

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QFrame;
class QLabel;
class QMovie;
class QPushButton;
class QSlider;
class RoomModel;
class RoomWidget;

// The wait window's content area.
struct WaitDialogForm {
    QLabel* label_loadingMovie = nullptr;
    QLabel* label_waitingText = nullptr;
    QWidget* widget = nullptr;
    QPushButton* pushButton_ok = nullptr;
    QPushButton* pushButton_cancel = nullptr;
    void setupUi(QWidget* area);
};

class WaitDialog : public BaseDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 350;
    static constexpr int kHeight = 169;

    explicit WaitDialog(QWidget* parent = nullptr);
    ~WaitDialog() override;

    // Waiting mode: the animation and Cancel; final mode: the message and OK.
    void setTextAndMode(const QString& text, bool waiting);
    bool isWaiting() const { return m_waiting; }
    // Closed by its owner: neither a cancel nor an answer.
    void dismiss();
    const WaitDialogForm& form() const { return m_form; }
    QMovie* movie() const { return m_movie; }

signals:
    void cancelOperation();

public slots:
    void onOKClicked();
    void onCancel();

protected:
    // The title bar's close acts like Cancel while waiting and like OK on a final message.
    void closeEvent(QCloseEvent* event) override;

private:
    WaitDialogForm m_form;
    QMovie* m_movie = nullptr;
    bool m_okClicked = false;
    bool m_cancelClicked = false;
    bool m_waiting = false;
};

// The control panel's widgets, from top to bottom.
struct AvRemoteControlForm {
    QCheckBox* checkBox_mic = nullptr;
    QWidget* widget_mic = nullptr;
    QLabel* label_micVolume = nullptr;
    QSlider* horizontalSlider_micVolume = nullptr;
    QLabel* warningLabel = nullptr;
    QFrame* line = nullptr;
    QWidget* widget_5 = nullptr;
    QCheckBox* checkBox_speaker = nullptr;
    QWidget* widget_speaker = nullptr;
    QLabel* label_speakerVolume = nullptr;
    QSlider* horizontalSlider_speakerVolume = nullptr;
    QFrame* line_2 = nullptr;
    QWidget* widget = nullptr;
    QCheckBox* checkBox_camera = nullptr;
    QWidget* widget_camera = nullptr;
    QWidget* widget_zoom = nullptr;
    QLabel* label_cameraZoom = nullptr;
    QSlider* horizontalSlider_cameraZoom = nullptr;
    QWidget* widget_resolution = nullptr;
    QLabel* label_cameraResolution = nullptr;
    QComboBox* comboBox_cameraResolutions = nullptr;
    QCheckBox* checkBox_toggleLight = nullptr;
    QPushButton* pushButton_snap = nullptr;
    QPushButton* pushButton_ok = nullptr;
    void setupUi(QWidget* area);
};

class AvRemoteControlDialog : public BaseDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 350;
    static constexpr int kHeight = 400;
    // A volume slider sends while dragged only once it is more than this far from the value last sent.
    static constexpr int kVolumeSendStep = 5;

    AvRemoteControlDialog(QWidget* parent, uint64_t targetUserId, const QString& targetUserName);

    uint64_t targetUserId() const { return m_targetUserId; }
    const AvRemoteControlForm& form() const { return m_form; }

    // Values reported by the endpoint; none of them sends anything back.
    void setMicEnabled(bool on);
    void setSpeakerEnabled(bool on);
    void setCameraEnabled(bool on);
    void setLightEnabled(bool on);
    void setMicVolume(int value);
    void setSpeakerVolume(int value);
    void setMaxZoom(int maximum);
    void setZoom(int zoom);
    void setResolutions(const QList<QSize>& sizes);
    void setResolution(int width, int height);

    // "Volume: %1" shows 0-255 as a percentage.
    static int volumePercent(int value) { return value * 100 / 255; }

signals:
    void enableMicChanged(uint64_t aTargetUserId, bool aIsEnabled);
    void enableSpeakerChanged(uint64_t aTargetUserId, bool aIsEnabled);
    void enableCameraChanged(uint64_t aTargetUserId, bool aIsEnabled);
    void enableLightChanged(uint64_t aTargetUserId, bool aIsEnabled);
    void micVolumeChanged(uint64_t aTargetUserId, int aValue);
    void speakerVolumeChanged(uint64_t aTargetUserId, int aValue);
    void cameraZoomChanged(uint64_t aTargetUserId, int aValue);
    void resolutionChanged(uint64_t aTargetUserId, int aWidth, int aHeight);
    void snap(uint64_t aTargetUserId);

public slots:
    void reset();
    void onCheckBoxMicClicked(bool aIsChecked);
    void onCheckBoxSpeakerClicked(bool aIsChecked);
    void onCheckBoxCameraClicked(bool aIsChecked);
    void onCheckBoxLightClicked(bool aIsChecked);
    void onMicVolumeChanged(int aValue);
    void onMicVolumeChangeFinished();
    void onSpeakerVolumeChanged(int aValue);
    void onSpeakerVolumeChangeFinished();
    void onCameraZoomChanged(int aValue);
    void onResolutionIndexActivated(int aIndex);
    void onPushButtonSnapClicked();

private:
    void setVolumeLabel(QLabel* label, int value);
    // A dragged volume slider: the label follows; a message goes only past the step.
    void volumeMoved(QLabel* label, int value, int& lastSent, void (AvRemoteControlDialog::*signal)(uint64_t, int));
    void volumeReleased(
        QSlider* slider, QLabel* label, int& lastSent, void (AvRemoteControlDialog::*signal)(uint64_t, int));

    uint64_t m_targetUserId = 0;
    QString m_targetUserName;
    AvRemoteControlForm m_form;
    bool m_updating = false;
    int m_lastSentMicVolume = 0;
    int m_lastSentSpeakerVolume = 0;
};

class AvRemoteControl : public QObject {
    Q_OBJECT
public:
    static constexpr int kResponseTimeoutMs = 30000;

    // The window parents both dialogs and this object; the session sends (null: every send is a no-op).
    AvRemoteControl(RoomWidget* window, RoomModel* session);
    ~AvRemoteControl() override;

    bool isBusy() const { return m_busy; }
    bool isCancelled() const { return m_cancelled; }
    uint64_t targetUserId() const { return m_targetUserId; }
    const QString& targetUserName() const { return m_targetUserName; }
    QTimer& responseTimer() { return m_responseTimer; }
    WaitDialog* waitDialog() const { return m_waitDialog; }
    AvRemoteControlDialog* controlDialog() const { return m_controlDialog; }

signals:
    void finished(bool aIsSuccessful);

public slots:
    bool start(
        uint64_t aTargetUserId, QString aTargetUsername, bool aControlAudio, bool aControlVideo, bool aControlLight);
    void stop(uint64_t aTargetUserId);
    void onAVRC_ControlRequestResponse(uint64_t aSenderId, bool aIsAccepted);
    void onAVRC_GetSettingsResponse(uint64_t aSenderId, QString aDeviceName, bool aMicEnabled, bool aSpeakerEnabled,
        bool aCameraEnabled, bool aLightEnabled, int aMicVolume, int aSpeakerVolume, int aCameraZoom, int aCameraWidth,
        int aCameraHeight, int aMaxZoom, QList<QSize> aResolutions);
    void onAVRC_EnableMicrophone(uint64_t aSenderId, bool aIsEnabled);
    void onAVRC_EnableSpeaker(uint64_t aSenderId, bool aIsEnabled);
    void onAVRC_EnableCamera(uint64_t aSenderId, bool aIsEnabled);
    void onAVRC_EnableLight(uint64_t aSenderId, bool aIsEnabled);
    void onAVRC_SetMicVolume(uint64_t aSenderId, int aValue);
    void onAVRC_SetSpeakerVolume(uint64_t aSenderId, int aValue);
    void onAVRC_SetCameraZoom(uint64_t aSenderId, int aValue);
    void onAVRC_SetCameraResolution(uint64_t aSenderId, int aWidth, int aHeight);
    void onResponseTimeout();
    void onCancelOperation();
    void onAvrcDialogFinished(int aResult);
    void onEnableMicChanged(uint64_t aTargetUserId, bool aIsEnabled);
    void onEnableSpeakerChanged(uint64_t aTargetUserId, bool aIsEnabled);
    void onEnableCameraChanged(uint64_t aTargetUserId, bool aIsEnabled);
    void onEnableLightChanged(uint64_t aTargetUserId, bool aIsEnabled);
    void onMicVolumeChanged(uint64_t aTargetUserId, int aValue);
    void onSpeakerVolumeChanged(uint64_t aTargetUserId, int aValue);
    void onCameraZoomChanged(uint64_t aTargetUserId, int aValue);
    void onResolutionChanged(uint64_t aTargetUserId, int aWidth, int aHeight);
    void onSnap(uint64_t aTargetUserId);

private:
    void showWaitDialog(bool waiting, const QString& text);
    void endSession(uint64_t userId);
    // The panel is open and the report comes from the target.
    AvRemoteControlDialog* panelFor(uint64_t senderId) const;

    RoomWidget* m_window = nullptr;
    RoomModel* m_room = nullptr;
    bool m_busy = false;
    bool m_cancelled = false;
    uint64_t m_targetUserId = 0;
    QString m_targetUserName;
    bool m_controlAudio = false;
    bool m_controlVideo = false;
    bool m_controlLight = false;
    QTimer m_responseTimer;
    QPointer<WaitDialog> m_waitDialog;
    QPointer<AvRemoteControlDialog> m_controlDialog;
};

#pragma once
// The Audio/Video page: the microphone, the speaker and one or two cameras, both volumes, noise
// suppression, the audio library and camera inversion, and a test in which the user hears the microphone,
// watches both levels and sees the camera pictures while nobody in a room does. Every choice goes to the
// manager session at once; the session's device settings are saved whenever the page is hidden. GUI
// thread only.
#include "ui/settings/settingsPageBase.h"

#include <QDialog>
#include <QtCore/QCoreApplication>
#include <memory>

class AudioGraph;
class MediaWidget;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QSlider;
class QToolButton;
class QVBoxLayout;
class SettingsHost;
class VClientManager;
class VideoBuffer;

class SettingsPageAudioVideoForm {
    Q_DECLARE_TR_FUNCTIONS(SettingsPageAudioVideoForm)
public:
    QHBoxLayout* horizontalLayout = nullptr;
    QScrollArea* scrollArea = nullptr;
    QWidget* scrollAreaWidgetContents = nullptr;
    QGroupBox* groupBox_mic = nullptr;
    QLabel* label_2 = nullptr;
    QComboBox* comboBox_mic = nullptr;
    QFrame* line_8 = nullptr;
    QLabel* label = nullptr;
    QComboBox* comboBox_speaker = nullptr;
    QFrame* line_7 = nullptr;
    QCheckBox* checkBox_useCam2 = nullptr;
    QLabel* label_cam1 = nullptr;
    QComboBox* comboBox_cam1 = nullptr;
    QLabel* label_cam2 = nullptr;
    QComboBox* comboBox_cam2 = nullptr;
    QCheckBox* checkBox_flipCamera = nullptr;
    QGroupBox* groupBox_speaker = nullptr;
    QLabel* label_micVolume = nullptr;
    QSlider* horizontalSlider_micVolume = nullptr;
    QLabel* label_speakerVolume = nullptr;
    QSlider* horizontalSlider_speakerVolume = nullptr;
    QGroupBox* groupBox_noise = nullptr;
    QRadioButton* radioButton_highNoiseSuppression = nullptr;
    QRadioButton* radioButton_lowNoiseSuppression = nullptr;
    QGroupBox* groupBox_QtAudio = nullptr;
    QRadioButton* radioButton_WinAudio = nullptr;
    QRadioButton* radioButton_QtAudio = nullptr;
    QRadioButton* radioButton_WebRtcAudio = nullptr;
    QGroupBox* groupBox_VideoQuality = nullptr;
    QRadioButton* radioButton_VideoH264 = nullptr;
    QRadioButton* radioButton_VideoVP8 = nullptr;
    QGroupBox* groupBox_VideoRes = nullptr;
    QRadioButton* radioButton_VideoRes_VGA_640x480 = nullptr;
    QRadioButton* radioButton_VideoRes_HD_1280x720 = nullptr;
    QToolButton* toolButton_help = nullptr;
    QPushButton* pushButton_testAv = nullptr;
    QPushButton* pushButton_ok = nullptr;
    QFrame* widget_avTestContainer = nullptr;
    QLabel* label_4 = nullptr;
    QPushButton* pushButton_closeAvTest = nullptr;
    QFrame* line_9 = nullptr;
    QLabel* label_3 = nullptr;
    QVBoxLayout* verticalLayout_micSignals = nullptr;
    QLabel* label_micAudioSignals = nullptr;
    QVBoxLayout* verticalLayout_speakerSignals = nullptr;
    QLabel* label_speakerAudioSignals = nullptr;
    QWidget* widget_avTestCam1 = nullptr;
    QVBoxLayout* verticalLayout_cam1 = nullptr;
    QFrame* line_5 = nullptr;
    QLabel* label_avTestCam1 = nullptr;
    QWidget* widget_avTestCam2 = nullptr;
    QVBoxLayout* verticalLayout_cam2 = nullptr;
    QFrame* line_6 = nullptr;
    QLabel* label_SecondaryCamera = nullptr;

    void setupUi(QWidget* page);
    void retranslateUi(QWidget* page);
};

class AudioVideoHelpForm {
    Q_DECLARE_TR_FUNCTIONS(AudioVideoHelpForm)
public:
    QLabel* label_overview = nullptr;
    QLabel* label_deviceSelectionTuning = nullptr;
    QLabel* label_2 = nullptr;
    QLabel* label = nullptr;
    QLabel* label_3 = nullptr;
    QLabel* label_AvTestMode = nullptr;
    QPushButton* pushButton_ok = nullptr;

    void setupUi(QDialog* dialog);
};

class SettingsPageAudioVideo : public SettingsPageBase {
    Q_OBJECT
public:
    // Preview tiles and level graphs at scale 1.
    static constexpr int kTileWidth = 200;
    static constexpr int kTileHeight = 150;
    static constexpr int kGraphHeight = 40;
    static constexpr int kAvOnlyMinimumWidth = 400;
    // Volumes run from 0 to this everywhere.
    static constexpr int kMaxVolume = 255;
    // Audio libraries.
    static constexpr int kLibraryWebRtc = 1;
    static constexpr int kLibraryQt = 2;
    static constexpr int kLibraryWindows = 3;

    SettingsPageAudioVideo(SettingsHost* host, QWidget* parent, bool avSettingsOnly);
    ~SettingsPageAudioVideo() override;

    bool hasChanges() override { return false; }
    bool validate(QString& message) override;
    void loadData() override;
    bool save() override { return true; }
    void applyScale(double factor) override;

    bool isAvTestRunning() const { return m_avTestRunning; }
    // The room the dialog must grow by for the page to show without scrolling.
    void extraSizeNeeded(int& dw, int& dh) const;
    void markRecommendedAudioLibrary();
    QSize sizeHint() const override { return size(); }

    // The combo box lists the names (the placeholder alone when there are none), preferred current.
    static void fillDeviceList(
        QComboBox* combo, const QStringList& names, const QString& preferred, const QString& placeholder);
    // The combo box's current text is missing from the list or stands elsewhere in it.
    static bool isCurrentChanged(QComboBox* combo, const QStringList& list);

    // ---- For tests and the look ----
    SettingsPageAudioVideoForm& form() { return *m_form; }
    AudioGraph* micGraph() const { return m_micGraph; }
    AudioGraph* speakerGraph() const { return m_speakerGraph; }
    MediaWidget* videoTile1() const { return m_videoTile1; }
    MediaWidget* videoTile2() const { return m_videoTile2; }
    bool isNoiseHigh() const { return m_noiseHigh; }
    int audioLib() const { return m_audioLib; }
    // The help dialog while it is open.
    QDialog* helpDialog() const { return m_helpDialog; }

    // Alone in its window the page is at least kAvOnlyMinimumWidth wide, never narrower than its content
    // (the test panel beside the device column).
    QSize minimumSizeHint() const override;

signals:
    void done();

public slots:
    void onAudioDevices();
    void onVideoDevices();
    void onMicVolume();
    void onSpeakerVolume();
    void onAudioGraphMicData(int audioLvl, int logAudioLvl);
    void onAudioGraphSpkrData(int audioLvl, int logAudioLvl);
    void onVideoSample(VideoBuffer* sample, int videoIdx);

private slots:
    void onMicrophoneNameChanged(const QString& newName);
    void onSpeakerNameChanged(const QString& newName);
    void onPrimaryCameraNameChanged(const QString& newName);
    void onSecondaryCameraNameChanged(const QString& newName);
    void onMicVolumeValueChanged(int value);
    void onSpeakerVolumeValueChanged(int value);
    void onUseTwoCamerasClicked(bool isChecked);
    void onHelpClicked();
    void onStartTestClicked();
    void onCloseAvTestClicked();
    void onOK();
    void onLowNoiseClicked(bool isChecked);
    void onHighNoiseClicked(bool isChecked);
    void onChangeAudioToWebRtc(bool isChecked);
    void onChangeAudioLibToQt(bool isChecked);
    void onChangeAudioToWinAudio(bool isChecked);
    void onChangeVideoToH264(bool isChecked);
    void onChangeVideoToVP8(bool isChecked);
    void onVideoResVGA640x480(bool isChecked);
    void onVideoResHD1280x720(bool isChecked);
    void onFlipCamera();
    void startAvTest();
    void stopAvTest(bool hideAVTest = true);
    void showCamera2Widgets(bool show);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    VClientManager& manager() const;
    void applyCameraSelection();
    void saveNoiseSettings();
    void changeAudioLibrary(int library);
    void showVolumeLabel(QLabel* label, const QString& format, int value);
    // The scrolled column is never narrower than its content.
    void keepColumnWidth();

    std::unique_ptr<SettingsPageAudioVideoForm> m_form;
    SettingsHost* m_host = nullptr;
    bool m_avSettingsOnly = false;
    bool m_avTestRunning = false;
    bool m_micChanged = false;
    bool m_speakerChanged = false;
    bool m_secondCameraSupported = true;
    bool m_noiseHigh = true;
    int m_audioLib = kLibraryWebRtc;
    int m_videoCodec = 1;
    bool m_hdVideo = false;
    AudioGraph* m_micGraph = nullptr;
    AudioGraph* m_speakerGraph = nullptr;
    MediaWidget* m_videoTile1 = nullptr;
    MediaWidget* m_videoTile2 = nullptr;
    QDialog* m_helpDialog = nullptr;
};

/*
 * Builds the Audio/Video settings page and ties its controls to the manager session, so a choice
 * takes effect at once instead of waiting for a save button. loadData refreshes the device lists,
 * and onAudioDevices and onVideoDevices refill the page from them; the control handlers carry
 * choices the other way. The A/V test hangs on m_avTestRunning: startAvTest and stopAvTest switch
 * it, and camera frames are dropped while it is off. Choosing another device, or losing the one
 * under test, ends the test before the lists or the manager change. Hiding the page ends the test
 * too and saves the settings.
 */
#include "ui/settings/settingsPageAudioVideo.h"

#include "base/log.h"
#include "base/userPrefs.h"
#include "base/vutil.h"
#include "engine/vClientManager.h"
#include "media/telvarAudio.h"
#include "media/videoBuffer.h"
#include "ui/foundation/audioGraph.h"
#include "ui/models/mgrModel.h"
#include "ui/settings/settingsHost.h"
#include "ui/sharing/mediaWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace {

// "VAD_level" written for high and low suppression; stored 0 to 2 read as low.
constexpr int kVadHigh = 3;
constexpr int kVadLow = 1;
// The limit for reading, apart from the two values written: 3 and above count as high, and so does
// a negative number.
constexpr int kVadLowestHigh = 3;
constexpr int kNoiseLevelHigh = 2;
constexpr int kNoiseLevelLow = 0;
// Counts the panel's own margins: with 9 pixels on either side, the spacer that holds the width
// open is 222 - 9 - 9 = 204 wide.
constexpr int kTestPanelMinimumWidth = 222;

// Halves go up: the sizes of the tiles and graphs.
int scaledUp(double n, double factor)
{
    // 50 at a factor of 1.25 is 62.5; adding 0.5 and taking the floor gives 63, where a plain
    // int() would cut it to 62.
    return int(std::floor(n * factor + 0.5));
}

// The caller places the line in a layout itself. The "frameType" property is there for style sheet
// selectors, so its spelling matters.
QFrame* thinLine(QWidget* parent, const char* name)
{
    auto* line = new QFrame(parent);
    line->setObjectName(QLatin1String(name));
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(2);
    line->setProperty("frameType", QStringLiteral("thinLine"));
    return line;
}

QString noCamerasText()
{
    return QCoreApplication::translate("QObject", "No cameras found");
}

// One function for both uses: onPrimaryCameraNameChanged puts this text into the list, and
// applyCameraSelection compares against it.
QString noSecondCameraText()
{
    return QCoreApplication::translate("QObject", "No second camera found");
}

// For single values that are stored the moment a box is clicked. The key lands in the "Settings"
// group, the one the constructor reads from.
void storeSetting(const QString& key, const QVariant& value)
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(key, value);
    settings.endGroup();
}

} // namespace

// ---- The form ----

void SettingsPageAudioVideoForm::setupUi(QWidget* page)
{
    // Builds the whole widget tree with the test panel beside the scrolling column. Graphs and
    // camera tiles are not made here: the page's constructor puts them into the layouts this
    // leaves in the form. A name the page already has is kept.
    if (page->objectName().isEmpty())
        page->setObjectName(QStringLiteral("SettingsPageAudioVideoForm"));
    horizontalLayout = new QHBoxLayout(page);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));

    auto* leftColumn = new QVBoxLayout();
    scrollArea = new QScrollArea(page);
    scrollArea->setObjectName(QStringLiteral("scrollArea"));
    scrollArea->setFrameShape(QFrame::NoFrame);
    // Lets the contents widget follow the width of the column; otherwise it would keep its own
    // size and leave a gap or be cut.
    scrollArea->setWidgetResizable(true);
    scrollAreaWidgetContents = new QWidget();
    scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
    auto* content = new QVBoxLayout(scrollAreaWidgetContents);
    content->setContentsMargins(0, 0, 6, 0);

    // Despite its name this group holds the microphone, the speaker and the cameras;
    // groupBox_speaker below holds both volume sliders.
    groupBox_mic = new QGroupBox(scrollAreaWidgetContents);
    groupBox_mic->setObjectName(QStringLiteral("groupBox_mic"));
    auto* devices = new QVBoxLayout(groupBox_mic);
    label_2 = new QLabel(groupBox_mic);
    label_2->setObjectName(QStringLiteral("label_2"));
    devices->addWidget(label_2);
    comboBox_mic = new QComboBox(groupBox_mic);
    comboBox_mic->setObjectName(QStringLiteral("comboBox_mic"));
    devices->addWidget(comboBox_mic);
    line_8 = thinLine(groupBox_mic, "line_8");
    devices->addWidget(line_8);
    label = new QLabel(groupBox_mic);
    label->setObjectName(QStringLiteral("label"));
    devices->addWidget(label);
    comboBox_speaker = new QComboBox(groupBox_mic);
    comboBox_speaker->setObjectName(QStringLiteral("comboBox_speaker"));
    devices->addWidget(comboBox_speaker);
    line_7 = thinLine(groupBox_mic, "line_7");
    devices->addWidget(line_7);
    checkBox_useCam2 = new QCheckBox(groupBox_mic);
    checkBox_useCam2->setObjectName(QStringLiteral("checkBox_useCam2"));
    devices->addWidget(checkBox_useCam2);
    label_cam1 = new QLabel(groupBox_mic);
    label_cam1->setObjectName(QStringLiteral("label_cam1"));
    devices->addWidget(label_cam1);
    comboBox_cam1 = new QComboBox(groupBox_mic);
    comboBox_cam1->setObjectName(QStringLiteral("comboBox_cam1"));
    devices->addWidget(comboBox_cam1);
    label_cam2 = new QLabel(groupBox_mic);
    label_cam2->setObjectName(QStringLiteral("label_cam2"));
    devices->addWidget(label_cam2);
    comboBox_cam2 = new QComboBox(groupBox_mic);
    comboBox_cam2->setObjectName(QStringLiteral("comboBox_cam2"));
    devices->addWidget(comboBox_cam2);
    checkBox_flipCamera = new QCheckBox(groupBox_mic);
    checkBox_flipCamera->setObjectName(QStringLiteral("checkBox_flipCamera"));
    devices->addWidget(checkBox_flipCamera);
    // A long device name is cut in the closed list rather than widen the page past the screen.
    for (QComboBox* combo : { comboBox_mic, comboBox_speaker, comboBox_cam1, comboBox_cam2 }) {
        // Both calls are needed: the policy takes the width from the minimum length instead of the
        // longest entry, and the length sets that to 24 characters.
        combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        combo->setMinimumContentsLength(24);
    }
    content->addWidget(groupBox_mic);

    groupBox_speaker = new QGroupBox(scrollAreaWidgetContents);
    groupBox_speaker->setObjectName(QStringLiteral("groupBox_speaker"));
    auto* volumes = new QFormLayout(groupBox_speaker);
    label_micVolume = new QLabel(groupBox_speaker);
    label_micVolume->setObjectName(QStringLiteral("label_micVolume"));
    horizontalSlider_micVolume = new QSlider(Qt::Horizontal, groupBox_speaker);
    horizontalSlider_micVolume->setObjectName(QStringLiteral("horizontalSlider_micVolume"));
    // showVolumeLabel divides by the same maximum, so the right end of the slider reads as 100.
    // Changing the range alone would skew the number shown.
    horizontalSlider_micVolume->setRange(0, SettingsPageAudioVideo::kMaxVolume);
    horizontalSlider_micVolume->setProperty("sliderType", QStringLiteral("volume"));
    volumes->addRow(label_micVolume, horizontalSlider_micVolume);
    label_speakerVolume = new QLabel(groupBox_speaker);
    label_speakerVolume->setObjectName(QStringLiteral("label_speakerVolume"));
    horizontalSlider_speakerVolume = new QSlider(Qt::Horizontal, groupBox_speaker);
    horizontalSlider_speakerVolume->setObjectName(QStringLiteral("horizontalSlider_speakerVolume"));
    horizontalSlider_speakerVolume->setRange(0, SettingsPageAudioVideo::kMaxVolume);
    horizontalSlider_speakerVolume->setProperty("sliderType", QStringLiteral("volume"));
    volumes->addRow(label_speakerVolume, horizontalSlider_speakerVolume);
    content->addWidget(groupBox_speaker);

    // Makes a titled box at the end of the column and returns its layout. The box also goes into
    // the form field passed by reference, which must be set before radio() uses it as a parent.
    const auto radioGroup = [this, content](QGroupBox*& box, const char* name) {
        box = new QGroupBox(scrollAreaWidgetContents);
        box->setObjectName(QLatin1String(name));
        content->addWidget(box);
        return new QVBoxLayout(box);
    };
    // The box has to be the button's parent: Qt makes radio buttons with the same parent exclude
    // one another. Parented to the page, the noise, library, codec and resolution choices would
    // unset each other.
    const auto radio = [](QGroupBox* box, QVBoxLayout* layout, QRadioButton*& button, const char* name) {
        button = new QRadioButton(box);
        button->setObjectName(QLatin1String(name));
        layout->addWidget(button);
    };
    QVBoxLayout* noise = radioGroup(groupBox_noise, "groupBox_noise");
    radio(groupBox_noise, noise, radioButton_highNoiseSuppression, "radioButton_highNoiseSuppression");
    radio(groupBox_noise, noise, radioButton_lowNoiseSuppression, "radioButton_lowNoiseSuppression");
    QVBoxLayout* library = radioGroup(groupBox_QtAudio, "groupBox_QtAudio");
    radio(groupBox_QtAudio, library, radioButton_WinAudio, "radioButton_WinAudio");
    radio(groupBox_QtAudio, library, radioButton_QtAudio, "radioButton_QtAudio");
    radio(groupBox_QtAudio, library, radioButton_WebRtcAudio, "radioButton_WebRtcAudio");
    QVBoxLayout* codec = radioGroup(groupBox_VideoQuality, "groupBox_VideoQuality");
    radio(groupBox_VideoQuality, codec, radioButton_VideoH264, "radioButton_VideoH264");
    radio(groupBox_VideoQuality, codec, radioButton_VideoVP8, "radioButton_VideoVP8");
    QVBoxLayout* resolution = radioGroup(groupBox_VideoRes, "groupBox_VideoRes");
    radio(groupBox_VideoRes, resolution, radioButton_VideoRes_VGA_640x480, "radioButton_VideoRes_VGA_640x480");
    radio(groupBox_VideoRes, resolution, radioButton_VideoRes_HD_1280x720, "radioButton_VideoRes_HD_1280x720");
    // Takes up spare height, so the groups stay together at the top of a tall window.
    content->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // The scroll area takes ownership of the contents widget here, which is why that was created
    // without a parent. It already has its full layout at this point.
    scrollArea->setWidget(scrollAreaWidgetContents);
    // The column scrolls only up and down: the window widens for the test panel instead of squeezing it.
    scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    leftColumn->addWidget(scrollArea);

    auto* buttons = new QHBoxLayout();
    buttons->setContentsMargins(0, 10, 0, 0);
    toolButton_help = new QToolButton(page);
    toolButton_help->setObjectName(QStringLiteral("toolButton_help"));
    buttons->addWidget(toolButton_help);
    buttons->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButton_testAv = new QPushButton(page);
    pushButton_testAv->setObjectName(QStringLiteral("pushButton_testAv"));
    buttons->addWidget(pushButton_testAv);
    pushButton_ok = new QPushButton(page);
    pushButton_ok->setObjectName(QStringLiteral("pushButton_ok"));
    buttons->addWidget(pushButton_ok);
    leftColumn->addLayout(buttons);
    horizontalLayout->addLayout(leftColumn);

    widget_avTestContainer = new QFrame(page);
    widget_avTestContainer->setObjectName(QStringLiteral("widget_avTestContainer"));
    // The panel keeps to the width its content asks for, so extra window width goes to the
    // settings column.
    widget_avTestContainer->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    widget_avTestContainer->setProperty("frameType", QStringLiteral("roundedBox"));
    auto* panel = new QVBoxLayout(widget_avTestContainer);
    // The panel is at least this wide through its layout: a minimum set on the frame would replace its
    // content's, and a scaled camera tile would be cut.
    const QMargins margins = panel->contentsMargins();
    panel->addItem(new QSpacerItem(
        kTestPanelMinimumWidth - margins.left() - margins.right(), 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    auto* header = new QHBoxLayout();
    label_4 = new QLabel(widget_avTestContainer);
    label_4->setObjectName(QStringLiteral("label_4"));
    header->addWidget(label_4);
    header->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButton_closeAvTest = new QPushButton(widget_avTestContainer);
    pushButton_closeAvTest->setObjectName(QStringLiteral("pushButton_closeAvTest"));
    pushButton_closeAvTest->setProperty("buttonType", QStringLiteral("action"));
    pushButton_closeAvTest->setProperty("actionType", QStringLiteral("close"));
    header->addWidget(pushButton_closeAvTest);
    panel->addLayout(header);
    line_9 = thinLine(widget_avTestContainer, "line_9");
    panel->addWidget(line_9);
    label_3 = new QLabel(widget_avTestContainer);
    label_3->setObjectName(QStringLiteral("label_3"));
    label_3->setAlignment(Qt::AlignCenter);
    panel->addWidget(label_3);
    auto* signalsRow = new QHBoxLayout();
    // Only the caption is added to this layout and to the speaker's; the constructor adds the
    // graphs below them.
    verticalLayout_micSignals = new QVBoxLayout();
    label_micAudioSignals = new QLabel(widget_avTestContainer);
    label_micAudioSignals->setObjectName(QStringLiteral("label_micAudioSignals"));
    label_micAudioSignals->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    verticalLayout_micSignals->addWidget(label_micAudioSignals);
    signalsRow->addLayout(verticalLayout_micSignals);
    verticalLayout_speakerSignals = new QVBoxLayout();
    label_speakerAudioSignals = new QLabel(widget_avTestContainer);
    label_speakerAudioSignals->setObjectName(QStringLiteral("label_speakerAudioSignals"));
    label_speakerAudioSignals->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    verticalLayout_speakerSignals->addWidget(label_speakerAudioSignals);
    signalsRow->addLayout(verticalLayout_speakerSignals);
    panel->addLayout(signalsRow);

    // Puts line, title and, later, the picture tile of one camera into a widget of their own, so
    // hiding that one widget takes the whole camera off the panel. The layout is handed back for
    // the constructor to add the tile.
    const auto cameraBlock = [this](QWidget*& block, QVBoxLayout*& layout, QFrame*& line, QLabel*& title,
                                 const char* blockName, const char* lineName, const char* titleName) {
        block = new QWidget(widget_avTestContainer);
        block->setObjectName(QLatin1String(blockName));
        layout = new QVBoxLayout(block);
        layout->setContentsMargins(0, 0, 0, 0);
        line = thinLine(block, lineName);
        layout->addWidget(line);
        title = new QLabel(block);
        title->setObjectName(QLatin1String(titleName));
        layout->addWidget(title, 0, Qt::AlignHCenter | Qt::AlignTop);
    };
    cameraBlock(widget_avTestCam1, verticalLayout_cam1, line_5, label_avTestCam1, "widget_avTestCam1", "line_5",
        "label_avTestCam1");
    panel->addWidget(widget_avTestCam1);
    cameraBlock(widget_avTestCam2, verticalLayout_cam2, line_6, label_SecondaryCamera, "widget_avTestCam2", "line_6",
        "label_SecondaryCamera");
    panel->addWidget(widget_avTestCam2);
    panel->addItem(new QSpacerItem(20, 10, QSizePolicy::Minimum, QSizePolicy::Expanding));
    horizontalLayout->addWidget(widget_avTestContainer);

    // Each call links just one pair, and the second widget of a pair starts the next. A new
    // control in between needs its pair split in two, or the Tab key skips out of the visual
    // order.
    QWidget::setTabOrder(comboBox_mic, comboBox_speaker);
    QWidget::setTabOrder(comboBox_speaker, checkBox_useCam2);
    QWidget::setTabOrder(checkBox_useCam2, comboBox_cam1);
    QWidget::setTabOrder(comboBox_cam1, comboBox_cam2);
    QWidget::setTabOrder(comboBox_cam2, checkBox_flipCamera);
    QWidget::setTabOrder(checkBox_flipCamera, horizontalSlider_micVolume);
    QWidget::setTabOrder(horizontalSlider_micVolume, horizontalSlider_speakerVolume);
    QWidget::setTabOrder(horizontalSlider_speakerVolume, radioButton_highNoiseSuppression);
    QWidget::setTabOrder(radioButton_highNoiseSuppression, radioButton_lowNoiseSuppression);
    QWidget::setTabOrder(radioButton_lowNoiseSuppression, radioButton_WinAudio);
    QWidget::setTabOrder(radioButton_WinAudio, radioButton_QtAudio);
    QWidget::setTabOrder(radioButton_QtAudio, radioButton_WebRtcAudio);
    QWidget::setTabOrder(radioButton_WebRtcAudio, radioButton_VideoH264);
    QWidget::setTabOrder(radioButton_VideoH264, radioButton_VideoVP8);
    QWidget::setTabOrder(radioButton_VideoVP8, pushButton_testAv);
    QWidget::setTabOrder(pushButton_testAv, toolButton_help);
    QWidget::setTabOrder(toolButton_help, pushButton_ok);
    QWidget::setTabOrder(pushButton_ok, pushButton_closeAvTest);

    // Must come last: it sets texts on the widgets made above and checks none of them for null.
    retranslateUi(page);
}

// Several of these texts are only starting values: showVolumeLabel rewrites the volume captions,
// showCamera2Widgets the primary camera's, markRecommendedAudioLibrary the library names, and the
// test changes its button. Calling this again later would put the starting texts back until those
// methods run.
void SettingsPageAudioVideoForm::retranslateUi(QWidget*)
{
    groupBox_mic->setTitle(tr("Devices"));
    label_2->setText(tr("Microphone"));
    comboBox_mic->setToolTip(tr("Microphone device name"));
    label->setText(tr("Speaker"));
    comboBox_speaker->setToolTip(tr("Speaker device name"));
    checkBox_useCam2->setText(tr("Use second camera"));
    checkBox_useCam2->setToolTip(tr("Enable use of second camera"));
    label_cam1->setText(QStringLiteral("Primary camera"));
    label_cam2->setText(QStringLiteral("Secondary camera"));
    comboBox_cam2->setToolTip(tr("Secondary camera device name"));
    checkBox_flipCamera->setText(tr("Invert camera"));
    groupBox_speaker->setTitle(tr("Volume"));
    // Stands until onMicVolume shows the real volume.
    label_micVolume->setText(QStringLiteral("Microphone: 100"));
    horizontalSlider_micVolume->setToolTip(tr("Microphone volume "));
    horizontalSlider_micVolume->setAccessibleName(tr("Microphone volume"));
    label_speakerVolume->setText(QStringLiteral("Speaker"));
    horizontalSlider_speakerVolume->setToolTip(tr("Speaker volume"));
    horizontalSlider_speakerVolume->setAccessibleName(tr("Speaker volume"));
    groupBox_noise->setTitle(tr("Noise suppression"));
    radioButton_highNoiseSuppression->setText(tr("High (recommended)"));
    radioButton_lowNoiseSuppression->setText(tr("Low"));
    groupBox_QtAudio->setTitle(tr("Audio library"));
    radioButton_WinAudio->setText(tr("Windows"));
    radioButton_QtAudio->setText(tr("Qt"));
    radioButton_WebRtcAudio->setText(tr("WebRTC"));
    groupBox_VideoQuality->setTitle(tr("Video codec"));
    radioButton_VideoH264->setText(tr("H264"));
    radioButton_VideoVP8->setText(tr("VP8"));
    groupBox_VideoRes->setTitle(tr("Video resolution"));
    radioButton_VideoRes_VGA_640x480->setText(tr("VGA 640 x 480  (recommended)"));
    radioButton_VideoRes_HD_1280x720->setText(
        tr("HD 1280 x 720  Warning: uses more bandwidth for everyone you meet with."));
    toolButton_help->setToolTip(tr("A/V settings help"));
    toolButton_help->setProperty("action", tr("help"));
    // The tool button shows an icon only: a screen reader needs its name.
    toolButton_help->setAccessibleName(tr("A/V settings help"));
    pushButton_testAv->setText(tr("Start test"));
    pushButton_testAv->setToolTip(tr("Start A/V test"));
    pushButton_ok->setText(tr("OK"));
    label_4->setText(tr("Audio/Video test"));
    pushButton_closeAvTest->setToolTip(tr("Close Audio/Visual Test"));
    pushButton_closeAvTest->setAccessibleName(tr("Close Audio/Visual Test"));
    label_3->setText(tr("Audio signals"));
    label_micAudioSignals->setText(tr("Microphone"));
    label_speakerAudioSignals->setText(tr("Speaker "));
    label_avTestCam1->setText(QStringLiteral("Primary camera"));
    label_SecondaryCamera->setText(tr("Secondary camera"));
}

// Builds the help text in one go, with no separate step for translation: onHelpClicked makes a new
// dialog for each opening, so the texts are looked up again every time.
void AudioVideoHelpForm::setupUi(QDialog* dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("AudioVideoHelpForm"));
    dialog->resize(576, 262);
    auto* column = new QVBoxLayout(dialog);
    // Adds one titled paragraph and stores its label in the form. With plain set, the label shows
    // the text literally; without it, QLabel decides from the content whether to treat it as rich
    // text.
    const auto group = [dialog, column](const char* name, const QString& title, QLabel*& label, const char* labelName,
                           const QString& text, bool plain) {
        auto* box = new QGroupBox(title, dialog);
        box->setObjectName(QLatin1String(name));
        auto* layout = new QVBoxLayout(box);
        label = new QLabel(text, box);
        label->setObjectName(QLatin1String(labelName));
        label->setWordWrap(true);
        if (plain)
            label->setTextFormat(Qt::PlainText);
        layout->addWidget(label);
        column->addWidget(box);
    };
    group("groupBox", tr("Overview"), label_overview, "label_overview",
        tr("The Audio/Video settings allow you to configure and tune your A/V devices. Changes made to the "
           "Audio/Video settings are automatically saved. Palvek always attempts to return to the last "
           "configuration."),
        true);
    group("groupBox_2", tr("Devices"), label_deviceSelectionTuning, "label_deviceSelectionTuning",
        tr("Select your microphone, speaker, and camera from the drop down list of available devices.")
            + QLatin1Char('\n'),
        true);
    group("groupBox_5", tr("Volume"), label_2, "label_2",
        tr("Adjust your speaking volume using the Microphone volume control. Adjust the volume you hear through the "
           "speakers using the Speaker volume control."),
        false);
    group("groupBox_4", tr("Noise suppression"), label, "label",
        tr("Removes background noise (car/airplane engine, PC fan, and other peoples' conversations).  The "
           "recommended setting is High, but if you are being told that your audio is cutting out or words are "
           "being clipped, switch from High to Low."),
        false);
    group("groupBox_6", tr("Audio library"), label_3, "label_3",
        tr("Different libraries may work better depending on the audio devices and operating system.  If you are "
           "having trouble with audio, you can select another library.  It can take a few seconds for the audio to "
           "reinitialize when the library is changed."),
        false);
    group("groupBox_3", tr("Start test"), label_AvTestMode, "label_AvTestMode",
        tr("Use the \"Start test\" button to verify your A/V devices are functioning and configured to your liking. "
           "During the A/V test, the Audio signal graphs and the Video screen(s) will be shown. As you speak, you "
           "will hear and see the results in the graphs. Adjust the volume settings and position the camera to "
           "your liking. While the A/V test is running, you will not be seen or heard by others in the room."),
        true);
    auto* row = new QHBoxLayout();
    row->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButton_ok = new QPushButton(tr("OK"), dialog);
    pushButton_ok->setObjectName(QStringLiteral("pushButton_ok"));
    row->addWidget(pushButton_ok);
    column->addLayout(row);
    // Accepting ends the exec() in onHelpClicked, which ignores the result, so OK and the title
    // bar's close button come to the same.
    QObject::connect(pushButton_ok, &QPushButton::clicked, dialog, &QDialog::accept);
}

// ---- Construction ----

SettingsPageAudioVideo::SettingsPageAudioVideo(SettingsHost* host, QWidget* parent, bool avSettingsOnly)
    : SettingsPageBase(parent)
    , m_form(new SettingsPageAudioVideoForm)
    , m_host(host)
    , m_avSettingsOnly(avSettingsOnly)
{
    // The members are filled before the form exists; the radio buttons are set from them further
    // down.
    m_secondCameraSupported = true;
    m_noiseHigh = true;
    m_audioLib = audioLibrarySetting();
    m_videoCodec = defaultVideoCodec();
    m_hdVideo = hdVideoSetting();
    setPageTitle(tr("Audio/Video"));

    SettingsPageAudioVideoForm& f = *m_form;
    f.setupUi(this);
    const QColor graphColour(0, 146, 255);
    // Adding the graph to the layout moves it from the page into the test panel, so it is shown
    // and hidden with the panel.
    m_micGraph = new AudioGraph(this, graphColour);
    m_micGraph->setFixedHeight(kGraphHeight);
    m_micGraph->setAccessibleName(tr("Microphone Audio Signal"));
    f.verticalLayout_micSignals->addWidget(m_micGraph);
    m_speakerGraph = new AudioGraph(this, graphColour);
    m_speakerGraph->setFixedHeight(kGraphHeight);
    m_speakerGraph->setAccessibleName(tr("Speaker Audio Signal"));
    f.verticalLayout_speakerSignals->addWidget(m_speakerGraph);
    // Makes a small picture tile with no title for one camera of the test. The pin button may be
    // missing, so it is checked before it is disabled.
    const auto tile = [](QWidget* block, QVBoxLayout* layout) {
        auto* t = new MediaWidget(nullptr, block);
        t->setIsVideo(false);
        t->setTitleVisible(false);
        t->setLocalPreview(false);
        t->setPaused(false);
        if (QPushButton* pin = t->pinButton())
            pin->setEnabled(false);
        // The size at a scale factor of 1; applyScale replaces it for other screens.
        t->setFixedSize(kTileWidth, kTileHeight);
        layout->addWidget(t, 0, Qt::AlignHCenter);
        return t;
    };
    m_videoTile1 = tile(f.widget_avTestCam1, f.verticalLayout_cam1);
    m_videoTile2 = tile(f.widget_avTestCam2, f.verticalLayout_cam2);

    // textActivated comes only from the user's own choice. Refilling a list in code does not raise
    // it, so fillDeviceList can clear and select without a device being switched or a test
    // stopped.
    connect(f.comboBox_mic, &QComboBox::textActivated, this, &SettingsPageAudioVideo::onMicrophoneNameChanged);
    connect(f.comboBox_speaker, &QComboBox::textActivated, this, &SettingsPageAudioVideo::onSpeakerNameChanged);
    connect(f.comboBox_cam1, &QComboBox::textActivated, this, &SettingsPageAudioVideo::onPrimaryCameraNameChanged);
    connect(f.comboBox_cam2, &QComboBox::textActivated, this, &SettingsPageAudioVideo::onSecondaryCameraNameChanged);
    // Unlike the lists, a slider reports changes made in code too. When onMicVolume moves it, the
    // value goes back to the manager through this connection.
    connect(
        f.horizontalSlider_micVolume, &QSlider::valueChanged, this, &SettingsPageAudioVideo::onMicVolumeValueChanged);
    connect(f.horizontalSlider_speakerVolume, &QSlider::valueChanged, this,
        &SettingsPageAudioVideo::onSpeakerVolumeValueChanged);
    // clicked, not toggled: the setChecked calls in this constructor and in onVideoDevices must
    // not store a setting or restart the test or the audio engine.
    connect(f.checkBox_useCam2, &QCheckBox::clicked, this, &SettingsPageAudioVideo::onUseTwoCamerasClicked);
    connect(f.toolButton_help, &QToolButton::clicked, this, &SettingsPageAudioVideo::onHelpClicked);
    connect(f.pushButton_testAv, &QPushButton::clicked, this, &SettingsPageAudioVideo::onStartTestClicked);
    connect(f.pushButton_closeAvTest, &QPushButton::clicked, this, &SettingsPageAudioVideo::onCloseAvTestClicked);
    connect(f.pushButton_ok, &QPushButton::clicked, this, &SettingsPageAudioVideo::onOK);
    connect(
        f.radioButton_lowNoiseSuppression, &QRadioButton::clicked, this, &SettingsPageAudioVideo::onLowNoiseClicked);
    connect(
        f.radioButton_highNoiseSuppression, &QRadioButton::clicked, this, &SettingsPageAudioVideo::onHighNoiseClicked);
    connect(f.radioButton_WebRtcAudio, &QRadioButton::clicked, this, &SettingsPageAudioVideo::onChangeAudioToWebRtc);
    connect(f.radioButton_QtAudio, &QRadioButton::clicked, this, &SettingsPageAudioVideo::onChangeAudioLibToQt);
    connect(f.radioButton_WinAudio, &QRadioButton::clicked, this, &SettingsPageAudioVideo::onChangeAudioToWinAudio);
    connect(f.radioButton_VideoH264, &QRadioButton::clicked, this, &SettingsPageAudioVideo::onChangeVideoToH264);
    connect(f.radioButton_VideoVP8, &QRadioButton::clicked, this, &SettingsPageAudioVideo::onChangeVideoToVP8);
    connect(f.radioButton_VideoRes_VGA_640x480, &QRadioButton::clicked, this,
        &SettingsPageAudioVideo::onVideoResVGA640x480);
    connect(f.radioButton_VideoRes_HD_1280x720, &QRadioButton::clicked, this,
        &SettingsPageAudioVideo::onVideoResHD1280x720);
    connect(f.checkBox_flipCamera, &QCheckBox::clicked, this, &SettingsPageAudioVideo::onFlipCamera);

    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    // With nothing stored the default of 3 applies, so a first start shows high suppression.
    const int vad = settings.value(QStringLiteral("VAD_level"), kVadHigh).toInt();
    settings.endGroup();
    // A stored 2 selects low, 3 selects high, and -1 falls through to high as well. m_noiseHigh
    // has to agree with the button, since saveNoiseSettings writes from the member.
    if (vad >= 0 && vad < kVadLowestHigh) {
        f.radioButton_lowNoiseSuppression->setChecked(true);
        m_noiseHigh = false;
    } else {
        f.radioButton_highNoiseSuppression->setChecked(true);
    }

    // The codec and resolution groups are hidden, yet their buttons are still set below so that
    // they match the members.
    f.groupBox_QtAudio->show();
    f.groupBox_VideoQuality->hide();
    f.groupBox_VideoRes->hide();
    f.checkBox_flipCamera->setChecked(gFlipCameraVertically.load());
    markRecommendedAudioLibrary();
    // A library number outside these three leaves every button of the group unchecked.
    if (m_audioLib == kLibraryWebRtc)
        f.radioButton_WebRtcAudio->setChecked(true);
    else if (m_audioLib == kLibraryQt)
        f.radioButton_QtAudio->setChecked(true);
    else if (m_audioLib == kLibraryWindows)
        f.radioButton_WinAudio->setChecked(true);
    // The numbers are those the two codec handlers store: 2 for H264, 1 for VP8. Another value
    // checks neither.
    if (m_videoCodec == 2)
        f.radioButton_VideoH264->setChecked(true);
    else if (m_videoCodec == 1)
        f.radioButton_VideoVP8->setChecked(true);
    if (m_hdVideo)
        f.radioButton_VideoRes_HD_1280x720->setChecked(true);
    else
        f.radioButton_VideoRes_VGA_640x480->setChecked(true);

    // The panel appears when onStartTestClicked starts a test. The OK button appears when that
    // handler stops one, and only in the A/V-only window.
    f.widget_avTestContainer->hide();
    f.pushButton_closeAvTest->hide();
    f.pushButton_ok->hide();
    f.radioButton_WinAudio->hide();
    // Measured after the hiding above, because hidden widgets do not count in a layout's minimum
    // size; earlier, the column would be held wider than it has to be.
    keepColumnWidth();
}

// Keeps the column wide enough for its contents. With the horizontal scroll bar turned off,
// anything wider would be cut with no way to reach it. Call it after a change to texts or
// visibility that can alter the contents' width.
void SettingsPageAudioVideo::keepColumnWidth()
{
    QScrollArea* area = m_form->scrollArea;
    // Contents needing 300 pixels and a scroll bar of 15 give 315, as an area without a frame adds
    // nothing. Room for the bar is kept even while it is hidden, so its appearance does not cover
    // the contents.
    area->setMinimumWidth(area->widget()->minimumSizeHint().width() + area->verticalScrollBar()->sizeHint().width()
        + 2 * area->frameWidth());
}

SettingsPageAudioVideo::~SettingsPageAudioVideo() = default;

QSize SettingsPageAudioVideo::minimumSizeHint() const
{
    // A minimum width set on the page would replace its content's, and the layout would squeeze the test
    // panel over the device column.
    QSize size = SettingsPageBase::minimumSizeHint();
    // Only the width is raised, and only in the A/V-only window; contents wider than the constant
    // keep their own width. The int() gives std::max two arguments of one type.
    if (m_avSettingsOnly)
        size.setWidth(std::max(size.width(), int(kAvOnlyMinimumWidth)));
    return size;
}

// Needs a host: m_host is used unchecked here and in other methods. The settings window keeps this
// rule by not building the page when it has none.
VClientManager& SettingsPageAudioVideo::manager() const
{
    return m_host->model();
}

// There is never anything to refuse: the handlers pass each choice on as it is made, so no typed
// input waits for a check.
bool SettingsPageAudioVideo::validate(QString& message)
{
    message.clear();
    return true;
}

// Works from the sizes at factor 1, not from the current ones, so repeated calls do not add up:
// going to 1.5 and back to 1 restores the first sizes. Halves are rounded as in scaledUp.
void SettingsPageAudioVideo::applyScale(double factor)
{
    m_micGraph->setFixedHeight(scaledUp(kGraphHeight, factor));
    m_speakerGraph->setFixedHeight(scaledUp(kGraphHeight, factor));
    const QSize tile(scaledUp(kTileWidth, factor), scaledUp(kTileHeight, factor));
    m_videoTile1->setFixedSize(tile);
    m_videoTile2->setFixedSize(tile);
}

// Tells how much taller the page would have to be to show the column without scrolling. Contents
// 700 high in an area of 560 ask for 140 more; with no scroll bar showing the answer is 0. Width
// is never asked for, as keepColumnWidth takes care of it.
void SettingsPageAudioVideo::extraSizeNeeded(int& dw, int& dh) const
{
    dw = 0;
    dh = 0;
    const QScrollArea* area = m_form->scrollArea;
    if (area->verticalScrollBar()->isVisible())
        dh = area->widget()->height() - area->height();
}

// ---- Device lists ----

void SettingsPageAudioVideo::fillDeviceList(
    QComboBox* combo, const QStringList& names, const QString& preferred, const QString& placeholder)
{
    // Shared by the four device lists. An empty list gets the placeholder as its one entry, so the
    // box is not blank; handlers that read the text must be ready to meet it.
    combo->clear();
    if (names.isEmpty()) {
        combo->addItem(placeholder);
        return;
    }
    combo->addItems(names);
    // The saved name has to match exactly, including case. With devices A and B and a saved C,
    // findText gives -1 and the first entry, A, is shown. The manager is not told about that
    // fallback here.
    const int index = preferred.isEmpty() ? 0 : combo->findText(preferred, Qt::MatchExactly | Qt::MatchCaseSensitive);
    combo->setCurrentIndex(index < 0 ? 0 : index);
}

// Compares name and position, so call it before the list is refilled. With B chosen at index 1 of
// A, B, a new list holding only B finds it at 0 and reports a change. A placeholder is not in the
// list at all: -1 against index 0 is a change too.
bool SettingsPageAudioVideo::isCurrentChanged(QComboBox* combo, const QStringList& list)
{
    const QString text = combo->currentText();
    const int index = combo->currentIndex();
    const bool changed = list.indexOf(text) != index;
    VLOG << "SettingsPageAudioVideo::isCurrentChanged(): [" << text << "] at idx[" << index
         << "] is changed in new list? " << changed;
    return changed;
}

// Takes over the manager's microphone and speaker lists. The order matters: the old selection is
// compared first, a test on a device that moved or vanished is stopped next, and only then are the
// boxes refilled, since refilling loses the old selection.
void SettingsPageAudioVideo::onAudioDevices()
{
    VLOG << "SettingsPageAudioVideo::onAudioDevices(): AV test running? " << m_avTestRunning;
    VClientManager& mgr = manager();
    if (m_avTestRunning) {
        const bool micChanged = isCurrentChanged(m_form->comboBox_mic, mgr.microphoneList());
        const bool speakerChanged = isCurrentChanged(m_form->comboBox_speaker, mgr.speakerList());
        if (micChanged || speakerChanged) {
            VLOG << "SettingsPageAudioVideo::onAudioDevices(): stop AV test";
            stopAvTest(true);
        }
    }
    fillDeviceList(m_form->comboBox_mic, mgr.microphoneList(), mgr.selectedMicrophone(), tr("No microphones found"));
    // Read again along with the list, so slider and caption show the volume the manager holds now.
    onMicVolume();
    // Comes before selectedSpeaker() is read below, so that a selection it changes is the one
    // shown. With no speakers there is nothing to match.
    if (!mgr.speakerList().isEmpty())
        mgr.matchSelectedSpeaker();
    fillDeviceList(m_form->comboBox_speaker, mgr.speakerList(), mgr.selectedSpeaker(), tr("No speakers found"));
    onSpeakerVolume();
    keepColumnWidth();
}

// Takes over the camera list and decides how much of the second camera's controls to show. As with
// audio, a running test is checked against the old selection before the boxes are refilled.
void SettingsPageAudioVideo::onVideoDevices()
{
    VLOG << "SettingsPageAudioVideo::onVideoDevices(): AV test running? " << m_avTestRunning
         << "; m_secondCameraSupported? " << m_secondCameraSupported;
    VClientManager& mgr = manager();
    const QStringList& cameras = mgr.cameraList();
    if (m_avTestRunning) {
        // Cameras are compared by name only: a test goes on when A, B becomes B, A, and stops when
        // the camera in use is missing.
        const bool cam1Changed = !cameras.contains(m_form->comboBox_cam1->currentText());
        VLOG << "SettingsPageAudioVideo::onVideoDevices(): currentCam1Changed?" << cam1Changed;
        bool changed = cam1Changed;
        // isVisibleTo asks whether the box would show if the page did. Plain isVisible would be
        // false on a hidden page and would skip the second camera.
        if (m_form->comboBox_cam2->isVisibleTo(this)) {
            const bool cam2Changed = !cameras.contains(m_form->comboBox_cam2->currentText());
            VLOG << "SettingsPageAudioVideo::onVideoDevices(): currentCam2Changed?" << cam2Changed;
            changed = cam1Changed || cam2Changed;
        }
        if (changed) {
            VLOG << "SettingsPageAudioVideo::onVideoDevices(): stop AV test";
            stopAvTest(true);
        }
    }
    // A copy, because the primary camera is taken out of it below and the manager's list must stay
    // whole.
    QStringList copy = cameras;
    VLOG << "SettingsPageAudioVideo::onVideoDevices(): cam count = " << int(copy.size());
    fillDeviceList(m_form->comboBox_cam1, copy, mgr.selectedCameraOne(), tr("No cameras found"));
    if (copy.size() > 1) {
        // Uses the entry just selected in the first box, so that box has to be filled first. The
        // second list then cannot offer the primary camera. removeAll takes out every entry of
        // that name: two cameras with the same name leave the second list with its placeholder.
        copy.removeAll(m_form->comboBox_cam1->currentText());
        fillDeviceList(m_form->comboBox_cam2, copy, mgr.selectedCameraTwo(), tr("No second camera found"));
        m_form->checkBox_useCam2->show();
        // Follows the manager's value and raises no click, so nothing is stored or restarted.
        m_form->checkBox_useCam2->setChecked(mgr.twoVideos());
        showCamera2Widgets(mgr.twoVideos());
    } else {
        // With fewer than two cameras the choice is only hidden. The manager's two-camera value
        // stays, so the controls come back as they were once a second camera is plugged in.
        m_form->checkBox_useCam2->hide();
        showCamera2Widgets(false);
        if (copy.isEmpty())
            m_form->widget_avTestCam1->hide();
    }
    keepColumnWidth();
}

// Changes the display only; telling the manager is the caller's task. A single camera is called
// "Camera" and becomes "Primary camera" once there is a second to tell it from.
void SettingsPageAudioVideo::showCamera2Widgets(bool show)
{
    VLOG << "SettingsPageAudioVideo::showCamera2Widgets(): show? " << show;
    const QString text = show ? tr("Primary camera") : tr("Camera");
    m_form->label_cam1->setText(text);
    m_form->label_avTestCam1->setText(text);
    m_form->comboBox_cam1->setToolTip(text + tr(" device name"));
    m_form->label_cam2->setVisible(show);
    // onVideoDevices looks at the visibility of this box to decide whether a running test depends
    // on the second camera.
    m_form->comboBox_cam2->setVisible(show);
    m_form->widget_avTestCam2->setVisible(show);
    update();
}

// ---- Choosing a device ----

void SettingsPageAudioVideo::onMicrophoneNameChanged(const QString& newName)
{
    // A placeholder names no device: passed on, it would be stored as the saved microphone.
    if (newName == manager().selectedMicrophone() || !manager().microphoneList().contains(newName))
        return;
    // The test is ended while the manager still has the old microphone, and its panel closes. The
    // user starts it again for the new device.
    stopAvTest(true);
    VLOG << "AV Settings: new mic seleced[" << newName << "]";
    manager().setMicrophoneName(newName);
    // Remembered until the next startAvTest, which then asks the audio thread for the new
    // microphone's volume.
    m_micChanged = true;
}

// Works like the microphone's handler: picking the current speaker again changes nothing, and a
// text that is not in the manager's list, such as the placeholder, is turned away.
void SettingsPageAudioVideo::onSpeakerNameChanged(const QString& newName)
{
    if (newName == manager().selectedSpeaker() || !manager().speakerList().contains(newName))
        return;
    stopAvTest(true);
    VLOG << "AV Settings: new speaker seleced[" << newName << "]";
    manager().setSpeakerName(newName);
    m_speakerChanged = true;
}

void SettingsPageAudioVideo::onPrimaryCameraNameChanged(const QString& newName)
{
    VClientManager& mgr = manager();
    if (newName == mgr.selectedCameraOne())
        return;
    stopAvTest(true);
    VLOG << "AV Settings: new cam1 seleced[" << newName << "]";
    // The second list is rebuilt without the new primary camera and, with no preferred name given,
    // starts at its first entry. With A, B and C, choosing B as primary leaves A and C, and A
    // becomes the second camera even if C was chosen before.
    if (mgr.cameraList().size() > 1) {
        QStringList others = mgr.cameraList();
        others.removeAll(newName);
        fillDeviceList(m_form->comboBox_cam2, others, QString(), noSecondCameraText());
    }
    // Must follow the refill, because the second name is read from the box.
    applyCameraSelection();
}

// Leaves the first box alone: its camera is not offered here, so the two cannot clash.
void SettingsPageAudioVideo::onSecondaryCameraNameChanged(const QString& newName)
{
    if (newName == manager().selectedCameraTwo())
        return;
    stopAvTest(true);
    VLOG << "AV Settings: new cam2 selected[" << newName << "]";
    applyCameraSelection();
}

// Sends both camera names in one call, read from the boxes and not from parameters, so both boxes
// must already show the new choice. The second name is sent whether or not two cameras are in use.
void SettingsPageAudioVideo::applyCameraSelection()
{
    QString one = m_form->comboBox_cam1->currentText();
    if (one == noCamerasText())
        one.clear();
    QString two = m_form->comboBox_cam2->currentText();
    if (two == noSecondCameraText())
        two.clear();
    manager().setCameraNames(one, two);
}

// ---- Volumes ----

void SettingsPageAudioVideo::showVolumeLabel(QLabel* label, const QString& format, int value)
{
    // Multiplied before dividing, since whole-number division would otherwise give 0 for
    // everything below the maximum. If the maximum were 255, a value of 128 would give 12800 / 255
    // and show 50.
    label->setText(format.arg(value * 100 / kMaxVolume));
}

// Runs for each step while the slider is dragged, and also when onMicVolume moves it, so the
// manager is told in both cases.
void SettingsPageAudioVideo::onMicVolumeValueChanged(int value)
{
    manager().setMicVolume(value);
    showVolumeLabel(m_form->label_micVolume, tr("Microphone: %1"), value);
}

void SettingsPageAudioVideo::onSpeakerVolumeValueChanged(int value)
{
    manager().setSpeakerVolume(value);
    showVolumeLabel(m_form->label_speakerVolume, tr("Speaker: %1"), value);
}

// The way back from the manager to the page. The caption is set here as well because the slider
// reports only a change: at a volume of 0 the new slider already stands at 0, stays silent, and
// the caption would go on saying "Microphone: 100".
void SettingsPageAudioVideo::onMicVolume()
{
    const int volume = manager().micVolume();
    m_form->horizontalSlider_micVolume->setValue(volume);
    showVolumeLabel(m_form->label_micVolume, tr("Microphone: %1"), volume);
}

// As for the microphone, the caption is set even if the slider does not move; otherwise a volume
// of 0 would leave the bare word "Speaker".
void SettingsPageAudioVideo::onSpeakerVolume()
{
    const int volume = manager().speakerVolume();
    m_form->horizontalSlider_speakerVolume->setValue(volume);
    showVolumeLabel(m_form->label_speakerVolume, tr("Speaker: %1"), volume);
}

void SettingsPageAudioVideo::onAudioGraphMicData(int, int logAudioLvl)
{
    // A negative level is raised to 0 before the cast; as an unsigned number, -1 would become a
    // huge peak.
    m_micGraph->addSample(unsigned(std::max(0, logAudioLvl)));
}

void SettingsPageAudioVideo::onAudioGraphSpkrData(int, int logAudioLvl)
{
    m_speakerGraph->addSample(unsigned(std::max(0, logAudioLvl)));
}

// Shows one camera frame in its tile. Frames that arrive after a test has stopped are dropped,
// otherwise a late one would fill the tile stopAvTest has just cleared.
void SettingsPageAudioVideo::onVideoSample(VideoBuffer* sample, int videoIdx)
{
    if (!m_avTestRunning)
        return;
    // Cameras count from 1; another number has no tile and its frame is ignored.
    MediaWidget* tile = videoIdx == 1 ? m_videoTile1 : videoIdx == 2 ? m_videoTile2 : nullptr;
    if (!tile)
        return;
    // A null frame means the camera has no picture to show, so the last one is removed.
    if (!sample) {
        tile->clearPicture(false);
        return;
    }
    // A camera hands over a picture or its raw buffer, which goes with the frame: the tile keeps a copy.
    if (!sample->m_image.isNull())
        tile->showImage(sample->m_image);
    else if (sample->m_raw && sample->m_width > 0 && sample->m_height > 0
        && sample->m_rawFormat != QImage::Format_Invalid)
        tile->showImage(QImage(sample->m_raw, sample->m_width, sample->m_height, sample->m_rawFormat).copy());
}

// ---- Options ----

void SettingsPageAudioVideo::onUseTwoCamerasClicked(bool isChecked)
{
    // The new choice is stored and given to the manager before a running test is restarted, so the
    // restart comes after the change.
    VLOG << "AV Settings: use 2 cameras[" << isChecked << "]";
    storeSetting(QStringLiteral("twovideos"), isChecked);
    manager().setTwoVideos(isChecked);
    showCamera2Widgets(isChecked);
    if (m_avTestRunning) {
        // The panel stays open here, because startAvTest does not show it again.
        stopAvTest(false);
        startAvTest();
    }
}

// Keeps the stored setting and the shared running value in step. The constructor sets the check
// box from the shared value, so storing alone would show the old state the next time the page is
// built.
void SettingsPageAudioVideo::onFlipCamera()
{
    const bool flip = m_form->checkBox_flipCamera->isChecked();
    storeSetting(QStringLiteral("Flip_Camera_Vertically"), flip);
    gFlipCameraVertically.store(flip);
    vlogPrintf(flip ? "User requested Camera be flipped." : "User requested Camera not be flipped.");
}

// Writes the two keys as a pair: 3 and 2 for high, 1 and 0 for low. Only "VAD_level" is read back
// by this page.
void SettingsPageAudioVideo::saveNoiseSettings()
{
    PVQSettings settings;
    settings.beginGroup(QStringLiteral("Settings"));
    settings.setValue(QStringLiteral("VAD_level"), m_noiseHigh ? kVadHigh : kVadLow);
    settings.setValue(QStringLiteral("Noise_Level"), m_noiseHigh ? kNoiseLevelHigh : kNoiseLevelLow);
    settings.endGroup();
}

void SettingsPageAudioVideo::onLowNoiseClicked(bool)
{
    m_noiseHigh = false;
    // Saved before the reset, since the engine reads its settings anew when it restarts. A click
    // on the button that is already checked goes through the same steps and restarts the engine
    // again.
    saveNoiseSettings();
    m_host->resetAudioEngine();
}

void SettingsPageAudioVideo::onHighNoiseClicked(bool)
{
    m_noiseHigh = true;
    saveNoiseSettings();
    m_host->resetAudioEngine();
}

void SettingsPageAudioVideo::changeAudioLibrary(int library)
{
    // A running test goes on: the audio comes back by itself once the library has started.
    m_audioLib = library;
    // Stored ahead of the reset for the same reason as the noise level: the restarted engine takes
    // its library from the settings.
    setAudioLibIndexSetting(m_audioLib);
    m_host->resetAudioEngine();
}

void SettingsPageAudioVideo::onChangeAudioToWebRtc(bool)
{
    changeAudioLibrary(kLibraryWebRtc);
}

void SettingsPageAudioVideo::onChangeAudioLibToQt(bool)
{
    changeAudioLibrary(kLibraryQt);
}

void SettingsPageAudioVideo::onChangeAudioToWinAudio(bool)
{
    changeAudioLibrary(kLibraryWindows);
}

void SettingsPageAudioVideo::onChangeVideoToH264(bool)
{
    // The constructor maps the same number back to its button. Neither codec handler restarts the
    // audio engine or a running test.
    m_videoCodec = 2;
    setDefaultVideoCodecs(m_videoCodec);
}

void SettingsPageAudioVideo::onChangeVideoToVP8(bool)
{
    m_videoCodec = 1;
    setDefaultVideoCodecs(m_videoCodec);
}

void SettingsPageAudioVideo::onVideoResVGA640x480(bool)
{
    m_hdVideo = false;
    setHdVideoSetting(m_hdVideo);
}

void SettingsPageAudioVideo::onVideoResHD1280x720(bool)
{
    m_hdVideo = true;
    setHdVideoSetting(m_hdVideo);
}

// Rewrites the three names from scratch, so on repeated calls the mark moves instead of being
// added twice. It does not touch the selected button: the recommendation and the user's choice are
// separate values.
void SettingsPageAudioVideo::markRecommendedAudioLibrary()
{
    const int recommended = readDefaultAudioLibrarySetting();
    const QString mark = QLatin1Char(' ') + tr("(recommended)");
    m_form->radioButton_WinAudio->setText(
        QStringLiteral("Windows") + (recommended == kLibraryWindows ? mark : QString()));
    m_form->radioButton_QtAudio->setText(QStringLiteral("Qt") + (recommended == kLibraryQt ? mark : QString()));
    // WebRTC takes the mark for any value that is not Windows or Qt, so exactly one of the three
    // names carries it.
    const bool webRtc = recommended != kLibraryWindows && recommended != kLibraryQt;
    m_form->radioButton_WebRtcAudio->setText(QStringLiteral("WebRTC") + (webRtc ? mark : QString()));
    // The mark makes a name longer, and the column may have to grow with it.
    keepColumnWidth();
}

// ---- Loading and the test ----

void SettingsPageAudioVideo::loadData()
{
    VClientManager& mgr = manager();
    // Runs until the host's stored state has reached 2: the state is raised first, then the
    // settings are saved. Later loads find 2 and skip both steps.
    if (m_host->storedAvState() < 2) {
        m_host->setStoredAvState(2);
        mgr.saveRegAudioVideoSettings();
    }
    // Has to come first, as the two calls below only copy the lists the manager holds.
    mgr.refreshDeviceLists();
    onAudioDevices();
    onVideoDevices();
}

// One button for both directions, with m_avTestRunning deciding which. The panel is shown here
// because startAvTest leaves it alone.
void SettingsPageAudioVideo::onStartTestClicked()
{
    if (!m_avTestRunning) {
        m_form->widget_avTestContainer->show();
        startAvTest();
        return;
    }
    stopAvTest(true);
    // In the A/V-only window a stopped test brings up the OK button, which is the page's way to
    // close that window.
    if (m_avSettingsOnly)
        m_form->pushButton_ok->show();
}

void SettingsPageAudioVideo::startAvTest()
{
    if (m_avTestRunning)
        return;
    // Set before the manager starts the test, as onVideoSample throws frames away while it is
    // false.
    m_avTestRunning = true;
    m_form->pushButton_testAv->setText(tr("Stop test"));
    m_form->pushButton_testAv->setToolTip(tr("Stop A/V test"));
    VClientManager& mgr = manager();
    // The second argument is false when no camera is listed, so the test can still run for sound.
    mgr.startAVsettingsTest(true, !mgr.cameraList().isEmpty());
    // Uses up the mark left by onMicrophoneNameChanged, so the volume is asked for once per change
    // and not at every start. It waits until after the test is started, and the audio thread may
    // still be null.
    if (m_micChanged) {
        m_micChanged = false;
        if (TelvarAudio* audio = mgr.audioThread())
            audio->reqGetMicVolume();
    }
    if (m_speakerChanged) {
        m_speakerChanged = false;
        if (TelvarAudio* audio = mgr.audioThread())
            audio->reqGetSpeakerVolume();
    }
    // Done at each start; a tile may have no zoom button.
    for (MediaWidget* tile : { m_videoTile1, m_videoTile2 })
        if (QPushButton* zoom = tile->zoomButton())
            zoom->hide();
}

// Does nothing when no test runs, so the device handlers can call it without asking first. Pass
// false to leave the panel open for a restart that follows at once.
void SettingsPageAudioVideo::stopAvTest(bool hideAVTest)
{
    if (!m_avTestRunning)
        return;
    // Cleared before the manager is told to stop, so a frame arriving in between is already
    // refused.
    m_avTestRunning = false;
    m_form->pushButton_testAv->setText(tr("Start test"));
    m_form->pushButton_testAv->setToolTip(tr("Start A/V test"));
    if (hideAVTest)
        m_form->widget_avTestContainer->hide();
    manager().stopAVsettingsTest();
    // Cleared after the stop, so neither pictures nor curves of this test are left over when the
    // next one begins.
    m_videoTile1->clearPicture(false);
    m_videoTile2->clearPicture(false);
    m_micGraph->reset();
    m_speakerGraph->reset();
}

void SettingsPageAudioVideo::onCloseAvTestClicked()
{
    stopAvTest(true);
    // Needed although stopAvTest hides the panel too: with no test running that call returns early
    // and the panel would stay open.
    m_form->widget_avTestContainer->hide();
}

void SettingsPageAudioVideo::onOK()
{
    if (m_avTestRunning)
        stopAvTest(true);
    // In the A/V-only window the settings window closes itself on this signal. In the full window
    // the button would end a test and nothing more.
    if (m_avSettingsOnly)
        emit done();
}

void SettingsPageAudioVideo::onHelpClicked()
{
    QPointer<SettingsPageAudioVideo> self(this);
    auto* dialog
        = new QDialog(this, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    AudioVideoHelpForm help;
    // The form holds only pointers to widgets the dialog owns, so it can live on the stack while
    // exec() runs.
    help.setupUi(dialog);
    dialog->setWindowTitle(tr("Audio/Video settings help"));
    dialog->adjustSize();
    // Points to the dialog only while it is open and is reset below before the dialog is deleted.
    m_helpDialog = dialog;
    QPointer<QDialog> guard(dialog);
    dialog->exec();
    // The page may have gone with its window while the help was open; the dialog went with it.
    if (!self)
        return;
    m_helpDialog = nullptr;
    // The guard is null if the dialog is already gone, and deleting null does nothing.
    delete guard.data();
}

// Leaving the page, by choosing another one or closing the window, ends the test and has the
// manager save the settings. A minimised window sends a spontaneous event instead, and both steps
// are skipped.
void SettingsPageAudioVideo::hideEvent(QHideEvent* event)
{
    SettingsPageBase::hideEvent(event);
    // A hidden window hides its pages too; only the page's own hiding ends the test.
    if (event->spontaneous())
        return;
    stopAvTest(true);
    VLOG << "SettingsPageAudioVideo::hideEvent(): save AV Settings";
    manager().saveRegAudioVideoSettings();
    VLOG << "SettingsPageAudioVideo::hideEvent(): HD video? " << m_hdVideo << ", audioLib = " << m_audioLib
         << ", noise suppresion? " << m_noiseHigh;
}

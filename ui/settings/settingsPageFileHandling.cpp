#include "ui/settings/settingsPageFileHandling.h"
#include "ui/settings/settingsFormParts.h"

#include "base/globals.h"
#include "base/log.h"
#include "ui/foundation/vDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

using namespace settingsform;

namespace {

// Seconds of each duration entry, by index.
constexpr int kDurationSeconds[] = { 5, 10, 15, 30, 60, 180, 300 };
constexpr int kDurationCount = int(sizeof(kDurationSeconds) / sizeof(kDurationSeconds[0]));
constexpr int kRecordingGap = 40;

} // namespace

void SettingsPageFileHandlingForm::setupUi(QWidget* host)
{
    if (host->objectName().isEmpty())
        host->setObjectName(QString::fromUtf8("SettingsPageFileHandlingForm"));
    verticalLayout = new QVBoxLayout(host);
    verticalLayout->setObjectName(QString::fromUtf8("verticalLayout"));
    checkBox_uploadOriginalContent = checkBox(host, verticalLayout, "checkBox_uploadOriginalContent");
    checkBox_askToConvertContent = checkBox(host, verticalLayout, "checkBox_askToConvertContent");
    checkBox_appendTimestampToFileNames = checkBox(host, verticalLayout, "checkBox_appendTimestampToFileNames");
    checkBox_uploadNewContentToDailyFolder = checkBox(host, verticalLayout, "checkBox_uploadNewContentToDailyFolder");
    checkBox_showSnapsAutomatically = checkBox(host, verticalLayout, "checkBox_showSnapsAutomatically");

    horizontalLayout_duration = new QHBoxLayout();
    label_exportFinishedMsgDuration = new QLabel(host);
    label_exportFinishedMsgDuration->setObjectName(QString::fromUtf8("label_exportFinishedMsgDuration"));
    horizontalLayout_duration->addWidget(label_exportFinishedMsgDuration);
    comboBox_exportFinishedMsgDuration = new QComboBox(host);
    comboBox_exportFinishedMsgDuration->setObjectName(QString::fromUtf8("comboBox_exportFinishedMsgDuration"));
    for (int i = 0; i < kDurationCount; ++i)
        comboBox_exportFinishedMsgDuration->addItem(QString());
    horizontalLayout_duration->addWidget(comboBox_exportFinishedMsgDuration);
    horizontalLayout_duration->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(horizontalLayout_duration);
    verticalLayout->addItem(new QSpacerItem(20, kRecordingGap, QSizePolicy::Minimum, QSizePolicy::Fixed));

    Label_recordingLocation = new QLabel(host);
    Label_recordingLocation->setObjectName(QString::fromUtf8("Label_recordingLocation"));
    verticalLayout->addWidget(Label_recordingLocation);
    horizontalLayout_recording = new QHBoxLayout();
    lineEdit_recordingLocation = new QLineEdit(host);
    lineEdit_recordingLocation->setObjectName(QString::fromUtf8("lineEdit_recordingLocation"));
    lineEdit_recordingLocation->setReadOnly(true);
    horizontalLayout_recording->addWidget(lineEdit_recordingLocation);
    toolButton_editRecordingLocation = new QToolButton(host);
    toolButton_editRecordingLocation->setObjectName(QString::fromUtf8("toolButton_editRecordingLocation"));
    toolButton_editRecordingLocation->setProperty("action", QStringLiteral("edit"));
    horizontalLayout_recording->addWidget(toolButton_editRecordingLocation);
    verticalLayout->addLayout(horizontalLayout_recording);

    line = thinLine(host, verticalLayout, "line");

    frame = new QFrame(host);
    frame->setObjectName(QString::fromUtf8("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Plain);
    frame->setProperty("frameType", QStringLiteral("roundedBox"));
    verticalLayout_frame = new QVBoxLayout(frame);
    label_22 = new QLabel(frame);
    label_22->setObjectName(QString::fromUtf8("label_22"));
    label_22->setWordWrap(true);
    verticalLayout_frame->addWidget(label_22);
    pushButton_clearCache = new QPushButton(frame);
    pushButton_clearCache->setObjectName(QString::fromUtf8("pushButton_clearCache"));
    verticalLayout_frame->addWidget(pushButton_clearCache, 0, Qt::AlignRight);
    verticalLayout->addWidget(frame);

    verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    settingsform::closingRow(host, verticalLayout, horizontalLayout_buttons, pushButton_save, pushButton_undoChanges);

    QWidget::setTabOrder(checkBox_uploadOriginalContent, checkBox_askToConvertContent);
    QWidget::setTabOrder(checkBox_askToConvertContent, checkBox_appendTimestampToFileNames);
    QWidget::setTabOrder(checkBox_appendTimestampToFileNames, lineEdit_recordingLocation);
    QWidget::setTabOrder(lineEdit_recordingLocation, toolButton_editRecordingLocation);
    QWidget::setTabOrder(toolButton_editRecordingLocation, pushButton_clearCache);
    QWidget::setTabOrder(pushButton_clearCache, pushButton_save);
    QWidget::setTabOrder(pushButton_save, pushButton_undoChanges);

    retranslateUi(host);
}

void SettingsPageFileHandlingForm::retranslateUi(QWidget*)
{
    checkBox_uploadOriginalContent->setText(tr("Upload original document when conversions are required"));
    checkBox_askToConvertContent->setText(tr("Prompt for file conversion options"));
    checkBox_appendTimestampToFileNames->setText(tr("Append timestamp to auto-generated file names for snapshots"));
    checkBox_uploadNewContentToDailyFolder->setText(tr("Upload new snaps to daily folder"));
    checkBox_showSnapsAutomatically->setText(tr("Show snaps automatically"));
    label_exportFinishedMsgDuration->setText(tr("Show 'Export finished' message for"));
    const QString durations[kDurationCount] = { tr("5 seconds"), tr("10 seconds"), tr("15 seconds"), tr("30 seconds"),
        tr("1 minute"), tr("3 minutes"), tr("5 minutes") };
    for (int i = 0; i < kDurationCount; ++i)
        comboBox_exportFinishedMsgDuration->setItemText(i, durations[i]);
    Label_recordingLocation->setText(tr("Local recording location:"));
    lineEdit_recordingLocation->setAccessibleName(tr("recording location"));
    lineEdit_recordingLocation->setAccessibleDescription(tr("location where recordings are created and stored"));
    toolButton_editRecordingLocation->setToolTip(tr("Change recording location"));
    toolButton_editRecordingLocation->setAccessibleName(tr("Change recording location"));
    label_22->setText(tr("Palvek stores files locally for better performance.") + QLatin1Char('\n')
        + tr("When necessary, these files can be deleted to free up local disk space."));
    pushButton_clearCache->setText(tr("Delete temporary files"));
    pushButton_save->setText(tr("Save"));
    pushButton_undoChanges->setText(tr("Undo changes"));
}

SettingsPageFileHandling::SettingsPageFileHandling(QWidget* parent)
    : SettingsPageBase(parent)
    , m_form(new SettingsPageFileHandlingForm)
{
    setPageTitle(tr("File handling"));
    m_form->setupUi(this);
    SettingsPageFileHandlingForm& f = *m_form;
    for (QCheckBox* box :
        { f.checkBox_uploadOriginalContent, f.checkBox_askToConvertContent, f.checkBox_appendTimestampToFileNames,
            f.checkBox_uploadNewContentToDailyFolder, f.checkBox_showSnapsAutomatically })
        connect(box, &QCheckBox::clicked, this, &SettingsPageFileHandling::onInputsClicked);
    connect(f.comboBox_exportFinishedMsgDuration, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &SettingsPageFileHandling::onInputsClicked);
    connect(f.pushButton_save, &QPushButton::clicked, this, &SettingsPageFileHandling::onSaveClicked);
    connect(f.pushButton_undoChanges, &QPushButton::clicked, this, &SettingsPageFileHandling::onUndoChangesClicked);
    connect(f.pushButton_clearCache, &QPushButton::clicked, this, &SettingsPageFileHandling::onClearCacheClicked);
    connect(f.toolButton_editRecordingLocation, &QToolButton::clicked, this,
        &SettingsPageFileHandling::onEditRecordingLocationClicked);
    // The edition that always stamps snapshot names offers no choice.
    if (gIsVessra)
        f.checkBox_appendTimestampToFileNames->hide();
    loadData();
}

SettingsPageFileHandling::~SettingsPageFileHandling() = default;

int SettingsPageFileHandling::secondsOfIndex(int index)
{
    return index >= 1 && index < kDurationCount ? kDurationSeconds[index] : kDurationSeconds[0];
}

int SettingsPageFileHandling::indexOfSeconds(int seconds)
{
    for (int i = 1; i < kDurationCount; ++i)
        if (kDurationSeconds[i] == seconds)
            return i;
    return 0;
}

bool SettingsPageFileHandling::hasChanges()
{
    const SettingsPageFileHandlingForm& f = *m_form;
    return f.checkBox_askToConvertContent->isChecked() != m_prefs.askToConvertContent
        || f.checkBox_uploadOriginalContent->isChecked() != m_prefs.uploadOriginalContent
        || f.checkBox_appendTimestampToFileNames->isChecked() != m_prefs.timestampFilenames
        || f.checkBox_uploadNewContentToDailyFolder->isChecked() != m_prefs.uploadNewContentToDailyFolder
        || f.checkBox_showSnapsAutomatically->isChecked() != m_prefs.showSnapsAutomatically
        || f.lineEdit_recordingLocation->text() != m_prefs.recordingLocation
        || secondsOfIndex(f.comboBox_exportFinishedMsgDuration->currentIndex())
        != m_prefs.exportFinishedMsgDurationSeconds;
}

bool SettingsPageFileHandling::validate(QString& message)
{
    message.clear();
    return true;
}

void SettingsPageFileHandling::loadData()
{
    m_prefs.load();
    SettingsPageFileHandlingForm& f = *m_form;
    f.checkBox_uploadOriginalContent->setChecked(m_prefs.uploadOriginalContent);
    f.checkBox_askToConvertContent->setChecked(m_prefs.askToConvertContent);
    f.checkBox_appendTimestampToFileNames->setChecked(m_prefs.timestampFilenames);
    f.checkBox_uploadNewContentToDailyFolder->setChecked(m_prefs.uploadNewContentToDailyFolder);
    f.checkBox_showSnapsAutomatically->setChecked(m_prefs.showSnapsAutomatically);
    f.lineEdit_recordingLocation->setText(m_prefs.recordingLocation);
    f.comboBox_exportFinishedMsgDuration->setCurrentIndex(indexOfSeconds(m_prefs.exportFinishedMsgDurationSeconds));
    // Last: the combo box re-evaluated the buttons.
    setButtonsEnabled(false);
}

bool SettingsPageFileHandling::save()
{
    const SettingsPageFileHandlingForm& f = *m_form;
    struct Value {
        const char* label;
        bool& field;
        bool shown;
    };
    const Value values[] = {
        { "Prompt for file conversion options", m_prefs.askToConvertContent,
            f.checkBox_askToConvertContent->isChecked() },
        { "Upload original content", m_prefs.uploadOriginalContent, f.checkBox_uploadOriginalContent->isChecked() },
        { "Append timestamps to filenames", m_prefs.timestampFilenames,
            f.checkBox_appendTimestampToFileNames->isChecked() },
    };
    for (const Value& v : values) {
        logBoolChange(QLatin1String(v.label), v.field, v.shown);
        v.field = v.shown;
    }
    m_prefs.uploadNewContentToDailyFolder = f.checkBox_uploadNewContentToDailyFolder->isChecked();
    m_prefs.recordingLocation = f.lineEdit_recordingLocation->text();
    const int seconds = secondsOfIndex(f.comboBox_exportFinishedMsgDuration->currentIndex());
    logIntChange(QStringLiteral("Export finished msg duration"), m_prefs.exportFinishedMsgDurationSeconds, seconds);
    m_prefs.exportFinishedMsgDurationSeconds = seconds;
    m_prefs.showSnapsAutomatically = f.checkBox_showSnapsAutomatically->isChecked();
    m_prefs.save();
    setButtonsEnabled(false);
    emit optionsSaved();
    return true;
}

void SettingsPageFileHandling::onInputsClicked()
{
    setButtonsEnabled(hasChanges());
}

void SettingsPageFileHandling::onSaveClicked()
{
    save();
}

void SettingsPageFileHandling::onUndoChangesClicked()
{
    loadData();
}

void SettingsPageFileHandling::onClearCacheClicked()
{
    emit doClearCache();
}

void SettingsPageFileHandling::onEditRecordingLocationClicked()
{
    auto* chooser = new QFileDialog(
        this, tr("Select Recording Directory"), m_form->lineEdit_recordingLocation->text(), QString());
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    m_chooser = chooser;
    chooser->setFileMode(QFileDialog::Directory);
    chooser->setOption(QFileDialog::ShowDirsOnly, true);
    chooser->setModal(true);
    connect(chooser, &QFileDialog::accepted, this, &SettingsPageFileHandling::onRecordingLocationSelected);
    chooser->show();
    chooser->raise();
    chooser->activateWindow();
}

void SettingsPageFileHandling::onRecordingLocationSelected()
{
    auto* chooser = qobject_cast<QFileDialog*>(sender());
    if (!chooser)
        chooser = m_chooser;
    if (!chooser)
        return;
    const QStringList paths = chooser->selectedFiles();
    if (paths.size() != 1)
        return;
    const QString path = paths.first();
    if (path == m_prefs.recordingLocation) {
        m_form->lineEdit_recordingLocation->setText(m_prefs.recordingLocation);
        onInputsClicked();
        return;
    }
    // The folder is writable when a file can be opened in it; a probe made here goes again at once, one
    // that was there already stays as it was.
    QFile probe(path + QLatin1Char('/') + QLatin1String(kProbeFileName));
    const bool existed = probe.exists();
    const bool writable = probe.open(QIODevice::ReadWrite);
    probe.close();
    if (writable && !existed)
        probe.remove();
    if (!writable) {
        new VDialog(nullptr, nullptr, gFullProductName, tr("You don't have permission to write to this file location."),
            this, true);
        return;
    }
    m_form->lineEdit_recordingLocation->setText(path);
    VLOG << "Recording location changed " << m_prefs.recordingLocation << " -> " << path;
    onInputsClicked();
}

void SettingsPageFileHandling::setButtonsEnabled(bool enabled)
{
    m_form->pushButton_save->setEnabled(enabled);
    m_form->pushButton_undoChanges->setEnabled(enabled);
}

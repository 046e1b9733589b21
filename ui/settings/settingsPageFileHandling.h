#pragma once
// The "File handling" page: how uploads are converted, how snapshots are named, filed and shown, how long
// the "Export finished" message stays, the folder local recordings are written to (tested for writing when
// chosen), and the button that asks for the temporary files to be deleted. GUI thread only.
#include "base/userPrefs.h"
#include "ui/settings/settingsPageBase.h"

#include <QFileDialog>
#include <QPointer>
#include <QtCore/QCoreApplication>
#include <memory>

class QCheckBox;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

class SettingsPageFileHandlingForm {
    Q_DECLARE_TR_FUNCTIONS(SettingsPageFileHandlingForm)
public:
    QVBoxLayout* verticalLayout = nullptr;
    QCheckBox* checkBox_uploadOriginalContent = nullptr;
    QCheckBox* checkBox_askToConvertContent = nullptr;
    QCheckBox* checkBox_appendTimestampToFileNames = nullptr;
    QCheckBox* checkBox_uploadNewContentToDailyFolder = nullptr;
    QCheckBox* checkBox_showSnapsAutomatically = nullptr;
    QHBoxLayout* horizontalLayout_duration = nullptr;
    QLabel* label_exportFinishedMsgDuration = nullptr;
    QComboBox* comboBox_exportFinishedMsgDuration = nullptr;
    QLabel* Label_recordingLocation = nullptr;
    QHBoxLayout* horizontalLayout_recording = nullptr;
    QLineEdit* lineEdit_recordingLocation = nullptr;
    QToolButton* toolButton_editRecordingLocation = nullptr;
    QFrame* line = nullptr;
    QFrame* frame = nullptr;
    QVBoxLayout* verticalLayout_frame = nullptr;
    QLabel* label_22 = nullptr;
    QPushButton* pushButton_clearCache = nullptr;
    QHBoxLayout* horizontalLayout_buttons = nullptr;
    QPushButton* pushButton_save = nullptr;
    QPushButton* pushButton_undoChanges = nullptr;

    void setupUi(QWidget* host);
    void retranslateUi(QWidget* host);
};

class SettingsPageFileHandling : public SettingsPageBase {
    Q_OBJECT
public:
    // The file the write test opens in a chosen folder.
    static constexpr const char* kProbeFileName = "test.mp4";

    explicit SettingsPageFileHandling(QWidget* parent = nullptr);
    ~SettingsPageFileHandling() override;

    bool hasChanges() override;
    bool validate(QString& message) override;
    void loadData() override;
    bool save() override;

    // The duration entries: seconds of an entry, and the entry of a stored value (index 0 for any other).
    static int secondsOfIndex(int index);
    static int indexOfSeconds(int seconds);

    SettingsPageFileHandlingForm& form() { return *m_form; }
    // The chooser last opened (null before the first).
    QFileDialog* recordingLocationChooser() const { return m_chooser; }

signals:
    void doClearCache();

public slots:
    void onInputsClicked();
    void onSaveClicked();
    void onUndoChangesClicked();
    void onClearCacheClicked();
    void onEditRecordingLocationClicked();
    void onRecordingLocationSelected();

private:
    void setButtonsEnabled(bool enabled);

    std::unique_ptr<SettingsPageFileHandlingForm> m_form;
    UserPrefs m_prefs;
    QPointer<QFileDialog> m_chooser;
};

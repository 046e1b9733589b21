#pragma once
// The bubbles that the room window shows under its tool-bar buttons while the pointer rests on them: a
// white rounded box whose arrow points up at the button, with a title, a settings button and a text,
// and per button extra controls. The two help hints carry a "Don't show this again" box stored in the
// settings. Plain child widgets of the room window; GUI thread only.
#include "ui/foundation/videoLayouts.h"

#include <QString>
#include <QTimer>
#include <QWidget>

class AudioGraph;
class ClickableLabel;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSlider;
class VButton;

class CustomPopup : public QWidget {
    Q_OBJECT
public:
    static constexpr int kArrowBaseHeight = 10;
    static constexpr int kArrowInset = 30;
    static constexpr int kCornerRadius = 6;
    static constexpr int kNoLayoutMargins = 10;

    CustomPopup(const QString& title, const QString& text, QWidget* parent);

    void setText(const QString& title);
    void startCloseTimer(int ms);
    int textAvailableWidth() const;
    int titleAvailableWidth() const;
    double scaleFactor() const { return m_scale; }

    // Read and written by the room window.
    int m_arrowX = 0;
    VButton* m_settingsButton = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_textLabel = nullptr;
    int m_alpha = 255;
    bool m_mouseInside = false;
    bool m_arrowAtLeft = false;
    int m_arrowHeight = 0;

signals:
    void done();
    void settings();

public slots:
    void onRequestCloseTimer();
    void onConfigButton();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

    void fitTitle();

private:
    double m_scale = 1.0;
    QTimer m_closeTimer;
};

// Shared by the two help hints: the check box, its stored setting and the width rule.
class HelpCustomPopup : public CustomPopup {
    Q_OBJECT
public:
    QCheckBox* m_showAgainCheckBox = nullptr;

protected:
    HelpCustomPopup(const QString& title, const QString& text, QWidget* parent, bool arrowAtLeft, int minMaxWidth);
    // Stores !checked under the key and returns it.
    static bool storeShowAgain(const char* key, bool checked);
};

class ThemeCustomPopup : public HelpCustomPopup {
    Q_OBJECT
public:
    ThemeCustomPopup(const QString& title, const QString& text, QWidget* parent);
signals:
    void showThemeHelpChanged(bool show);
public slots:
    void onShowAgainClicked(bool checked = false);
};

class AudioHelpCustomPopup : public HelpCustomPopup {
    Q_OBJECT
public:
    static constexpr int kMinMaxWidth = 250;
    AudioHelpCustomPopup(const QString& title, const QString& text, QWidget* parent);
signals:
    void showMicHelpChanged(bool show);
public slots:
    void onShowAgainClicked(bool checked = false);
};

class AudioCustomPopup : public CustomPopup {
    Q_OBJECT
public:
    AudioCustomPopup(const QString& title, const QString& text, QWidget* parent);

    void addAudioLevel(int level);
    void setVolume(int value);
    // The slider's sheet for a scale factor.
    static QString sliderStyleSheet(double scale);

    QSlider* m_volumeSlider = nullptr;
    AudioGraph* m_audioGraph = nullptr;

signals:
    void valueChanged(int value);
public slots:
    void onSlider(int value);
};

class NetworkHealthCustomPopup : public CustomPopup {
    Q_OBJECT
public:
    NetworkHealthCustomPopup(const QString& title, QWidget* parent);

    QLabel* m_healthLine1 = nullptr;
    QLabel* m_healthLine2 = nullptr;
    ClickableLabel* m_helpLabel = nullptr;

signals:
    void showhelp();
public slots:
    void onHelp();
};

class VideoCustomPopup : public CustomPopup {
    Q_OBJECT
public:
    VideoCustomPopup(const QString& title, const QString& text, int position, int layout, QWidget* parent);

    QRadioButton* m_centerRadio = nullptr;
    QRadioButton* m_leftRadio = nullptr;
    QRadioButton* m_popupRadio = nullptr;
    QRadioButton* m_galleryRadio = nullptr;
    QRadioButton* m_speakerRadio = nullptr;
    QRadioButton* m_pinnedRadio = nullptr;

signals:
    void valueChanged(VideoLayouts position);
    void videoLayoutChanged(VideoPanelLayout layout);
public slots:
    void onRadioClicked();
    void onLayoutRadioClicked();
};

class CallCustomPopup : public CustomPopup {
    Q_OBJECT
public:
    CallCustomPopup(const QString& title, const QString& text, bool showLeaveMessage, QWidget* parent);

    QPushButton* m_leaveMessageButton = nullptr;

signals:
    void leaveVoiceMail();
public slots:
    void onButtonClicked();
};

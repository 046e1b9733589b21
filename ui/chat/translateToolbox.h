#pragma once
// The chat panel's language and dictation strip. Its visible part is the chat language button (the code
// of the language the user chats in; a click opens the translation-services settings). The dictation
// controls (spoken-language chooser, record button with a 50-second countdown and a progress bar, busy
// indicator, "Processing..." label and the send button for dictated text) belong to the tool box but sit
// in no layout and stay hidden until a dictation service drives them. GUI thread only.
#include <QImage>
#include <QMap>
#include <QString>
#include <QWidget>

class ChatWidget;
class QComboBox;
class QLabel;
class QPaintEvent;
class QPushButton;
class QTimer;
class VProgressBar;

// The chat language for a spoken-language code: "zh_TW" and "zh_HK" give "zh-CHT", "cn_MA" "zh-cn",
// "pt_BR" "pt-br", "pt_PT" "pt-pt", every other code its first two characters.
QString chatLanguageForSpokenCode(const QString& code);

constexpr int kDictationSeconds = 50;
constexpr int kRecordTickMs = 1000;
constexpr double kBusyStepDegrees = 15.0;

class TranslateSendSideToolbox : public QWidget {
    Q_OBJECT
public:
    TranslateSendSideToolbox(QWidget* parent, ChatWidget* chat);

    void onDictationResult(bool ok);
    void hideSendButton();

    // Code to display name; the entries of the spoken-language chooser.
    QMap<QString, QString> languageNames;

    QPushButton* languageButton() const { return m_languageButton; }
    QComboBox* languageChooser() const { return m_languageChooser; }
    QPushButton* recordButton() const { return m_recordButton; }
    QPushButton* sendButton() const { return m_sendButton; }
    VProgressBar* progressBar() const { return m_progressBar; }
    QLabel* countdownLabel() const { return m_countdownLabel; }
    QLabel* processingLabel() const { return m_processingLabel; }
    QLabel* chattingInLabel() const { return m_chattingInLabel; }
    QTimer* recordTimer() const { return m_recordTimer; }
    QTimer* waitTimer() const { return m_waitTimer; }
    int countdown() const { return m_countdown; }
    double angle() const { return m_angle; }
    bool isBusy() const { return m_busy; }
    void setBusy(bool on) { m_busy = on; }

public slots:
    void onLangChoice(int index);
    void onCurrentLangButton();
    void onDictation();
    void onRecordTimer();
    void onWaitTimer();
    void onSendText();
    void applyScaleFactor();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ChatWidget* m_chat;
    QPushButton* m_languageButton = nullptr;
    QComboBox* m_languageChooser = nullptr;
    QPushButton* m_recordButton = nullptr;
    QPushButton* m_sendButton = nullptr;
    VProgressBar* m_progressBar = nullptr;
    QLabel* m_countdownLabel = nullptr;
    QLabel* m_processingLabel = nullptr;
    QLabel* m_chattingInLabel = nullptr;
    QTimer* m_recordTimer = nullptr;
    QTimer* m_waitTimer = nullptr;
    int m_countdown = kDictationSeconds;
    bool m_busy = false;
    double m_angle = 0;
    QImage m_busyImage;
};

#pragma once
// The frame of every dialog of the client: frameless, a title bar with a title and a close button above
// a content area, styled by the shared sheet (scaled on screens above 96 DPI) and dragged by its surface.
// VBasicDialog is the generic message or one-line prompt on that frame. GUI thread only.
#include <QDialog>
#include <QHash>
#include <QLineEdit>
#include <QPoint>
#include <QString>

class QHBoxLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

// Centres the dialog over the anchor (integer halves, truncated toward zero); no anchor, no move.
void centreOver(QWidget* dialog, const QWidget* anchor);

class BaseDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kFirstWidth = 500;
    static constexpr int kFirstHeight = 300;
    static constexpr int kMinimumWidth = 400;
    static constexpr int kMinimumHeight = 275;

    explicit BaseDialog(QWidget* parent = nullptr);
    ~BaseDialog() override;

    // The label is shown only for a non-empty title; bold appends to the label's own sheet each time.
    void setTitle(const QString& text, bool bold = false);
    // The content area; a derived dialog sets its layout here.
    QWidget* mainWidget() const { return m_mainWidget; }
    void setDeleteOnClose();
    void setFixedSizeLayout(bool fixed);
    double scaleFactor() const { return m_scaleFactor; }

    static QString styleSheetPath();
    // Reads the sheet and its variables; without force only while nothing is loaded yet.
    static void loadStyleSheet(bool force = false);
    static void parseStyleVariables();
    // "" when the key is absent (or nothing is loaded).
    static QString styleVariable(const QString& key);
    // The loaded sheet followed by the metric rules scaled for the factor.
    static QString scaledMetricsStyleSheet(double factor);
    static QString loadedStyleSheet();
    // Tests read the sheet from another file ("" goes back to the bundle's).
    static void setStyleSheetSourceForTest(const QString& path);

public slots:
    void showRaiseActivate(bool isModal_);
    void showRaiseActivate() { showRaiseActivate(true); }
    void reloadQss();

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

    QLabel* titleLabel() const { return m_titleLabel; }
    QPushButton* closeButton() const { return m_closeButton; }

private:
    void buildFrame();

    QVBoxLayout* m_verticalLayout = nullptr;
    QWidget* m_titleBar = nullptr;
    QHBoxLayout* m_titleLayout = nullptr;
    QLabel* m_titleLabel = nullptr;
    QPushButton* m_closeButton = nullptr;
    QWidget* m_mainWidget = nullptr;
    QPoint m_pressPos;
    double m_scaleFactor = 1.0;
};

class VBasicDialog : public BaseDialog {
    Q_OBJECT
public:
    // Dialog types: 0 and 1 show the message page, 2 the text-input page.
    static constexpr int kTypeText = 0;
    static constexpr int kTypeTextInput = 2;
    // Button kinds: 0 OK only, 2 Yes and No, anything else OK and Cancel.
    static constexpr int kButtonsOk = 0;
    static constexpr int kButtonsOkCancel = 1;
    static constexpr int kButtonsYesNo = 2;

    explicit VBasicDialog(QWidget* parent = nullptr);

    void setDialogType(int type);
    void setText(const QString& text);
    void setButtons(int kind);
    void setButtonTexts(const QString& acceptText, const QString& rejectText);
    void setAcceptDefault(bool acceptIsDefault);
    void setPrompt(const QString& text);
    // The maximum length is changed only when above 0.
    void setInputValue(const QString& text, int maxLength, QLineEdit::EchoMode echo = QLineEdit::Normal,
        Qt::InputMethodHints hints = Qt::ImhNone);
    QString inputValue() const;
    QLabel* textLabel() const { return m_mainText; }

    // Modal prompt; "" when cancelled. ok, when given, tells whether the prompt was accepted.
    static QString getText(const QString& title, const QString& prompt, const QString& text = QString(),
        int maxLength = 0, bool* ok = nullptr, QLineEdit::EchoMode echo = QLineEdit::Normal,
        Qt::InputMethodHints hints = Qt::ImhNone, QWidget* parent = nullptr);

public slots:
    void showModeless();

private:
    QStackedWidget* m_stackedWidget = nullptr;
    QWidget* m_pageText = nullptr;
    QWidget* m_pageTextInput = nullptr;
    QLabel* m_mainText = nullptr;
    QLabel* m_inputPrompt = nullptr;
    QLineEdit* m_inputValue = nullptr;
    QPushButton* m_acceptButton = nullptr;
    QPushButton* m_rejectButton = nullptr;
};

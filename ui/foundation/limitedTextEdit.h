#pragma once
// A text box with a line limit and a character limit, checked after every key press; crossing a limit
// is told once in a message box parented to the box's owner. GUI thread only.
#include <QTextEdit>

class VTextEdit : public QTextEdit {
    Q_OBJECT
public:
    static constexpr int kDefaultMaxLines = 3;
    static constexpr int kDefaultMaxChars = 150;

    explicit VTextEdit(QWidget* parent = nullptr);

    void setMaxLines(int lines) { m_maxLines = lines; }
    void setMaxChars(int chars) { m_maxChars = chars; }
    int maxLines() const { return m_maxLines; }
    int maxChars() const { return m_maxChars; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void warn(const QString& text);

    int m_maxLines = kDefaultMaxLines;
    int m_maxChars = kDefaultMaxChars;
    QWidget* m_owner = nullptr;
    // The text already holds the most lines allowed and the user was told so.
    bool m_atLineLimit = false;
};

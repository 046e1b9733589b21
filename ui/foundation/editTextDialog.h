#pragma once
// A small modal editor of a bounded text (the room message): Clear, OK and Cancel. The owner reads
// text() on accepted() and forgets the dialog on dlgClosed().
#include "ui/foundation/baseDialog.h"

class VTextEdit;

class EditTextDialog : public BaseDialog {
    Q_OBJECT
public:
    static constexpr int kLineHeightPx = 30;

    EditTextDialog(
        QWidget* parent, const QString& title, const QString& prompt, const QString& text, int maxChars, int maxLines);

    // The text as typed, without reduction.
    QString text() const;
    VTextEdit* editor() const { return m_editor; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

    // The text read as HTML and reduced to plain text (markup gone, blanks folded, break tags as new lines).
    static QString reducedText(const QString& typed);

signals:
    void dlgClosed();

public slots:
    void onOk();
    void onClear();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void tellLimit(const QString& message);

    QString m_initialText;
    int m_maxChars = 0;
    int m_maxLines = 0;
    VTextEdit* m_editor = nullptr;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

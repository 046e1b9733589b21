#pragma once
// The small tool window that tells a sharing user that someone else records the room: one label with
// the recording user's name. The room window creates it hidden and shows it from the recording status.
#include <QWidget>

class QLabel;

class RecordWindow : public QWidget {
    Q_OBJECT
public:
    explicit RecordWindow(QWidget* parent = nullptr);

    void setText(const QString& text);
    QLabel* label() const { return m_label; }

private:
    QLabel* m_label = nullptr;
};

#pragma once
// The notice of a running content export under the content tree: "Export in progress..." with a Cancel
// button until the export ends or the user cancels it, then its result for as long as the user's setting
// says (never shorter than the default five seconds).
//
// The room window owns it and lays its strip into the content pane; the strip is the window's child and
// goes with it. GUI thread only.
#include <QCoreApplication>
#include <QObject>
#include <QTimer>

class ContentTree;
class QLabel;
class QPushButton;
class QString;
class QWidget;

class RoomExportNotice : public QObject {
    // The texts keep the room window's translations.
    Q_DECLARE_TR_FUNCTIONS(RoomWidget)

public:
    static constexpr int kDefaultNoticeMs = 5000;

    // The strip is made hidden, as a child of the parent, its text in the font family at 10 points.
    RoomExportNotice(QWidget* parent, const QString& fontFamily);

    // The tree's export reports show here; its export can be cancelled from the notice. Once.
    void followTree(ContentTree* tree);
    // 0 running, 1 finished, 2 cancelled; anything else hides the notice.
    void onStatusChanged(int status);

    QWidget* strip() const { return m_strip; }
    QLabel* label() const { return m_label; }
    // Beside "Export in progress...": ends the export that waits for its content; null before a tree.
    QPushButton* cancelButton() const { return m_cancelButton; }
    // Hides a finished or cancelled notice when it runs out.
    QTimer& timer() { return m_timer; }

private:
    QWidget* m_strip = nullptr;
    QLabel* m_label = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QTimer m_timer;
};

#pragma once
// The audience details window of a room: the audience table, a Save button that writes the table as
// an HTML page and a Metrics box that shows or hides the measurement columns. One per room window,
// made on first use and then shown again: closing only hides it. GUI thread only.
#include "ui/foundation/baseDialog.h"
#include "ui/foundation/fileDialogs.h"

#include <QPointer>
#include <QString>

class AudienceDetailView;
class QCheckBox;
class QToolButton;
class RoomModel;

class AudienceDetailDialog : public BaseDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 750;
    static constexpr int kHeight = 240;

    // The room is not owned. Shows the dialog at once.
    AudienceDetailDialog(RoomModel* room, const QString& roomName, QWidget* parent = nullptr);

    // The title "Audience details - <name>".
    void setRoomName(const QString& name);
    void applyPermissions();
    void setEventColumnVisible(bool visible);
    // Writes the table as a page (UTF-8 with a byte-order mark); nothing for an empty path or a file
    // that does not open.
    void writeHtml(const QString& path);

    AudienceDetailView* view() const { return m_view; }
    QToolButton* saveButton() const { return m_saveButton; }
    QCheckBox* metricsBox() const { return m_metricsBox; }
    QtSaveAsDialog* saveDialog() const { return m_saveDialog; }

public slots:
    void onSaveButton();
    void onSaveFileOk();
    void toggleAllowShowMetrics(bool on);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    RoomModel* m_room;
    QString m_roomName;
    AudienceDetailView* m_view = nullptr;
    QToolButton* m_saveButton = nullptr;
    QCheckBox* m_metricsBox = nullptr;
    QPointer<QtSaveAsDialog> m_saveDialog;
};

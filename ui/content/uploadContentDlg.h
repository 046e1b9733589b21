#pragma once
// The upload of local files and folders into one folder of the room's content: each file becomes an item
// with its data (pictures a whiteboard with a thumbnail and a placement), sent to the room as one item
// message cut into compressed slices, the next slice only when the room link reports its content queue
// drained; each folder becomes a folder item whose directory goes back to the tree for its contents. The
// dialog shows the files left, the file being sent, the rate and the time left, or the room's storage
// refusal. GUI thread only.
#include "base/guid.h"
#include "protocol/clientMetrics.h"
#include "protocol/dataResultLimit.h"
#include "ui/foundation/baseDialog.h"

#include <QElapsedTimer>
#include <QList>
#include <QStringList>

class DBData;
class DBItem;
class DBSubItem;
class ObjMsg;
class QImage;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;
class RoomApi;

class UploadContentDlg : public BaseDialog {
    Q_OBJECT
public:
    // Bytes of the item message per slice, before compression.
    static constexpr int kSliceBytes = 16000;
    static constexpr int kMaxNameChars = 62;
    static constexpr int kMetricIntervalMs = 1000;
    // A file's data comes back from the room in one piece: a larger file is refused before anything of
    // the upload is sent, as the storage limit refuses.
    static constexpr qint64 kMaxFileBytes = kMaxFetchableDataBytes;
    static constexpr QSize kThumbnailSize { 134, 100 };
    static constexpr QSize kCanvasSize { 640, 480 };

    // A directory met: the folder item made for it in the dialog's folder, and its path.
    struct PendingFolder {
        Guid parent;
        Guid folder;
        QString path;
    };

    // The room and the window are not owned; the stream id marks every upload message of the dialog.
    UploadContentDlg(RoomApi* room, QWidget* roomWindow, const Guid& parentFolder, quint16 sortIndex, quint16 streamId);
    ~UploadContentDlg() override;

    // The list, the summary, and sending starts at once.
    void beginUpload(const QStringList& paths);
    // More paths after the queued ones, into the same folder.
    void appendFiles(const QStringList& paths);
    // Prepares one path: true when an item message is ready and its begin message went out.
    bool startNextFile(const QString& path);
    // The next slice, or the next file; each drained-queue report of the room link calls it.
    void sendNextChunk();
    void sendPendingSubItems();
    // The placement of the picture on a whiteboard (null for an empty picture); the caller owns it.
    DBSubItem* makeImagePlacement(const DBItem& item, const DBData& data, const QImage& picture) const;
    // The item and data of an exported item file; both stay empty for any other file.
    static void itemFromJsonFile(const QString& path, DBItem& item, DBData& data);
    void updateSummary();

    // The name an uploaded file shows: its last path component, cut to 62 characters keeping the ending,
    // with ":" shown as "-" when asked.
    static QString displayName(const QString& path, bool replaceColon = true);
    static QString shortenedName(const QString& name);
    static QString sentText(qint64 bytes);
    static QString rateText(qint64 bytes);
    // The refusal of a file larger than a room hands back, naming the limit; empty for any other size.
    static QString fileSizeRefusal(const QString& name, qint64 bytes);

    const Guid& parentFolder() const { return m_parentFolder; }
    const QList<PendingFolder>& pendingFolders() const { return m_pendingFolders; }
    const QList<Guid>& pdfItems() const { return m_pdfItems; }
    quint16 streamId() const { return m_streamId; }
    bool stopped() const { return m_stop; }
    bool closing() const { return m_closing; }
    int queuedCount() const;
    const Guid& currentItemId() const;
    const QString& currentName() const { return m_currentName; }
    qint64 bytesSent() const { return m_bytesSent; }
    QLabel* countLabel() const { return m_countLabel; }
    QLabel* metricsLabel() const { return m_metricsLabel; }
    QLabel* statusLabel() const { return m_statusLabel; }
    QListWidget* fileList() const { return m_fileList; }
    QProgressBar* progressBar() const { return m_progress; }
    QPushButton* uploadButton() const { return m_uploadButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QTimer* metricsTimer() const { return m_metricsTimer; }
    // Tests: the elapsed-time clock in milliseconds (null: the real one).
    void setClockForTest(qint64 (*clock)()) { m_clockForTest = clock; }

signals:
    void shutdown(QDialog* dialog);

public slots:
    void onSend();
    void onCancel();
    void metricTimer();
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;
    // The style sheet's fonts apply once the dialog is polished: the size follows them.
    void showEvent(QShowEvent* event) override;

private:
    // Nothing more is sent: the status line shows why and Cancel reads "OK".
    void refuse(const QString& message);
    void releaseMessage();
    void releaseItem();
    qint64 elapsedMs() const;
    void setCountLabel(int count);

    RoomApi* m_room;
    Guid m_parentFolder;
    quint16 m_sortIndex;
    quint16 m_streamId;
    bool m_firstItemPlaced = false;
    bool m_inTransfer = false;
    bool m_stop = false;
    bool m_closing = false;
    QString m_currentName;
    DBItem* m_currentItem = nullptr;
    ObjMsg* m_message = nullptr;
    quint32 m_messageLength = 0;
    quint32 m_messageSent = 0;
    int32_t m_currentDataSize = 0;
    QList<DBSubItem*> m_pendingSubItems;
    QList<PendingFolder> m_pendingFolders;
    QList<Guid> m_pdfItems;
    qint64 m_takenBytes = 0;
    qint64 m_plannedBytes = 0;
    qint64 m_bytesSent = 0;
    qint64 m_previousSent = 0;
    int m_percent = 0;
    QElapsedTimer m_clock;
    qint64 (*m_clockForTest)() = nullptr;
    qint64 m_clockStart = 0;
    // When the metrics line was last written, on the elapsed-time clock.
    qint64 m_lastMetricMs = 0;

    QLabel* m_countLabel = nullptr;
    QLabel* m_metricsLabel = nullptr;
    QListWidget* m_fileList = nullptr;
    QLabel* m_statusLabel = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_uploadButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QTimer* m_metricsTimer = nullptr;
};

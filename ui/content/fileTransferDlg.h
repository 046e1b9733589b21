#pragma once
// One side of a file transfer between two participants: the sender offers local files, the receiver
// accepts them into a folder of its choice or declines; the files then travel one after the other in
// compressed chunks of at most 16000 bytes, the next chunk only when the room link reports the transfer's
// stream gone out. Either side can cancel; a partly received file is removed. GUI thread only.
#include "protocol/clientMetrics.h"
#include "ui/foundation/baseDialog.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QStringList>
#include <cstdint>
#include <functional>

class QFileDialog;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;
class ObjMsg;
class RoomApi;

class FileTransferDlg : public BaseDialog {
    Q_OBJECT
public:
    static constexpr int kChunkBytes = 16000;
    static constexpr int kMetricIntervalMs = 1000;
    static constexpr int kShutdownDelayMs = 10;
    // Feature 7 of the usage report: a file received.
    static constexpr uint32_t kReceivedFileFeature = 7;

    // The room is not owned. Sending: the files are local paths; receiving: the offered names.
    FileTransferDlg(RoomApi* room, const QStringList& files, uint16_t transferId, uint64_t senderId,
        uint64_t recipientId, const QString& peerName, bool sending, QWidget* parent = nullptr);
    ~FileTransferDlg() override;

    // Up to 1024 "n bytes", up to 1048576 whole "n KB", above that "n.nn MB".
    static QString formatSize(int64_t bytes);
    // The usage report's text for a received file (the name escaped as a JSON string's contents).
    static QString receivedFileReportText(uint64_t senderId, const QString& name);
    // The name an offered file lands under in the chosen folder: the offered name up to its first control
    // character or line break, its last component by either separator, without leading dots; empty when
    // nothing is left.
    static QString receivedFileName(const QString& offered);
    // Where "Select Save Directory" opens: the folder the last transfer of this run went to while it is
    // there, else the user's home.
    static QString saveChooserDirectory();
    static void setLastSaveDirectory(const QString& folder);

    // The sender's total: the sizes of the files that open.
    void computeSendTotal();
    // The receiver's total from the offer; the title follows. The files together never land more than it.
    void setFileList(int64_t totalSize);
    // This transfer's messages: its sender, its recipient and its id.
    bool matches(uint64_t senderId, uint64_t recipientId, uint16_t transferId) const;
    // The offer (null for an empty list); the caller sends it.
    ObjMsg* buildOffer() const;

    void startSending();
    void startReceiving(const QString& name, int64_t size);
    void writeChunk(uint16_t length, const uint8_t* bytes);
    void onDeclined();
    // The peer cancelled or left.
    void cancelTransfer();
    void sendNextChunk();

    // Where the receiving report goes (the room window's usage report); none: not reported.
    using ReceivedFileReport = std::function<void(uint64_t start, uint64_t end, int32_t size, const QString& text)>;
    void setReceivedFileReport(ReceivedFileReport report) { m_report = std::move(report); }

    uint16_t transferId() const { return m_transferId; }
    uint64_t senderId() const { return m_senderId; }
    uint64_t recipientId() const { return m_recipientId; }
    const QString& peerName() const { return m_peerName; }
    bool isSending() const { return m_sending; }
    bool closing() const { return m_closing; }
    bool accepted() const { return m_offeredOrAccepted; }
    int64_t totalSize() const { return m_totalSize; }
    int64_t transferred() const { return m_transferred; }
    int percent() const { return m_percent; }
    const QString& saveDirectory() const { return m_saveDirectory; }
    QLabel* countLabel() const { return m_countLabel; }
    QLabel* metricLabel() const { return m_metricLabel; }
    QLabel* statusLabel() const { return m_statusLabel; }
    QLabel* warningLabel() const { return m_warningLabel; }
    QListWidget* fileList() const { return m_fileList; }
    QProgressBar* progressBar() const { return m_progress; }
    QPushButton* actionButton() const { return m_actionButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QFileDialog* directoryChooser() const;
    QString titleText() const;
    // Tests: the elapsed-time clock in milliseconds (null: the real one).
    void setClockForTest(qint64 (*clock)()) { m_clockForTest = clock; }

signals:
    void shutdown(QDialog* dialog);
    void sentFile(QString name);

public slots:
    void onSend();
    void onCancel();
    void onDirectory(const QString& path);
    void onReject();
    void metricTimer();
    void onFinished(int result);
    void onShutdown();
    void onAcceptTransfer();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ObjMsg* message(uint16_t opcode) const;
    void sendMessage(ObjMsg* msg);
    void updateTitle();
    void setCountLabel();
    void startClock();
    qint64 elapsedMs() const;
    void showProgress(const QString& name);
    void completeReceivedFile();
    void dropPartialFile();

    RoomApi* m_room;
    uint16_t m_transferId;
    uint64_t m_senderId;
    uint64_t m_recipientId;
    QString m_peerName;
    bool m_sending;
    int64_t m_totalSize = 0;
    int64_t m_transferred = 0;
    QFile m_file;
    QString m_fileName;
    int64_t m_fileSize = 0;
    int64_t m_fileReceived = 0;
    QString m_saveDirectory;
    uint64_t m_fileStart = 0;
    int m_percent = 0;
    QElapsedTimer m_clock;
    qint64 (*m_clockForTest)() = nullptr;
    qint64 m_clockStart = 0;
    bool m_closing = false;
    bool m_offeredOrAccepted = false;
    bool m_sendingActive = false;
    QPointer<QFileDialog> m_chooser;
    ReceivedFileReport m_report;

    QLabel* m_warningLabel = nullptr;
    QLabel* m_countLabel = nullptr;
    QLabel* m_metricLabel = nullptr;
    QListWidget* m_fileList = nullptr;
    QLabel* m_statusLabel = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_actionButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QTimer* m_metricTimer = nullptr;
};

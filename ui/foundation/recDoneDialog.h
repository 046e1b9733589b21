#pragma once
// The notice of a finished local recording with links to play, upload, copy and locate the file, and
// the image tile with up to three lines of text that opens a link when clicked.
#include "ui/foundation/baseDialog.h"
#include "ui/foundation/fileDialogs.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;

class RecDoneDialog : public BaseDialog {
    Q_OBJECT
public:
    // mayUpload: the local user holds the room's modify-content permission (the upload link is offered).
    RecDoneDialog(
        QWidget* parent, const QString& fileName, const QString& filePath, const QString& fileUrl, bool mayUpload);

    QLabel* linkLabel(const QString& caption) const;
    QtSaveAsDialog* saveAsDialog() const { return m_saveAsDialog; }
    // The file URL up to and including the folder's "/".
    QString folderUrl() const;

    // Copies the recording to target, replacing a file already there (the chooser asked first); false with
    // the reason in error when it failed.
    static bool copyRecording(const QString& source, const QString& target, QString* error);

signals:
    void uploadFile(QString filePath);
    // The dialog's own close signal: it hides QDialog::done(int) on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    void done();
#pragma GCC diagnostic pop

public slots:
    void onPlayLinkActivated(const QString& link);
    void onHelpLinkActivated(const QString& link);
    void onUploadLinkActivated(const QString& link);
    void onFolderLinkActivated(const QString& link);
    void onSaveAsLinkActivated(const QString& link);
    void onSaveFileSelected();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QLabel* addLink(const QString& target, const QString& caption, void (RecDoneDialog::*slot)(const QString&));
    void releaseSaveAsDialog();

    QString m_fileName;
    QString m_filePath;
    QString m_fileUrl;
    QWidget* m_parentWindow = nullptr;
    bool m_isMp4 = false;
    QPushButton* m_closeButton = nullptr;
    QPointer<QtSaveAsDialog> m_saveAsDialog;
};

class VImageLink : public QWidget {
    Q_OBJECT
public:
    // textPosition: Qt::AlignLeft, Qt::AlignRight, Qt::AlignBottom, anything else puts the text on top.
    VImageLink(QWidget* parent, int textPosition);

    void setContent(const QString& imagePath, const QString& link, const QString& title, const QString& second,
        const QString& third);

    QString link() const { return m_link; }
    bool isHovered() const { return m_hovered; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* secondLabel() const { return m_second; }
    QLabel* thirdLabel() const { return m_third; }

signals:
    void clicked();

public slots:
    void setStyles(bool onLightBackground = true);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_link;
    QLabel* m_image = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_second = nullptr;
    QLabel* m_third = nullptr;
    bool m_hovered = false;
};

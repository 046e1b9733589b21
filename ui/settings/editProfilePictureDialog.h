#pragma once
// The dialog that replaces the account's profile picture by a camera photo, an image file or the default
// picture. It works on a large (150 x 150) and a small (50 x 50) picture and hands both over on Save; the
// settings window encodes and uploads them, starts and stops the camera for it and feeds it the frames.
// GUI thread only.
#include <QDialog>
#include <QPixmap>
#include <QtCore/QCoreApplication>
#include <memory>

class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;
class VideoBuffer;

class EditProfilePictureForm {
    Q_DECLARE_TR_FUNCTIONS(EditProfilePictureForm)
public:
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout_top = nullptr;
    QGroupBox* groupBox_images = nullptr;
    QHBoxLayout* horizontalLayout_images = nullptr;
    QWidget* container_bigPic = nullptr;
    QLabel* label_profilePicBig = nullptr;
    QLabel* label = nullptr;
    QWidget* container_smallPic = nullptr;
    QLabel* label_profilePicSmall = nullptr;
    QLabel* label_2 = nullptr;
    QWidget* container_photoBtns = nullptr;
    QPushButton* pushButton_takePhoto = nullptr;
    QPushButton* pushButton_uploadPhoto = nullptr;
    QPushButton* pushButton_clearPhoto = nullptr;
    QWidget* container_bottomBtns = nullptr;
    QPushButton* pushButton_save = nullptr;
    QPushButton* pushButton_cancel = nullptr;

    void setupUi(QDialog* host);
    void retranslateUi(QDialog* host);
};

class EditProfilePictureDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kLargeSide = 150;
    static constexpr int kSmallSide = 50;
    // Camera frames are fitted into this box before the centred square is cut out.
    static constexpr int kFrameFitWidth = 320;
    static constexpr int kFrameFitHeight = 240;

    EditProfilePictureDialog(const QPixmap& large, const QPixmap& small, QWidget* parent);
    ~EditProfilePictureDialog() override;

    void setTakePhotoEnabled(bool enabled);
    bool isTakingPhoto() const { return m_takingPhoto; }

    // ---- For tests ----
    EditProfilePictureForm& form() { return *m_form; }
    bool isCleared() const { return m_cleared; }
    QPixmap shownLarge() const { return m_shownLarge; }
    QPixmap shownSmall() const { return m_shownSmall; }

signals:
    // Both point at the pictures shown now; they are valid only while the signal is delivered.
    void pictureChanged(const QPixmap* _newPicBig, const QPixmap* _newPicSmall);
    void pictureCleared();
    void startWebCam();
    void stopWebCam();

public slots:
    void onVideoSample(VideoBuffer* frame, int camera);
    void onTakePhoto();
    void onUploadPhoto();
    void onClearPhoto();
    void onSave();
    void onSnapPhoto();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void stopTakingPhoto();
    void showPictures(const QPixmap& large, const QPixmap& small);

    std::unique_ptr<EditProfilePictureForm> m_form;
    QPixmap m_openingLarge;
    QPixmap m_openingSmall;
    // What the two labels show (the labels are given copies).
    QPixmap m_shownLarge;
    QPixmap m_shownSmall;
    bool m_takingPhoto = false;
    bool m_cleared = false;
};

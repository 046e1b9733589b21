/*
 * Lets the user replace a profile picture by a camera photo, an image file or the default picture,
 * and hands the result on by signal. The form builds the widgets; the dialog connects them and
 * keeps the large and small pixmap now shown, which are also what gets saved. Camera frames come
 * in through onVideoSample between startWebCam and stopWebCam, each one replacing the shown pair.
 * One flag tells whether shooting is on, another whether the last choice was to clear; the second
 * decides which signal Save emits.
 */
#include "ui/settings/editProfilePictureDialog.h"

#include "media/videoBuffer.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A Qt resource path; when it can't be loaded, onClearPhoto leaves the pictures as they are.
const char* const kDefaultPicture = ":sharedWidgets/userGray55.png";

// Returns a container owned by parent and, through layout, its margin-free vertical layout, which
// the container owns.
QWidget* column(QWidget* parent, const char* name, QVBoxLayout** layout)
{
    auto* widget = new QWidget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    *layout = new QVBoxLayout(widget);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    return widget;
}

QLabel* pictureLabel(QWidget* parent, const char* name, int side)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFixedSize(side, side);
    // A picture smaller than the label (the default one) sits in its middle.
    label->setAlignment(Qt::AlignCenter);
    return label;
}

QLabel* sizeLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    label->setProperty("textType", QStringLiteral("small"));
    return label;
}

QPushButton* button(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// The frame as a picture, whether the camera handed over an image or its raw buffer.
QImage frameImage(const VideoBuffer& frame)
{
    // A ready image wins over the raw buffer.
    if (!frame.m_image.isNull())
        return frame.m_image;
    // QImage built on a foreign buffer only refers to it, so copy() is needed for pixels that
    // outlive the frame. Without a stride argument it takes each scan line as padded to 4 bytes:
    // 642 pixels of 3 bytes fill 1926 bytes and are read as 1928.
    if (frame.m_raw && frame.m_width > 0 && frame.m_height > 0 && frame.m_rawFormat != QImage::Format_Invalid)
        return QImage(frame.m_raw, frame.m_width, frame.m_height, frame.m_rawFormat).copy();
    return QImage();
}

} // namespace

// The widgets and layouts end up owned by host, so the form's fields are plain pointers, valid as
// long as the dialog's widgets live.
void EditProfilePictureForm::setupUi(QDialog* host)
{
    host->setObjectName(QStringLiteral("EditProfilePictureForm"));
    verticalLayout = new QVBoxLayout(host);
    verticalLayout->setSpacing(20);

    horizontalLayout_top = new QHBoxLayout();
    groupBox_images = new QGroupBox(host);
    groupBox_images->setObjectName(QStringLiteral("groupBox_images"));
    horizontalLayout_images = new QHBoxLayout(groupBox_images);
    horizontalLayout_images->setContentsMargins(4, 4, 4, 4);

    QVBoxLayout* bigColumn = nullptr;
    container_bigPic = column(groupBox_images, "container_bigPic", &bigColumn);
    label_profilePicBig = pictureLabel(container_bigPic, "label_profilePicBig", EditProfilePictureDialog::kLargeSide);
    bigColumn->addWidget(label_profilePicBig, 0, Qt::AlignHCenter | Qt::AlignBottom);
    label = sizeLabel(container_bigPic, "label");
    bigColumn->addWidget(label);
    horizontalLayout_images->addWidget(container_bigPic);

    QVBoxLayout* smallColumn = nullptr;
    container_smallPic = column(groupBox_images, "container_smallPic", &smallColumn);
    label_profilePicSmall
        = pictureLabel(container_smallPic, "label_profilePicSmall", EditProfilePictureDialog::kSmallSide);
    smallColumn->addWidget(label_profilePicSmall, 0, Qt::AlignHCenter | Qt::AlignBottom);
    label_2 = sizeLabel(container_smallPic, "label_2");
    smallColumn->addWidget(label_2);
    horizontalLayout_images->addWidget(container_smallPic, 0, Qt::AlignBottom);
    horizontalLayout_top->addWidget(groupBox_images);

    QVBoxLayout* buttonColumn = nullptr;
    container_photoBtns = column(host, "container_photoBtns", &buttonColumn);
    buttonColumn->addStretch(1);
    pushButton_takePhoto = button(container_photoBtns, "pushButton_takePhoto");
    pushButton_uploadPhoto = button(container_photoBtns, "pushButton_uploadPhoto");
    pushButton_clearPhoto = button(container_photoBtns, "pushButton_clearPhoto");
    for (QPushButton* b : { pushButton_takePhoto, pushButton_uploadPhoto, pushButton_clearPhoto })
        buttonColumn->addWidget(b);
    horizontalLayout_top->addWidget(container_photoBtns, 0, Qt::AlignRight | Qt::AlignBottom);
    verticalLayout->addLayout(horizontalLayout_top);

    container_bottomBtns = new QWidget(host);
    container_bottomBtns->setObjectName(QStringLiteral("container_bottomBtns"));
    auto* bottomRow = new QHBoxLayout(container_bottomBtns);
    bottomRow->setContentsMargins(0, 0, 0, 0);
    bottomRow->addStretch(1);
    pushButton_save = button(container_bottomBtns, "pushButton_save");
    pushButton_cancel = button(container_bottomBtns, "pushButton_cancel");
    bottomRow->addWidget(pushButton_save);
    bottomRow->addWidget(pushButton_cancel);
    verticalLayout->addWidget(container_bottomBtns, 0, Qt::AlignRight | Qt::AlignBottom);

    // Has to come last: it writes to the labels and buttons created above, which have no text
    // until then.
    retranslateUi(host);
}

void EditProfilePictureForm::retranslateUi(QDialog*)
{
    groupBox_images->setTitle(tr("Image"));
    label_profilePicBig->setAccessibleName(tr("Profile picture"));
    // The sizes in both texts are written out, not taken from kLargeSide and kSmallSide; change
    // them together.
    label->setText(tr("Size: 150 x 150"));
    label_profilePicSmall->setAccessibleName(tr("Profile picture"));
    label_2->setText(tr("Size: 50 x 50"));
    pushButton_takePhoto->setText(tr("Take photo"));
    pushButton_uploadPhoto->setText(tr("Upload photo"));
    pushButton_clearPhoto->setText(tr("Clear photo"));
    pushButton_save->setText(tr("Save"));
    pushButton_cancel->setText(tr("Cancel"));
}

// The opening pictures are kept apart from the shown ones so that an upload started during
// shooting can put them back. Save stays disabled until a photo, a file or a clear gives something
// to save.
EditProfilePictureDialog::EditProfilePictureDialog(const QPixmap& large, const QPixmap& small, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_form(std::make_unique<EditProfilePictureForm>())
    , m_openingLarge(large)
    , m_openingSmall(small)
{
    m_form->setupUi(this);
    setWindowTitle(tr("Change profile picture"));
    connect(m_form->pushButton_takePhoto, &QPushButton::clicked, this, &EditProfilePictureDialog::onTakePhoto);
    connect(m_form->pushButton_uploadPhoto, &QPushButton::clicked, this, &EditProfilePictureDialog::onUploadPhoto);
    connect(m_form->pushButton_clearPhoto, &QPushButton::clicked, this, &EditProfilePictureDialog::onClearPhoto);
    connect(m_form->pushButton_save, &QPushButton::clicked, this, &EditProfilePictureDialog::onSave);
    connect(m_form->pushButton_cancel, &QPushButton::clicked, this, &QDialog::close);
    m_form->pushButton_takePhoto->setText(tr("Take photo"));
    showPictures(m_openingLarge, m_openingSmall);
    m_form->pushButton_save->setEnabled(false);
    adjustSize();
}

EditProfilePictureDialog::~EditProfilePictureDialog() = default;

// The same button serves as Snap during shooting, so disabling it then blocks the snap too, while
// the camera runs on.
void EditProfilePictureDialog::setTakePhotoEnabled(bool enabled)
{
    m_form->pushButton_takePhoto->setEnabled(enabled);
}

// Sets the shown pair and the labels together, so what Save sends is what the user sees.
void EditProfilePictureDialog::showPictures(const QPixmap& large, const QPixmap& small)
{
    m_shownLarge = large;
    m_shownSmall = small;
    m_form->label_profilePicBig->setPixmap(m_shownLarge);
    m_form->label_profilePicSmall->setPixmap(m_shownSmall);
}

void EditProfilePictureDialog::stopTakingPhoto()
{
    // Callers needn't know whether shooting is on: stopWebCam goes out once for each start, and
    // further calls do nothing.
    if (!m_takingPhoto)
        return;
    m_takingPhoto = false;
    emit stopWebCam();
    m_form->pushButton_takePhoto->setText(tr("Take photo"));
}

// A null frame, or one without a usable image, leaves the last pictures standing.
void EditProfilePictureDialog::onVideoSample(VideoBuffer* frame, int)
{
    if (!frame)
        return;
    const QImage image = frameImage(*frame);
    if (image.isNull())
        return;
    // Scaling keeps the proportions, so the face isn't distorted; the surplus is cut off next.
    const QPixmap fitted = QPixmap::fromImage(image).scaled(
        kFrameFitWidth, kFrameFitHeight, Qt::KeepAspectRatio, Qt::FastTransformation);
    const int half = kLargeSide / 2;
    // Cuts the square around the centre. With a side of 150 and a fitted picture of 200 x 150, it
    // starts at 100 - 75 = 25 across and 75 - 75 = 0 down. It lies wholly inside only if the
    // fitted picture is at least kLargeSide both ways.
    const QPixmap square = fitted.copy(fitted.width() / 2 - half, fitted.height() / 2 - half, kLargeSide, kLargeSide);
    showPictures(square, square.scaled(kSmallSide, kSmallSide, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

// One button, two meanings: the first click starts the camera, the next one snaps.
void EditProfilePictureDialog::onTakePhoto()
{
    if (m_takingPhoto) {
        onSnapPhoto();
        return;
    }
    // A photo overrides an earlier clear; otherwise Save would still emit pictureCleared.
    m_cleared = false;
    m_takingPhoto = true;
    emit startWebCam();
    // The labels now change with every frame, so saving waits for the snap.
    m_form->pushButton_save->setEnabled(false);
    m_form->pushButton_takePhoto->setText(tr("Snap"));
}

void EditProfilePictureDialog::onSnapPhoto()
{
    // The labels keep the last frame: that is the photo.
    stopTakingPhoto();
    m_form->pushButton_save->setEnabled(true);
}

void EditProfilePictureDialog::onUploadPhoto()
{
    // Choosing a file abandons the shooting: the last live frame gives way to the opening
    // pictures, which need no saving. Cancelling the chooser then leaves the dialog in that state.
    if (m_takingPhoto) {
        stopTakingPhoto();
        showPictures(m_openingLarge, m_openingSmall);
        m_form->pushButton_save->setEnabled(false);
    }
    QFileDialog chooser(this, tr("Profile Image File"), QDir::homePath(), QStringLiteral("Images (*.png *.jpg *.gif)"));
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.setFileMode(QFileDialog::ExistingFile);
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return;
    QPixmap picture;
    if (!picture.load(chooser.selectedFiles().first()))
        return;
    // Unlike a camera frame, a file is stretched to the square, not cropped: a 300 x 200 picture
    // loses its proportions.
    showPictures(picture.scaled(kLargeSide, kLargeSide, Qt::IgnoreAspectRatio, Qt::FastTransformation),
        picture.scaled(kSmallSide, kSmallSide, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    // Reset only after a successful load, so a cancelled or unreadable choice keeps an earlier
    // clear in force.
    m_cleared = false;
    m_form->pushButton_save->setEnabled(true);
}

void EditProfilePictureDialog::onClearPhoto()
{
    stopTakingPhoto();
    QPixmap picture;
    if (!picture.load(QString::fromLatin1(kDefaultPicture)))
        return;
    // The large label gets the default picture unscaled; only the small one is resized.
    showPictures(picture, picture.scaled(kSmallSide, kSmallSide, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    m_cleared = true;
    m_form->pushButton_save->setEnabled(true);
}

void EditProfilePictureDialog::onSave()
{
    stopTakingPhoto();
    // After a clear the labels show the default picture, which is not sent as a new one: the
    // receiver is told of the clearing instead.
    if (m_cleared) {
        m_cleared = false;
        emit pictureCleared();
    } else {
        // Passes the addresses of the dialog's own pixmaps; the next showPictures changes them and
        // they end with the dialog.
        emit pictureChanged(&m_shownLarge, &m_shownSmall);
    }
    accept();
}

// Cancel arrives here too, through close(), so a running camera is stopped and nothing is emitted
// as a picture.
void EditProfilePictureDialog::closeEvent(QCloseEvent* event)
{
    stopTakingPhoto();
    event->accept();
}

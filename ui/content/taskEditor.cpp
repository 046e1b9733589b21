// The task list's editor: step boxes that edit and save the steps, their picture drops and menus, the
// dragging that reorders them and the column's scrolling while a box is dragged.
#include "ui/content/taskEditor.h"

#include "base/globals.h"
#include "base/log.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "ui/content/taskList.h"
#include "ui/content/taskListAudioDialog.h"
#include "ui/content/taskSteps.h"
#include "ui/foundation/fileDialogs.h"
#include "ui/foundation/pictureBytes.h"
#include "ui/foundation/receivedPictures.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/roomModel.h"
#include "ui/models/storageLimit.h"

#include <QDragEnterEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Only marked for translation here; tr() looks it up when the label is filled. Its four lines are
// what fitPictureLabelFont() makes room for.
const char* const kDropHint = QT_TRANSLATE_NOOP("StepEditor", "Drop\nimage\nhere\n(optional)");
// Longer than the 70 ms slide of kAnimateMs, so the boxes have settled in their new places before
// another swap is tested against their geometry.
constexpr int kSwapBlockMs = 80;
constexpr int kScrollTickMs = 50;
constexpr int kAnimateMs = 70;

QFont pointFont(int points)
{
    QFont font(defaultFontFamily());
    font.setPointSize(points);
    return font;
}

void flatButton(QPushButton* button)
{
    button->setFlat(true);
    button->setProperty("buttonType", QStringLiteral("action"));
}

} // namespace

// ---- Image menu ----

ImageMenu::ImageMenu(StepEditor* owner)
    : QMenu(owner)
    , m_owner(owner)
{
    m_delete = addAction(tr("Delete"));
    m_delete->setObjectName(QStringLiteral("delete_action"));
}

// A step without a picture gets no menu, as there is nothing to delete. Dismissing the menu yields
// a null action and changes nothing.
void ImageMenu::showMenu(const QPoint& pos)
{
    if (!m_owner || m_owner->picture().isNull())
        return;
    QLabel* label = m_owner->pictureLabel();
    // A preset choice takes the place of exec(), which would otherwise block until the user picks
    // an entry.
    QAction* chosen = m_testChoiceSet ? m_testChoice : exec(label->mapToGlobal(pos));
    if (chosen && chosen->objectName().contains(QLatin1String("delete_action")))
        m_owner->deletePicture();
}

// ---- Step box ----

StepEditor::StepEditor(TaskEditor* owner, QWidget* parent)
    : QWidget(parent)
    , m_owner(owner)
{
    m_numberLabel = new QLabel(this);
    m_numberLabel->setFont(pointFont(16));
    m_numberLabel->setMinimumWidth(60);
    m_title = new QLineEdit(this);
    m_title->setFont(pointFont(14));
    m_title->setPlaceholderText(tr("Title"));
    m_title->setToolTip(tr("Title"));
    m_title->setAccessibleName(tr("Title"));
    m_description = new QTextBrowser(this);
    m_description->setReadOnly(false);
    m_description->setFont(pointFont(12));
    m_description->setPlaceholderText(tr("Description"));
    m_description->setAccessibleName(tr("Description"));
    m_description->setToolTip(tr("Hint: the description can contain URLs like ") + QStringLiteral("www.example.com"));
    m_record = new QPushButton(this);
    m_record->setToolTip(tr("Record"));
    m_record->setAccessibleName(tr("Record"));
    m_delete = new QPushButton(this);
    m_delete->setToolTip(tr("Delete"));
    m_delete->setAccessibleName(tr("Delete"));
    for (QPushButton* button : { m_record, m_delete }) {
        button->setFont(pointFont(12));
        flatButton(button);
    }
    m_pictureLabel = new QLabel(tr(kDropHint), this);
    m_pictureLabel->setAlignment(Qt::AlignCenter);
    m_pictureLabel->setMinimumSize(32, 32);
    // Makes the label emit customContextMenuRequested, which the image menu is connected to, in
    // place of handling the right click itself.
    m_pictureLabel->setContextMenuPolicy(Qt::CustomContextMenu);
    m_imageMenu = new ImageMenu(this);
    connect(m_pictureLabel, &QWidget::customContextMenuRequested, m_imageMenu, &ImageMenu::showMenu);
    fitPictureLabelFont();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 4, 4, 4);
    outer->setSpacing(6);
    auto* top = new QHBoxLayout();
    top->addWidget(m_numberLabel);
    top->addWidget(m_title, 100);
    top->addStretch();
    top->addWidget(m_record, 0, Qt::AlignRight);
    top->addWidget(m_delete, 0, Qt::AlignRight);
    outer->addLayout(top);
    auto* second = new QHBoxLayout();
    second->setContentsMargins(0, 0, 0, 0);
    second->setSpacing(6);
    second->addWidget(m_pictureLabel);
    second->addWidget(m_description, 1);
    outer->addLayout(second);
    setAcceptDrops(true);

    // Connected after the fields are set up. From here on each change counts as an edit unless
    // m_loading is set.
    connect(m_title, &QLineEdit::textChanged, this, &StepEditor::onTextChanged);
    connect(m_description, &QTextBrowser::textChanged, this, &StepEditor::onTextChanged);
    connect(m_record, &QPushButton::clicked, this, &StepEditor::onRecord);
    connect(m_delete, &QPushButton::clicked, this, &StepEditor::onDeleteTask);
    applyScaleFactor();
}

StepEditor::~StepEditor()
{
    if (m_deleteQuestion)
        m_deleteQuestion->deleteLater();
}

// Steps the hint's font down from 10 to 8 and then 7 points until its height stays under 171
// pixels. With a font height of 25 and a line spacing of 27 it needs 4 * 25 + 3 * 27 = 181, so the
// next smaller font is tried. If even the last is too tall, the label's maximum height grows
// beyond 170 to fit.
void StepEditor::fitPictureLabelFont()
{
    m_pictureLabel->setFont(pointFont(10));
    auto needed = [this] {
        const QFontMetrics metrics(m_pictureLabel->font());
        return 4 * metrics.height() + 3 * metrics.lineSpacing();
    };
    int s = needed();
    if (s >= 171) {
        m_pictureLabel->setFont(sharedFont8pt());
        s = needed();
    }
    if (s >= 171) {
        m_pictureLabel->setFont(sharedFont7pt());
        s = needed();
    }
    m_pictureLabel->setMaximumSize(200, qMax(170, s));
}

// Does not mark the step as changed; a caller that renumbers a step and wants that stored sets
// textChanged itself.
void StepEditor::setStepNumber(int number)
{
    m_number = number;
    m_numberLabel->setText(QString::number(number));
}

QString StepEditor::title() const
{
    return m_title->text();
}

// m_loading keeps onTextChanged() from taking the new text for the user's edit, which would make
// the next saveStep() send it back to the room.
void StepEditor::setTitle(const QString& title)
{
    m_loading = true;
    m_title->setText(title);
    m_loading = false;
}

QString StepEditor::description() const
{
    return m_description->toPlainText();
}

void StepEditor::setDescription(const QString& text)
{
    m_loading = true;
    m_description->setPlainText(text);
    m_loading = false;
}

// Changes only what is held and shown. Callers that mean an edit set pictureChanged afterwards, so
// a picture that comes in as data is not sent out again.
void StepEditor::setImage(const QPixmap& picture)
{
    m_picture = picture;
    if (picture.isNull()) {
        m_pictureLabel->setPixmap(QPixmap());
        m_pictureLabel->setText(tr(kDropHint));
        return;
    }
    // Only the label gets the reduced copy; m_picture keeps the full size, and that is what
    // saveStep() encodes.
    if (picture.width() > kShownPictureWidth || picture.height() > kShownPictureHeight)
        m_pictureLabel->setPixmap(
            picture.scaled(kShownPictureWidth, kShownPictureHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        m_pictureLabel->setPixmap(picture);
}

// Data that does not decode returns false and leaves the present picture in place.
bool StepEditor::applyImageData(const DBData& data)
{
    const QPixmap picture = decodedPicture(data.blob, data.size);
    if (picture.isNull())
        return false;
    setImage(picture);
    return true;
}

// Replaces the whole recording and marks it; nothing is sent until saveStep() runs.
void StepEditor::setAudio(const QList<QByteArray>& packets)
{
    m_audio = packets;
    audioChanged = true;
}

// Judges by the ending of the name alone, in either case, so "a.PNG" passes. Whether the bytes
// really are a picture shows when dropPictureFile() decodes them.
bool StepEditor::isImageFile(const QString& path)
{
    for (const char* suffix : { ".png", ".jpg", ".jpeg", ".tif", ".gif", ".bmp" })
        if (path.endsWith(QLatin1String(suffix), Qt::CaseInsensitive))
            return true;
    return false;
}

QString StepEditor::linkifyDescription(const QString& text)
{
    return linkifyTaskDescription(text);
}

// Sends the step if one of the three change flags is set. isNew alone is not enough, which is why
// onAddStep() also sets textChanged. Without a room it returns before the flags are cleared, so
// the edits stay pending for a later call.
void StepEditor::saveStep()
{
    if (!textChanged && !pictureChanged && !audioChanged)
        return;
    TaskList* list = m_owner ? m_owner->owner() : nullptr;
    RoomApi* room = list ? list->room() : nullptr;
    if (!room)
        return;
    QByteArray block;
    // The block stays empty when the picture needs no sending; a step whose text alone was edited
    // then goes out without picture data.
    if (pictureChanged && !m_picture.isNull()) {
        if (!dataId.isNotNull())
            dataId = Guid::generate();
        block = pictureBytes(m_picture, "PNG");
        if (block.isEmpty()) {
            VLOG << "Error loading image.";
            // A new step still goes out, without its picture.
            if (isNew)
                block = taskNoPictureBlock();
        }
    } else if (m_picture.isNull() && (pictureChanged || isNew)) {
        // A removed picture, or a new step that never had one, is stored as an explicit no-picture
        // block, so the data id always has content behind it.
        if (!dataId.isNotNull())
            dataId = Guid::generate();
        block = taskNoPictureBlock();
    }
    TaskStepRecord record;
    // The maximum keeps a negative number from wrapping in the unsigned field, where -1 would turn
    // into 4294967295.
    record.number = uint32_t(qMax(0, m_number));
    record.title = title();
    record.description = linkifyDescription(description());
    // The box takes over the linkified text only when it differs, as setPlainText() resets the
    // cursor and the undo history.
    if (record.description != description())
        setDescription(record.description);
    record.packets = m_audio;
    const QByteArray blob = writeTaskStepRecord(record);
    DBSubItem sub(stepId, list->itemId(), room->roomId(), SubItemTypeTaskStep, blob.constData(), int32_t(blob.size()),
        dataId, int32_t(block.size()));
    // The flags are cleared before the room is called, so a report that leads back into saveStep()
    // finds nothing left to send. wasNew keeps the answer needed to choose between modifying and
    // adding.
    const bool wasNew = isNew;
    textChanged = pictureChanged = audioChanged = isNew = false;
    if (!wasNew) {
        room->modifySubItem(&sub, true);
        if (!block.isEmpty()) {
            DBData data(dataId, DataTypeImage, block.constData(), int32_t(block.size()));
            room->modifySubItemData(stepId, data);
        }
        return;
    }
    // Adding hands over the step and its picture block in one call. This DBData is made with new
    // and given up through release(), not delete.
    auto* data = new DBData(dataId, DataTypeImage, block.constData(), int32_t(block.size()));
    room->addSubItemAndData(&sub, data);
    data->release();
}

// Returns true only once the picture has been decoded, shown and passed to saveStep(). Each
// earlier exit leaves the step's picture and flags untouched.
bool StepEditor::dropPictureFile(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || info.isDir() || !info.exists() || info.size() <= 0)
        return false;
    TaskList* list = m_owner ? m_owner->owner() : nullptr;
    RoomApi* room = list ? list->room() : nullptr;
    // The limit is checked against the file's size on disk, before anything is read into memory.
    if (!room || !checkStorageLimit(*room, window(), info.size()))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    QPixmap picture;
    // Bytes that are no picture leave the step as it was.
    if (bytes.isEmpty() || !picture.loadFromData(bytes))
        return false;
    // Here the picture itself is reduced, not just its display, so this bounds what gets stored.
    // The larger side is brought down to the limit and the proportions are kept.
    if (picture.width() > kStoredPictureSide || picture.height() > kStoredPictureSide)
        picture = picture.scaled(kStoredPictureSide, kStoredPictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    setImage(picture);
    pictureChanged = true;
    saveStep();
    return true;
}

// The null picture together with pictureChanged makes saveStep() send the no-picture block, which
// replaces the stored image.
void StepEditor::deletePicture()
{
    setImage(QPixmap());
    pictureChanged = true;
    saveStep();
}

void StepEditor::onRecord()
{
    if (m_owner && m_owner->owner())
        m_owner->owner()->onTaskAudioDlg(this);
}

// A question still open from an earlier click is dropped first, so at most one belongs to the
// step.
void StepEditor::onDeleteTask()
{
    if (m_deleteQuestion)
        m_deleteQuestion->deleteLater();
    // The slot is passed by name through SLOT(), so renaming onDeleteYes() still compiles but
    // breaks the button at run time.
    m_deleteQuestion = new VDialog(this, SLOT(onDeleteYes()), tr("Delete content"),
        tr("Are you sure you want to delete this step?"), this, false, true);
    m_deleteQuestion->okButton()->setText(tr("Delete"));
    m_deleteQuestion->show();
}

// The editor removes this box with deleteLater(), so the object outlives the slot that is running.
void StepEditor::onDeleteYes()
{
    if (m_owner)
        m_owner->deleteStep(this);
}

void StepEditor::onTextChanged()
{
    if (!m_loading)
        textChanged = true;
}

void StepEditor::applyScaleFactor()
{
    const double factor = uiScaleFactor(screen());
    setScaledIconAndSize(
        m_record, QSize(24, 24), QSize(23, 23), QStringLiteral(":sharedWidgets/sound_on_6.png"), factor);
    setScaledIconAndSize(m_delete, QSize(24, 24), QSize(23, 23), QStringLiteral(":sharedWidgets/delete.png"), factor);
}

void StepEditor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_dragging ? QColor(0x96, 0xB4, 0xBE) : QColor(0xEB, 0xEB, 0xD8));
    // A pen two pixels wide straddles its line; drawing one pixel in from the edge keeps the whole
    // frame inside the widget.
    painter.setPen(QPen(Qt::black, 2));
    painter.drawRect(rect().adjusted(1, 1, -1, -1));
}

// Any button but the right one starts a drag. The box is raised so that it passes over its
// neighbours.
void StepEditor::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton)
        return;
    m_dragging = true;
    m_dragStartX = x();
    m_pressPoint = event->pos();
    raise();
    update();
}

void StepEditor::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    // The position is relative to the box, which itself moves. Pressed at y 20 with the pointer
    // now at y 50, the box moves down 30 and the pointer is at 20 again, so the differences do not
    // add up. Sideways the box stays fixed 10 pixels right of where it started.
    const QPoint delta = event->pos() - m_pressPoint;
    move(m_dragStartX + 10, y() + delta.y());
    if (m_owner)
        m_owner->swapOnDrag(this);
}

void StepEditor::mouseReleaseEvent(QMouseEvent*)
{
    if (!m_dragging)
        return;
    // Has to be cleared before layoutSteps(), which passes over a box being dragged; only then
    // does this one slide into its slot. Nothing is saved here: the new numbers wait under
    // textChanged for the next saveStep().
    m_dragging = false;
    update();
    if (m_owner) {
        m_owner->stopAutoScroll();
        m_owner->layoutSteps(false);
    }
}

// Takes exactly one local file with a picture's ending. The count is tested before first(), which
// must not be called on an empty list.
bool StepEditor::acceptsUrls(const QMimeData* mime) const
{
    if (!mime || !mime->hasUrls())
        return false;
    const QList<QUrl> urls = mime->urls();
    return urls.size() == 1 && urls.first().isLocalFile() && isImageFile(urls.first().toLocalFile());
}

void StepEditor::dragEnterEvent(QDragEnterEvent* event)
{
    if (acceptsUrls(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void StepEditor::dragMoveEvent(QDragMoveEvent* event)
{
    if (acceptsUrls(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void StepEditor::dragLeaveEvent(QDragLeaveEvent* event)
{
    event->ignore();
}

void StepEditor::dropEvent(QDropEvent* event)
{
    if (!acceptsUrls(event->mimeData())) {
        event->ignore();
        return;
    }
    dropPictureFile(event->mimeData()->urls().first().toLocalFile());
    event->acceptProposedAction();
}

// ---- Editor ----

TaskEditor::TaskEditor(TaskList* owner)
    : QWidget(owner)
    , m_owner(owner)
{
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Made without a parent because setWidget() takes ownership of it.
    m_container = new QWidget();
    m_scroll->setWidget(m_container);
    // The scroll area leaves the column's size alone; updateGeometryNow() sets it from the number
    // of steps.
    m_scroll->setWidgetResizable(false);
    // The column shows on the editor's white, not the scroll area's window colour.
    for (QWidget* w : { m_scroll->viewport(), m_container }) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, Qt::white);
        w->setPalette(palette);
        w->setAutoFillBackground(true);
    }
    // Both buttons are children of the editor, not of the column, so they stay put while the steps
    // scroll beneath them.
    m_back = new QPushButton(this);
    m_back->setIcon(crispIcon(QStringLiteral(":sharedWidgets/images/back_gray.png")));
    m_back->setToolTip(tr("Back"));
    m_back->setAccessibleName(tr("Back"));
    m_back->setIconSize(QSize(66, 53));
    flatButton(m_back);
    m_addStep = new QPushButton(this);
    m_addStep->setIcon(crispIcon(QStringLiteral(":sharedWidgets/images/room/whiteboard_v2.png")));
    m_addStep->setToolTip(tr("Add step"));
    m_addStep->setAccessibleName(tr("Add step"));
    m_addStep->setIconSize(QSize(60, 48));
    flatButton(m_addStep);
    m_scrollTimer = new QTimer(this);
    connect(m_scrollTimer, &QTimer::timeout, this, &TaskEditor::onScrollTimer);
    connect(m_back, &QPushButton::clicked, this, &TaskEditor::onBackButton);
    connect(m_addStep, &QPushButton::clicked, this, &TaskEditor::onAddStep);
}

TaskEditor::~TaskEditor() = default;

StepEditor* TaskEditor::stepById(const Guid& id) const
{
    for (StepEditor* step : m_steps)
        if (step->stepId == id)
            return step;
    return nullptr;
}

StepEditor* TaskEditor::stepByDataId(const Guid& id) const
{
    for (StepEditor* step : m_steps)
        if (step->dataId == id)
            return step;
    return nullptr;
}

StepEditor* TaskEditor::newStep()
{
    return new StepEditor(this, m_container);
}

// Expects the list to be in number order already. The step goes before the first one with an equal
// or higher number: into 1, 2, 4 a step 3 goes at index 2, and a second 2 at index 1, ahead of the
// old one.
void TaskEditor::insertStepSorted(StepEditor* step)
{
    for (int i = 0; i < m_steps.size(); ++i) {
        if (m_steps.at(i)->stepNumber() >= step->stepNumber()) {
            m_steps.insert(i, step);
            return;
        }
    }
    m_steps.append(step);
}

// Only takes the box off the list; unlike releaseStep() it leaves it alive and shown, so the
// caller has to place or delete it.
void TaskEditor::takeStep(StepEditor* step)
{
    m_steps.removeAll(step);
}

// Hidden at once because deleteLater() frees the box only when control is back in the event loop.
void TaskEditor::releaseStep(StepEditor* step)
{
    m_steps.removeAll(step);
    step->hide();
    step->deleteLater();
}

// Deletes the step in the room as well as here, then closes the gap in the numbers. A box that is
// not on the list is ignored, so a repeated call does no harm.
void TaskEditor::deleteStep(StepEditor* step)
{
    const int at = m_steps.indexOf(step);
    if (at < 0)
        return;
    RoomApi* room = m_owner ? m_owner->room() : nullptr;
    const Guid id = step->stepId;
    if (room)
        room->deleteSubItem(id);
    // Saving may re-sort the list (the room reports each save back): walk a copy.
    const QList<StepEditor*> after = m_steps.mid(at + 1);
    releaseStep(step);
    // Each later step moves up by one and is saved: after deleting step 2 of 4, the old 3 and 4
    // become 2 and 3.
    for (StepEditor* later : after) {
        later->setStepNumber(later->stepNumber() - 1);
        later->textChanged = true;
        later->saveStep();
    }
    updateGeometryNow();
}

// Takes away the box alone: the room is not told and the remaining steps keep their numbers, in
// contrast to deleteStep(). False means no box has this id.
bool TaskEditor::removeStep(const Guid& id)
{
    StepEditor* step = stepById(id);
    if (!step)
        return false;
    releaseStep(step);
    updateGeometryNow();
    return true;
}

// Saves over a copy because the list may change during the calls, then releases whatever the list
// holds by then.
void TaskEditor::saveAndReleaseSteps()
{
    const QList<StepEditor*> steps = m_steps;
    for (StepEditor* step : steps)
        step->saveStep();
    for (StepEditor* step : m_steps) {
        step->hide();
        step->deleteLater();
    }
    m_steps.clear();
}

// To be called after each change in the number of steps or the editor's size. The column is
// resized before layoutSteps(), which takes the boxes' width from it.
void TaskEditor::updateGeometryNow()
{
    const int n = m_steps.size();
    m_scroll->setGeometry(rect());
    m_container->move(0, 0);
    // Room for one box is kept even when the list is empty; otherwise every step counts its height
    // plus the spacing, with the extra strip below the last.
    m_container->resize(width() - 25, qMax(m_stepHeight, n * (m_stepHeight + kSpacing)) + kBottomExtra);
    m_back->setGeometry(10, height() - 53, 48, 48);
    // The scroll area fills the whole editor, so the buttons have to be raised to stay above it
    // and clickable.
    m_back->raise();
    m_addStep->setGeometry(68, height() - 53, 60, 48);
    m_addStep->raise();
    layoutSteps(false);
    update();
}

void TaskEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateGeometryNow();
}

void TaskEditor::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}

// Places the boxes by their order in the list, not by their numbers. A dragged box is left under
// the pointer, yet its slot is still counted, which keeps a gap open where it will land.
void TaskEditor::layoutSteps(bool rescale)
{
    int y = 0;
    for (StepEditor* step : m_steps) {
        if (!step->isDragging()) {
            if (rescale)
                step->applyScaleFactor();
            animateStepTo(step, QRect(0, y, m_container->width() - 10, m_stepHeight));
        }
        y += m_stepHeight + kSpacing;
    }
    m_addStep->raise();
}

// While the editor is not visible the box jumps to its place, as nobody would see it slide.
void TaskEditor::animateStepTo(StepEditor* step, const QRect& rect)
{
    if (!isVisible()) {
        step->setGeometry(rect);
        return;
    }
    // No start value is set, so the slide begins from wherever the box is now. Being a child of
    // the step, the animation goes when the step does.
    auto* animation = new QPropertyAnimation(step, "geometry", step);
    animation->setDuration(kAnimateMs);
    animation->setEndValue(rect);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Called on each mouse move of a drag. A swap happens when the top left corner of the dragged box
// lies inside another box, so going down the box must travel past the top of the next one.
void TaskEditor::swapOnDrag(StepEditor* dragged)
{
    StepEditor* target = nullptr;
    for (StepEditor* step : m_steps)
        if (step != dragged && step->geometry().contains(dragged->pos()))
            target = step;
    // The block makes the moves that follow wait until the slide is over; without it the box could
    // swap back and forth against geometry still in motion.
    if (target && !m_movesBlocked) {
        m_movesBlocked = true;
        const int a = m_steps.indexOf(dragged);
        const int b = m_steps.indexOf(target);
        m_steps.swapItemsAt(a, b);
        // Numbers are exchanged along with the places, so the list stays in number order: 2
        // dragged over 3 becomes 3, and the other becomes 2. Both are marked, since both records
        // have changed.
        const int number = dragged->stepNumber();
        dragged->setStepNumber(target->stepNumber());
        target->setStepNumber(number);
        dragged->textChanged = true;
        target->textChanged = true;
        layoutSteps(false);
        QTimer::singleShot(kSwapBlockMs, this, &TaskEditor::allowMoreMoves);
    }
    // A box that has become first or last has no further place to go in that direction, so
    // scrolling stops. mapTo() gives its height within the visible area, however far the column is
    // scrolled.
    if (dragged->stepNumber() > 1 && dragged->stepNumber() < m_steps.size())
        autoScroll(dragged->mapTo(m_scroll, QPoint(0, 0)).y());
    else
        stopAutoScroll();
}

// Chooses direction and speed from the top edge of the dragged box. In an editor 600 high, b is
// 599: from 50 to 450 nothing scrolls, from 451 to 550 it goes down by 5 a tick, and from 551 by
// 20. Up to 49 it goes up by 5, and above the top edge by 20.
void TaskEditor::autoScroll(int y)
{
    const int b = height() - 1;
    bool up = false;
    int step = 5;
    if (y > 49) {
        if (y < b - 148) {
            stopAutoScroll();
            return;
        }
        step = y < b - 48 ? 5 : 20;
    } else {
        up = true;
        step = y < 0 ? 20 : 5;
    }
    // Set even while the timer runs, so the speed can change without restarting it and upsetting
    // the 50 ms rhythm.
    m_scrollStep = step;
    if (!m_autoScrolling) {
        m_autoScrolling = true;
        m_scrollingUp = up;
        m_scrollTimer->start(kScrollTickMs);
    }
}

void TaskEditor::stopAutoScroll()
{
    if (m_autoScrolling) {
        m_autoScrolling = false;
        m_scrollTimer->stop();
    }
}

// The boxes scroll with the column; moving the dragged one by the same amount keeps it under a
// pointer that is not moving.
void TaskEditor::moveDragged(int dy)
{
    for (StepEditor* step : m_steps)
        if (step->isDragging())
            step->move(step->x(), step->y() + dy);
}

// Scrolls one step per tick until the bar reaches its end. setValue() keeps the bar within its
// range, so the comparisons with 0 and the maximum do catch the end.
void TaskEditor::onScrollTimer()
{
    if (!m_autoScrolling) {
        m_scrollTimer->stop();
        return;
    }
    QScrollBar* bar = m_scroll->verticalScrollBar();
    if (m_scrollingUp) {
        bar->setValue(bar->value() - m_scrollStep);
        moveDragged(-m_scrollStep);
        if (bar->value() <= 0)
            stopAutoScroll();
    } else {
        bar->setValue(bar->value() + m_scrollStep);
        moveDragged(m_scrollStep);
        if (bar->value() >= bar->maximum())
            stopAutoScroll();
    }
}

void TaskEditor::allowMoreMoves()
{
    m_movesBlocked = false;
}

// The id, the number and both flags have to be set before saveStep(), which sends them to the room
// as a new item.
void TaskEditor::onAddStep()
{
    StepEditor* step = newStep();
    step->isNew = true;
    step->textChanged = true;
    step->setStepNumber(m_steps.size() + 1);
    step->stepId = Guid::generate();
    // On the list before it is saved, so that stepById() finds it if the room reports the new step
    // back.
    m_steps.append(step);
    // A child added to a parent already on screen stays hidden until it is shown explicitly.
    step->show();
    step->saveStep();
    // The column must grow before the scrolling, or the bar's maximum would still be the old one
    // and the new step would stay out of view.
    updateGeometryNow();
    m_scroll->verticalScrollBar()->setValue(m_scroll->verticalScrollBar()->maximum());
}

// Saves pending edits, including the numbers changed by dragging, before the list is asked to
// change mode. Steps without changes return from saveStep() at once.
void TaskEditor::onBackButton()
{
    const QList<StepEditor*> steps = m_steps;
    for (StepEditor* step : steps)
        step->saveStep();
    if (m_owner)
        m_owner->onEditMode();
}

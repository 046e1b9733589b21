// The task list's view mode: title bar, the shown step, the cover-flow strip, the floating buttons,
// the step model the room's callbacks drive, the step synchronisation and the HTML export.
#include "ui/content/taskList.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "base/vutil.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "store/permissionIds.h"
#include "ui/content/taskEditor.h"
#include "ui/content/taskListAudioDialog.h"
#include "ui/foundation/fileDialogs.h"
#include "ui/foundation/serverLinks.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/roomModel.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Both texts are only marked for translation here and are looked up with tr() where they are
// shown. The context "TaskList" must match the class whose tr() does the lookup, or the
// translation is not found.
const char* const kEmptyText
    = QT_TRANSLATE_NOOP("TaskList", "This task is empty.  Select the edit button below to begin.");
const char* const kNoPermission
    = QT_TRANSLATE_NOOP("TaskList", "Sorry, you do not have permission to do this right now.");

// Halves go away from zero, so a strip height of 150 at factor 1.25 gives 187.5 and becomes 188
// pixels.
int rounded(double x)
{
    return int(std::lround(x));
}

// A negative weight means "leave the font's own weight alone", which is what callers get when they
// pass just a size.
QFont pointFont(int points, int weight = -1)
{
    QFont font(defaultFontFamily());
    font.setPointSize(points);
    if (weight >= 0)
        font.setWeight(weight);
    return font;
}

// The ampersand has to be replaced first. With "a<b" the result is "a&lt;b"; were the ampersand
// replaced last, the one just written would be escaped again and the page would show "&lt;"
// literally.
QString escapedText(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    out.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    out.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    out.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return out;
}

struct ToolLook {
    const char* image;
};

} // namespace

// ---- Task view ----

TaskView::TaskView(TaskList* owner)
    : QWidget(owner)
    , m_owner(owner)
{
    m_number = new QLabel(this);
    m_number->setFont(pointFont(16));
    m_title = new QLabel(this);
    m_title->setFont(pointFont(14));
    m_title->setWordWrap(true);
    // Titles are typed by users, so the label must not detect markup in them: a title such as
    // "<b>x</b>" is shown as typed.
    m_title->setTextFormat(Qt::PlainText);
    m_pictureLabel = new QLabel(this);
    // This is the size of the label while there is no picture; placePicture returns to the same 20
    // by 20 when a picture is taken away.
    m_pictureLabel->setFixedSize(20, 20);
    m_description = new QTextBrowser(this);
    m_description->setReadOnly(true);
    m_description->setFrameShape(QFrame::NoFrame);
    m_description->setFont(pointFont(12));
    // Links go through the one gate for outside addresses, never straight to the desktop.
    m_description->setOpenLinks(false);
    m_description->setOpenExternalLinks(false);
    // With link opening switched off the browser still reports the click, and
    // TaskList::onDescriptionLink decides what is opened.
    connect(m_description, &QTextBrowser::anchorClicked, owner, &TaskList::onDescriptionLink);

    auto* row = new QHBoxLayout();
    row->setSpacing(80);
    row->addWidget(m_number);
    row->addWidget(m_title, 1);
    auto* column = new QVBoxLayout();
    column->addWidget(m_pictureLabel, 0, Qt::AlignHCenter);
    column->addWidget(m_description);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(row);
    // The number and title row has no stretch, so spare height goes to the picture and
    // description.
    outer->addLayout(column, 10);

    m_timer = new QTimer(this);
    connect(m_timer, &QTimer::timeout, this, &TaskView::onPlayTimer);
}

// Brings playback back to the start as well as stopping it, so the next start begins with the
// first packet. It is also called when nothing is playing, as setStep and clearStep do, and then
// just resets the button's text.
void TaskView::stopPlaying()
{
    m_timer->stop();
    m_playing = false;
    m_player.rewind();
    m_clock.restart();
    if (QPushButton* play = m_owner->playButton()) {
        play->setText(TaskList::tr("Play Audio"));
        play->setToolTip(TaskList::tr("Play Audio"));
    }
}

// Playback of the previous step ends before its packets are replaced. The view takes over the
// step's texts, picture and audio and keeps its id, not the pointer, so a StepEditor can go away
// while its content is still on screen. A null step empties the view.
void TaskView::setStep(const StepEditor* step)
{
    stopPlaying();
    if (!step) {
        clearStep();
    } else {
        m_title->setText(step->title());
        const QString description = step->description();
        if (description.isEmpty())
            m_description->clear();
        else
            m_description->setHtml(safeTaskDescriptionHtml(description));
        m_picture = step->picture();
        // A step without a number yet has 0 and gets an empty label instead of "0".
        m_number->setText(step->stepNumber() > 0 ? QString::number(step->stepNumber()) : QString());
        m_stepId = step->stepId;
        m_player.setPackets(step->audio());
        placePicture();
    }
    // This has to follow setPackets, because the button is shown or hidden by the audio of the new
    // step, not of the one before.
    m_owner->playButton()->setVisible(!m_player.packets().isEmpty());
    updateGeometry();
    update();
    // Automatic play comes last, when the new packets are set and the button has been shown. Any
    // repeated setStep for the same step therefore starts its audio from the beginning again.
    if (step && !m_player.packets().isEmpty() && m_owner->autoPlayAudio())
        startPlaying();
}

// The id becomes null, so later updates for the step that was shown no longer match shownStepId
// and leave the view alone.
void TaskView::clearStep()
{
    m_title->clear();
    m_description->clear();
    m_picture = QPixmap();
    m_number->clear();
    m_stepId = Guid();
    stopPlaying();
    m_player.setPackets({});
    placePicture();
}

// Replaces just the picture, so image data that arrives after the step does not interrupt its
// audio as a full setStep would.
void TaskView::setImage(const QPixmap& picture)
{
    m_picture = picture;
    placePicture();
}

// Fits the picture into the height left over for it. With a view 400 high, 399 - 100 - 39 leaves
// 260: a picture 200 high is shown at its own size, one 520 high is shrunk to at most 260. The
// unscaled picture stays in m_picture, so repeated resizing starts from the original each time and
// loses no quality.
void TaskView::placePicture()
{
    if (m_picture.isNull()) {
        m_pictureLabel->setPixmap(QPixmap());
        m_pictureLabel->setFixedSize(20, 20);
        return;
    }
    const int h = height();
    const int available = (h - 1) - int(h * 0.25) - 39;
    if (m_picture.height() < available) {
        m_pictureLabel->setPixmap(m_picture);
        m_pictureLabel->setFixedSize(m_picture.size());
        return;
    }
    // The lower bound of 1 matters for a very low view, where the available height becomes zero or
    // negative and scaling would give an empty pixmap. As the picture is at least as high as the
    // space here, this step never enlarges it.
    const QPixmap scaled
        = m_picture.scaled(qMax(1, width()), qMax(1, available), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_pictureLabel->setPixmap(scaled);
    m_pictureLabel->setFixedSize(scaled.size());
}

// The space for the picture depends on the view's height, so its size is worked out again on every
// resize.
void TaskView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePicture();
}

// The clock starts together with the rewound player, since onPlayTimer picks packets by the time
// elapsed since this moment.
void TaskView::startPlaying()
{
    m_playing = true;
    m_timer->start(kTaskPlayTickMs);
    m_player.rewind();
    m_clock.restart();
    m_owner->playButton()->setText(TaskList::tr("Stop Audio"));
    m_owner->playButton()->setToolTip(TaskList::tr("Stop Audio"));
}

void TaskView::togglePlayAudio()
{
    if (m_playing)
        stopPlaying();
    else
        startPlaying();
}

// Each tick asks the player for the packets due by now, measured by the clock and not by counting
// ticks, so a late tick catches up. A test can set m_testElapsed to zero or more to replace the
// clock.
void TaskView::onPlayTimer()
{
    if (!m_playing)
        return;
    bool finished = false;
    const int64_t elapsed = m_testElapsed >= 0 ? m_testElapsed : m_clock.elapsed();
    // The due packets are sent before the end is handled, because stopPlaying rewinds the player.
    m_owner->emitAudio(m_player.due(elapsed, &finished));
    if (finished)
        stopPlaying();
}

// ---- Cover flow ----

TaskCoverFlow::TaskCoverFlow(TaskList* owner)
    : CoverFlow(nullptr, kItemWidth, kItemHeightParam, owner)
    , m_owner(owner)
{
}

void TaskCoverFlow::loadItems()
{
    CoverFlow::loadItems();
}

// Builds the strip from the editor's steps, in their order. A step with no picture gets the stock
// image, and one with no title gets a caption made from its number, such as "Step 3". The step's
// id goes with the item, which is how a click finds the step again.
void TaskCoverFlow::addItems()
{
    const TaskEditor* editor = m_owner ? m_owner->editor() : nullptr;
    if (!editor)
        return;
    for (const StepEditor* step : editor->steps()) {
        const QPixmap picture
            = step->picture().isNull() ? QPixmap(QStringLiteral(":sharedWidgets/surveyCenter.png")) : step->picture();
        const QString caption
            = step->title().isEmpty() ? TaskList::tr("Step %1").arg(step->stepNumber()) : step->title();
        appendItem(step->stepId, picture, caption);
    }
}

// ---- Task list ----

TaskList::TaskList(RoomApi* room, QWidget* parent)
    : RoomContentView(parent)
    , m_room(room)
{
    auto* bar = new QWidget(this);
    bar->setStyleSheet(QStringLiteral("color: white; background-color: #0D5265;"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(5, 0, 0, 0);
    m_icon = new QLabel(bar);
    m_icon->setPixmap(QPixmap(QStringLiteral(":sharedWidgets/taskList.png")));
    m_title = new QLabel(tr("Task List"), bar);
    m_title->setFont(sharedFont10pt());
    m_title->setStyleSheet(QStringLiteral("color:white "));
    m_title->setTextFormat(Qt::PlainText);
    // The tool buttons show icons alone, so each one gets an accessible name as well as a tooltip,
    // and strong focus so that it can be reached with the keyboard.
    auto tool = [bar](const QString& tip, const QString& name, const char* image) {
        auto* button = new QToolButton(bar);
        button->setIcon(QIcon(QLatin1String(image)));
        button->setToolTip(tip);
        button->setAccessibleName(name);
        button->setFixedSize(30, 30);
        button->setIconSize(QSize(16, 16));
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::StrongFocus);
        return button;
    };
    m_clear = tool(tr("Clear entire task list"), tr("Clear entire task list"), ":sharedWidgets/trash.png");
    m_print = tool(tr("Open for printing"), tr("Open for printing"), ":sharedWidgets/fileprint.png");
    m_save = tool(tr("Save as..."), tr("Save as"), ":sharedWidgets/save.png");
    m_prevPage = tool(tr("Previous page"), tr("Previous page"), ":sharedWidgets/leftArrowWhite.png");
    m_pageLabel = new QLabel(bar);
    m_pageLabel->setFont(sharedFont10pt());
    m_pageLabel->setProperty("textType", QStringLiteral("heading2"));
    m_nextPage = tool(tr("Next page"), tr("Next page"), ":sharedWidgets/rightArrowWhite.png");
    m_close = tool(tr("Close"), tr("Close"), ":sharedWidgets/closebtnlite.png");
    barLayout->addWidget(m_icon);
    barLayout->addWidget(m_title);
    barLayout->addStretch();
    for (QWidget* w :
        std::initializer_list<QWidget*> { m_clear, m_print, m_save, m_prevPage, m_pageLabel, m_nextPage, m_close })
        barLayout->addWidget(w);

    m_message = new QLabel(tr("Loading"), this);
    m_message->setFont(pointFont(12, 63));
    m_message->setTextFormat(Qt::PlainText);
    m_view = new TaskView(this);
    m_view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_view->hide();
    m_coverFlow = new TaskCoverFlow(this);
    m_coverFlow->setFixedHeight(150);
    m_coverFlow->hide();

    // These buttons are children of the list but are not put in its layout: they float over the
    // content, and placeFloatingButtons has to position and raise them.
    auto floating = [this](const QString& tip, const char* image) {
        auto* button = new QPushButton(this);
        if (image)
            button->setIcon(QIcon(QLatin1String(image)));
        button->setToolTip(tip);
        button->setAccessibleName(tip);
        button->setFlat(true);
        button->setProperty("buttonType", QStringLiteral("action"));
        button->setIconSize(QSize(48, 48));
        return button;
    };
    m_prevTask = floating(tr("Previous task"), ":sharedWidgets/images/back_gray.png");
    m_prevTask->setFixedSize(50, 50);
    m_prevTask->hide();
    m_syncBox = new QCheckBox(tr("Sync users"), this);
    m_syncBox->setAccessibleName(tr("Sync users"));
    m_syncBox->setToolTip(tr("Keep users on same step"));
    m_syncBox->setFont(sharedFont8pt());
    m_syncBox->setFixedHeight(QFontMetrics(sharedFont8pt()).height());
    m_syncBox->hide();
    m_nextTask = floating(tr("Next task"), ":sharedWidgets/images/forward_gray.png");
    m_nextTask->setFixedSize(50, 50);
    m_nextTask->hide();
    m_play = floating(tr("Play Audio"), ":sharedWidgets/sound_on_6.png");
    m_play->setText(tr("Play Audio"));
    m_play->setFixedHeight(50);
    m_play->hide();
    m_edit = floating(tr("Edit"), ":sharedWidgets/images/edit_gray.png");
    m_edit->setFixedSize(50, 50);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_message, 1, Qt::AlignHCenter);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_coverFlow, 0, Qt::AlignHCenter);

    // The editor also stays outside the layout and is laid over the whole widget when shown. Even
    // while hidden it holds the step model: the view, the strip and the export all read its steps,
    // so it must exist as long as the list does.
    m_editor = new TaskEditor(this);
    m_editor->hide();

    connect(m_play, &QPushButton::clicked, this, &TaskList::onAudioButton);
    connect(m_nextTask, &QPushButton::clicked, this, &TaskList::onForward);
    connect(m_prevTask, &QPushButton::clicked, this, &TaskList::onBack);
    connect(m_syncBox, &QCheckBox::stateChanged, this, &TaskList::onCheckBoxSyncSteps);
    connect(m_edit, &QPushButton::clicked, this, &TaskList::onEditMode);
    connect(m_close, &QToolButton::clicked, this, &TaskList::onCloseTask);
    connect(m_coverFlow, &CoverFlow::selectedItem, this, &TaskList::onSelectedItem);
    connect(m_save, &QToolButton::clicked, this, &TaskList::onSave);
    connect(m_clear, &QToolButton::clicked, this, &TaskList::onClearTaskList);
    connect(m_print, &QToolButton::clicked, this, &TaskList::onPrint);
    connect(m_prevPage, &QToolButton::clicked, this, &TaskList::onPrevSlide);
    connect(m_nextPage, &QToolButton::clicked, this, &TaskList::onNextSlide);

    // Sizes set above are the unscaled ones. Scaling comes at the end because it touches nearly
    // every widget created here, the editor included.
    const double factor = uiScaleFactor(screen());
    if (factor > 1.0)
        applyScaleFactor(factor);
}

// The audio dialog is deleted at once, while this object is still a complete TaskList. The other
// two are left to the event loop.
TaskList::~TaskList()
{
    if (m_audioDialog)
        delete m_audioDialog.data();
    if (m_saveDialog)
        m_saveDialog->deleteLater();
    if (m_clearQuestion)
        m_clearQuestion->deleteLater();
}

// Without a room, or with a room that is not a RoomModel, the cast gives null and the answer is
// false.
bool TaskList::autoPlayAudio() const
{
    // The room's copy of the user's preferences; a bare room session has none.
    const auto* model = dynamic_cast<const RoomModel*>(m_room);
    return model && model->userPrefs().taskAutoPlayAudio;
}

// With no room nothing is permitted, so the callers need no null check of their own.
bool TaskList::may(int permission) const
{
    return m_room && m_room->hasPermission(RoomPermission(permission));
}

void TaskList::refuse()
{
    new VDialog(nullptr, nullptr, gProductName, tr(kNoPermission), this, true);
}

void TaskList::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}

// ---- Opening and the step model ----

void TaskList::open(const Guid& itemId, const QString& name)
{
    reset();
    m_itemId = itemId;
    m_title->setText(name);
    applyPermissions();
}

// Returns to the state with no open list.
void TaskList::reset()
{
    m_editor->hide();
    // Pending edits are saved while m_itemId still names the list they belong to, so this must
    // stay ahead of clearing the id.
    m_editor->saveAndReleaseSteps();
    m_itemId = Guid();
    m_coverFlow->hide();
    m_coverFlow->clearItems();
    m_nextTask->hide();
    m_prevTask->hide();
    m_syncBox->hide();
    m_play->hide();
    m_view->hide();
    m_view->clearStep();
    m_title->setText(tr("Task List"));
    m_message->setText(tr("Loading"));
    m_message->show();
    closeAudioDialog();
}

// Turns a step sub-item from the room into a StepEditor, for new and changed steps alike: a step
// with a known id is updated in place, any other gets a new box.
void TaskList::readStep(const DBSubItem& subItem)
{
    const TaskStepRecord record = readTaskStepRecord(subItem.blob, subItem.size);
    // The picture may not be at hand yet and the block is then null. The step is still read, and
    // applyStepData adds the picture when its data arrives. A block that was returned is released
    // below once it has been used.
    DBData* block = m_room ? m_room->getData(subItem.dataID, DataTypeImage, true) : nullptr;
    StepEditor* step = m_editor->stepById(subItem.subitemID);
    const bool known = step != nullptr;
    if (!step)
        step = m_editor->newStep();
    step->setTitle(record.title);
    step->setDescription(record.description);
    step->setStepNumber(int(record.number));
    step->stepId = subItem.subitemID;
    step->dataId = subItem.dataID;
    step->loadAudio(record.packets);
    // The flags are cleared after the setters, so that filling the box from the room does not
    // count as a user's edit and get sent back.
    step->textChanged = step->audioChanged = step->isNew = false;
    // A known step is taken out and inserted again because its number may have changed, and the
    // list is kept in number order. Inserting without taking it out would list it twice.
    if (known)
        m_editor->takeStep(step);
    m_editor->insertStepSorted(step);
    if (!known)
        step->show();
    if (block) {
        if (step->applyImageData(*block) && m_view->shownStepId() == step->stepId)
            m_view->setImage(step->picture());
        block->release();
    }
    if (m_view->shownStepId() == step->stepId && m_view->isVisible())
        m_view->setStep(step);
    m_editor->layoutSteps(false);
    if (m_editor->isVisible())
        m_editor->updateGeometryNow();
}

// Sub-items of other lists, thumbnails, and anything that arrives while no list is open are
// ignored. An added step goes into the model without rebuilding the strip; that happens when
// showViewMode next runs.
void TaskList::onStepAdded(const DBSubItem& subItem)
{
    if (!m_itemId.isNotNull() || subItem.itemID != m_itemId || subItem.type == SubItemTypeThumbnail)
        return;
    readStep(subItem);
}

void TaskList::onStepModified(const DBSubItem& subItem)
{
    if (!m_itemId.isNotNull() || subItem.itemID != m_itemId || subItem.type == SubItemTypeThumbnail)
        return;
    readStep(subItem);
    // In edit mode the boxes are already up to date and the view is hidden and empty, so there is
    // nothing more to refresh.
    if (m_editor->isVisible())
        return;
    // With a single step the screen may still show the message for an empty list, so the whole
    // view mode is set up again instead of refreshing the strip.
    if (m_editor->steps().size() == 1) {
        showViewMode();
        return;
    }
    m_coverFlow->loadItems();
    showStep(m_currentStepId);
}

// An id that is not in the model is ignored. Whether the step is on screen is noted before its
// removal and acted on after the strip has been rebuilt.
void TaskList::onStepDeleted(const Guid& subItemId)
{
    StepEditor* step = m_editor->stepById(subItemId);
    if (!step)
        return;
    const bool shown = m_view->shownStepId() == subItemId;
    m_editor->removeStep(subItemId);
    // With a null current id the next showStep falls back to the first remaining step.
    if (m_currentStepId == subItemId)
        m_currentStepId = Guid();
    m_coverFlow->loadItems();
    if (shown)
        m_view->clearStep();
}

void TaskList::refreshCurrentStep()
{
    showStep(m_currentStepId);
    showViewMode();
}

// Takes a picture that arrives separately from its step. The step is found by its data id, and
// data that belongs to no step or cannot be decoded changes nothing. The strip has no items in
// edit mode, hence the check before its item is updated.
void TaskList::applyStepData(const DBData& data)
{
    StepEditor* step = m_editor->stepByDataId(data.dataID);
    if (!step || !step->applyImageData(data))
        return;
    if (m_view->shownStepId() == step->stepId)
        m_view->setImage(step->picture());
    if (CoverFlowItem* item = m_coverFlow->itemById(step->stepId))
        item->setPixmap(step->picture());
}

void TaskList::onContentDataDownloaded(const DBData& data)
{
    applyStepData(data);
}

// An id that names no step, such as a null one, shows the first step if there is one.
// m_currentStepId keeps the id that was asked for, so code that needs the step on screen must use
// the view's shownStepId.
void TaskList::showStep(const Guid& stepId)
{
    m_currentStepId = stepId;
    StepEditor* step = m_editor->stepById(stepId);
    if (!step && !m_editor->steps().isEmpty())
        step = m_editor->steps().first();
    if (step)
        m_view->setStep(step);
    else
        m_view->clearStep();
    m_coverFlow->setCurrentItem(m_currentStepId);
}

void TaskList::stopAudio()
{
    if (m_view->isPlaying())
        m_view->stopPlaying();
}

void TaskList::closeDialogs()
{
    if (m_clearQuestion)
        m_clearQuestion->hide();
    closeAudioDialog();
}

void TaskList::closeAudioDialog()
{
    if (m_audioDialog)
        m_audioDialog->close();
}

void TaskList::forwardAudioMessage(ObjMsg* msg)
{
    if (m_audioDialog)
        m_audioDialog->recordAudioMessage(msg);
}

void TaskList::onMicLevel(int level)
{
    if (m_audioDialog)
        m_audioDialog->addMicLevel(level);
}

void TaskList::onSpeakerLevel(int level)
{
    if (m_audioDialog)
        m_audioDialog->addSpeakerLevel(level);
}

// Each packet goes out as a message of its own, created here and not kept, so ownership passes
// along with the signal.
void TaskList::emitAudio(const QList<QByteArray>& messages)
{
    for (const QByteArray& bytes : messages)
        emit audioFromVideoMail(new ObjMsg(reinterpret_cast<const uint8_t*>(bytes.constData()), int32_t(bytes.size())));
}

// ---- Commands ----

void TaskList::setTitle(const QString& title)
{
    m_title->setText(title);
}

void TaskList::setPageNumbers(int position, int count)
{
    m_pageLabel->setText(tr("%1 of %2").arg(position).arg(count));
}

// Applies the room's current permissions to the buttons. The commands that save, print and clear
// check again when they run, because a permission can be withdrawn while a dialog is open. Losing
// the right to edit while the editor is open leads back to view mode.
void TaskList::applyPermissions()
{
    m_print->setVisible(may(int(RoomPermission::Print)));
    m_save->setVisible(may(int(RoomPermission::Export)));
    m_clear->setVisible(may(int(RoomPermission::DeleteContent)));
    const bool navigate = may(int(RoomPermission::NavigateContent));
    for (QWidget* w : std::initializer_list<QWidget*> { m_prevPage, m_pageLabel, m_nextPage, m_close })
        w->setVisible(navigate);
    m_mayEdit = may(int(RoomPermission::TaskLists));
    m_edit->setVisible(m_mayEdit && !m_editor->isVisible());
    if (!m_mayEdit && m_editor->isVisible())
        showViewMode();
}

// Leaves edit mode, or refreshes the view, choosing between the message for an empty list and the
// step display.
void TaskList::showViewMode()
{
    m_editor->hide();
    const bool empty = m_editor->steps().isEmpty();
    if (empty) {
        m_message->setText(tr(kEmptyText));
        m_message->show();
        for (QWidget* w : std::initializer_list<QWidget*> { m_coverFlow, m_view, m_prevTask, m_nextTask, m_syncBox })
            w->hide();
    } else {
        m_message->hide();
        for (QWidget* w : std::initializer_list<QWidget*> { m_view, m_prevTask, m_nextTask, m_syncBox, m_coverFlow })
            w->show();
        // The strip is filled before showStep, which selects the current item in it.
        m_coverFlow->loadItems();
        showStep(m_currentStepId);
    }
    m_mayEdit = may(int(RoomPermission::TaskLists));
    m_edit->setVisible(m_mayEdit);
    m_play->setVisible(!empty && !m_view->audio().isEmpty());
    // Placement comes last because it depends on whether the strip is now visible.
    placeFloatingButtons();
}

// The view and strip are emptied as well as hidden, so step changes made while editing do not
// match a shown step. The editor needs its geometry set by hand, being outside the layout.
void TaskList::enterEditMode()
{
    for (QWidget* w : std::initializer_list<QWidget*> { m_play, m_prevTask, m_syncBox, m_nextTask, m_edit, m_view })
        w->hide();
    m_view->clearStep();
    m_coverFlow->hide();
    m_coverFlow->clearItems();
    m_message->hide();
    m_editor->setGeometry(rect());
    m_editor->show();
    m_editor->raise();
    m_editor->updateGeometryNow();
}

// Moves through the strip and wraps at both ends. The size is added so that the remainder stays
// positive: with 3 items, going back from index 0 gives (0 - 1 + 3) % 3 = 2, and going forward
// from 2 gives 6 % 3... that is, 0. If the shown step is not in the strip, the first item is
// chosen.
void TaskList::stepSelectorStep(int delta)
{
    const QList<CoverFlowItem*>& items = m_coverFlow->items();
    if (items.isEmpty())
        return;
    int index = -1;
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i)->m_guid == m_view->shownStepId())
            index = i;
    index = index < 0 ? 0 : (index + delta + items.size()) % items.size();
    m_coverFlow->setCurrentItem(items.at(index)->m_guid);
    // Emitting the strip's own signal makes the arrows take the same path as a selection in the
    // strip: onSelectedItem stops the audio, shows the step and tells the other users when syncing
    // is on.
    emit m_coverFlow->selectedItem(items.at(index)->m_guid);
}

void TaskList::onAudioButton()
{
    m_view->togglePlayAudio();
}

void TaskList::onForward()
{
    stepSelectorStep(1);
}

void TaskList::onBack()
{
    stepSelectorStep(-1);
}

void TaskList::onCheckBoxSyncSteps(int state)
{
    // Ticking the box sends the current step right away, so the others need not wait for the next
    // move. Unticking it sends nothing.
    m_syncSteps = state == Qt::Checked;
    if (m_syncSteps && m_room)
        m_room->sendTaskListSync(m_currentStepId);
}

void TaskList::onEditMode()
{
    stopAudio();
    if (m_editor->isVisible())
        showViewMode();
    else
        enterEditMode();
}

void TaskList::onCloseTask()
{
    if (m_room)
        m_room->setCurrentContent(Guid(), 0, true);
    emit taskClosed();
}

void TaskList::onSelectedItem(Guid id)
{
    stopAudio();
    showStep(id);
    if (m_syncSteps && m_room)
        m_room->sendTaskListSync(id);
}

// The dialog is shown without waiting for it; the file is written in onSaveFilesSelected once it
// is accepted. A dialog left from an earlier save is dropped first.
void TaskList::onSave()
{
    if (m_saveDialog)
        m_saveDialog->deleteLater();
    m_saveDialog = new QtSaveAsDialog(
        this, QDir::homePath(), QStringLiteral("html"), tr("Html Files (*.html)"), makeSafeFileName(m_title->text()));
    connect(m_saveDialog.data(), &QDialog::accepted, this, &TaskList::onSaveFilesSelected);
    m_saveDialog->show();
}

void TaskList::onSaveFilesSelected()
{
    if (!may(int(RoomPermission::Export))) {
        refuse();
        return;
    }
    if (!m_saveDialog)
        return;
    const QStringList files = m_saveDialog->selectedFiles();
    if (files.size() != 1 || files.first().isEmpty())
        return;
    if (!writeHtml(m_title->text(), files.first()))
        VLOG << "Task list not saved: the file could not be written.";
}

// The name is fixed, so each print overwrites the page written by the one before.
QString TaskList::printPath()
{
    return QDir::homePath() + QLatin1Char('/') + QLatin1String(kPrintFileName);
}

void TaskList::onPrint()
{
    if (!may(int(RoomPermission::Print))) {
        refuse();
        return;
    }
    const QString path = printPath();
    // Only a page written now is opened: an older one may show another list.
    if (!writeHtml(m_title->text(), path)) {
        VLOG << "Task list not opened for printing: the print file could not be written.";
        return;
    }
    openOwnFile(path);
}

// Writes the steps as a plain HTML page, in list order. Returns false if the file cannot be opened
// or any of the writing fails.
bool TaskList::writeHtml(const QString& title, const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out.setCodec("UTF-8");
    // The page names no character set, so the byte order mark is what tells a browser that the
    // text is UTF-8.
    out.setGenerateByteOrderMark(true);
    const QString end = QStringLiteral("\r\n");
    out << "<html><head>" << end;
    out << "<title>" << escapedText(title) << "</title>" << end;
    out << "</head>" << end;
    out << "<body BGCOLOR=#FFFFFF>" << end;
    out << "<h3>" << escapedText(title) << "</h3>" << end;
    for (const StepEditor* step : m_editor->steps()) {
        out << "<p>" << step->numberLabel()->text() << ". " << escapedText(step->title()) << "</p>" << end;
        // The description is not passed through escapedText like the titles, because it goes out
        // as HTML and its links would turn into visible tags.
        out << "<ul>" << safeTaskDescriptionHtml(step->description()) << "</ul>" << end;
    }
    out << "</html>" << end;
    // The text is buffered in the stream and again in the file, so a full disk may show up only on
    // flushing and closing. Both results are therefore read after that.
    out.flush();
    file.close();
    return out.status() == QTextStream::Ok && file.error() == QFileDevice::NoError;
}

void TaskList::onClearTaskList()
{
    if (m_clearQuestion)
        m_clearQuestion->deleteLater();
    // The slots are named by string, so they must remain slots with exactly these signatures; a
    // renamed one is not noticed when compiling.
    m_clearQuestion = new VYesNoDialog(this, tr("Clear task list"), tr("Clear entire task list?"),
        SLOT(onClearTaskListYes()), SLOT(onClearTaskListNo()));
    m_clearQuestion->show();
}

void TaskList::onClearTaskListYes()
{
    if (!may(int(RoomPermission::DeleteContent))) {
        refuse();
        return;
    }
    // Steps are deleted from the end because deleteStep renumbers and saves those that follow.
    // Clearing 3 steps this way saves none again, while starting at the front would first save two
    // and then one. The loop relies on deleteStep taking the step out of the list.
    while (!m_editor->steps().isEmpty())
        m_editor->deleteStep(m_editor->steps().last());
    m_editor->hide();
    m_editor->saveAndReleaseSteps();
    m_coverFlow->hide();
    m_coverFlow->clearItems();
    for (QWidget* w : std::initializer_list<QWidget*> { m_prevTask, m_nextTask, m_play, m_syncBox, m_view })
        w->hide();
    m_view->clearStep();
    m_message->setText(tr(kEmptyText));
    m_message->show();
    m_edit->setVisible(m_mayEdit);
    m_clearQuestion = nullptr;
    m_currentStepId = Guid();
}

void TaskList::onClearTaskListNo()
{
    m_clearQuestion = nullptr;
}

void TaskList::onPrevSlide()
{
    emit pageLeft();
}

void TaskList::onNextSlide()
{
    emit pageRight();
}

void TaskList::onDescriptionLink(const QUrl& url)
{
    QString link = url.toString();
    if (link.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        link.prepend(QLatin1String("http://"));
    openServerLink(link);
}

// ---- Audio dialog ----

void TaskList::onTaskAudioDlg(StepEditor* step)
{
    if (m_audioDialog) {
        // The old dialog lives on until the event loop deletes it. Disconnecting it keeps a late
        // signal from running onTaskListAudioOk, which would discard the new dialog.
        m_audioDialog->disconnect(this);
        m_audioDialog->deleteLater();
        m_audioDialog = nullptr;
    }
    m_audioStep = step;
    if (!step)
        return;
    auto* dialog = new TaskListAudioDialog(this, m_room ? m_room->nextStreamId() : 0);
    dialog->setTitle(QStringLiteral("Palvek       Step ") + QString::number(step->stepNumber()));
    m_audioDialog = dialog;
    connect(dialog, &QDialog::accepted, this, &TaskList::onTaskListAudioOk);
    connect(dialog, &TaskListAudioDialog::dlgClosed, this, &TaskList::onTaskListAudioClosed);
    dialog->setAudio(step->audio());
    emit audioLoopbackMode(true);
}

// Accepting and closing both end here, possibly one after the other. The pointer is cleared the
// first time, so a second call merely switches the loopback off again.
void TaskList::onTaskListAudioOk()
{
    if (m_audioDialog)
        m_audioDialog->deleteLater();
    m_audioDialog = nullptr;
    m_audioStep = nullptr;
    emit audioLoopbackMode(false);
}

void TaskList::onTaskListAudioClosed()
{
    onTaskListAudioOk();
}

// ---- Geometry ----

void TaskList::placeFloatingButtons()
{
    const int m = uiScaled(10, screen());
    const int flowTop = m_coverFlow->isVisible() ? m_coverFlow->y() : height();
    m_prevTask->move(m, flowTop - m - m_prevTask->height());
    m_syncBox->adjustSize();
    // QRect's right() is the last pixel inside the rectangle, so 1 is added to get the edge: a
    // button at 10 that is 50 wide has right() 59, and the box starts at 59 + 1 + 10 = 70.
    m_syncBox->move(
        m_prevTask->geometry().right() + 1 + m, m_prevTask->y() + (m_prevTask->height() - m_syncBox->height()) / 2);
    const QFontMetrics metrics(m_play->font());
    m_play->setFixedWidth(metrics.horizontalAdvance(m_play->text()) + m_play->iconSize().width() + 10);
    m_play->move((width() - m_play->width()) / 2, flowTop - m - m_play->height());
    m_nextTask->move(width() - m - m_nextTask->width(), flowTop - m - m_nextTask->height());
    m_edit->move(m, height() - m - m_edit->height());
    // Raising a hidden button does not show it, so this does not bring the buttons up over the
    // editor.
    for (QWidget* w : std::initializer_list<QWidget*> { m_prevTask, m_syncBox, m_play, m_nextTask })
        w->raise();
    if (m_edit->isVisible())
        m_edit->raise();
}

// The editor is resized even while hidden because no layout does it. The strip is centred at a
// fixed width, so it has to be given the full width here.
void TaskList::resizeEvent(QResizeEvent* event)
{
    RoomContentView::resizeEvent(event);
    m_editor->setGeometry(rect());
    if (m_editor->isVisible())
        m_editor->raise();
    m_coverFlow->setFixedWidth(width());
    placeFloatingButtons();
}

// Sets all sizes from the unscaled base values and not from the current ones, so applying a factor
// again does not multiply it.
void TaskList::applyScaleFactor(double factor)
{
    m_scale = factor;
    m_icon->setPixmap(scaledPixmap(QStringLiteral(":sharedWidgets/taskList.png"), QSize(16, 16), factor));
    const std::pair<QToolButton*, const char*> tools[]
        = { { m_clear, ":sharedWidgets/trash.png" }, { m_print, ":sharedWidgets/fileprint.png" },
              { m_save, ":sharedWidgets/save.png" }, { m_prevPage, ":sharedWidgets/leftArrowWhite.png" },
              { m_nextPage, ":sharedWidgets/rightArrowWhite.png" }, { m_close, ":sharedWidgets/closebtnlite.png" } };
    for (const auto& tool : tools)
        setScaledIconAndSize(tool.first, QSize(30, 30), QSize(16, 16), QLatin1String(tool.second), factor);
    const int side = rounded(20 * factor);
    m_view->pictureLabel()->setScaledContents(true);
    m_view->pictureLabel()->setFixedSize(side, side);
    m_coverFlow->setFixedHeight(rounded(150 * factor));
    QPushButton* layoutButton = m_coverFlow->layoutButton();
    const QFontMetrics buttonMetrics(layoutButton->font());
    layoutButton->setFixedSize(buttonMetrics.horizontalAdvance(layoutButton->text()) + 14, buttonMetrics.height() + 8);
    if (factor > 1.0)
        m_coverFlow->setItemSize(
            rounded(TaskCoverFlow::kItemWidth * factor), rounded(TaskCoverFlow::kItemHeightParam * factor));
    else
        m_coverFlow->setItemSize(TaskCoverFlow::kItemWidth, TaskCoverFlow::kItemHeightParam);
    const QFontMetrics syncMetrics(m_syncBox->font());
    m_syncBox->setFixedSize(
        syncMetrics.horizontalAdvance(m_syncBox->text()) + rounded(24 * factor), syncMetrics.height());
    // Above factor 1.0 the icons start from a smaller base than the buttons: at 1.5 the icon is 36
    // * 1.5 = 54 pixels in a button of 75. At 1.0 both are 50.
    const QSize base = factor <= 1.0 ? QSize(50, 50) : QSize(36, 36);
    const QSize icon(rounded(base.width() * factor), rounded(base.height() * factor));
    const std::pair<QPushButton*, const char*> floating[] = { { m_prevTask, ":sharedWidgets/images/back_gray.png" },
        { m_nextTask, ":sharedWidgets/images/forward_gray.png" }, { m_edit, ":sharedWidgets/images/edit_gray.png" } };
    for (const auto& button : floating) {
        button.first->setIconSize(icon);
        button.first->setFixedSize(rounded(50 * factor), rounded(50 * factor));
        setScaledButtonIcon(button.first, QLatin1String(button.second), factor);
    }
    m_play->setIconSize(icon);
    setScaledButtonIcon(m_play, QStringLiteral(":sharedWidgets/sound_on_6.png"), factor);
    // The height is taken from the next button's size hint, so this has to come after the loop
    // that gives that button its new icon size.
    m_play->setFixedHeight(m_nextTask->sizeHint().height());
    // The boxes also start from a smaller base when scaled: 150 at factor 1.0, but 125 * 1.5 =
    // 187.5, rounded to 188, at 1.5. The height must be set before layoutSteps, which lays the
    // boxes out again.
    m_editor->setStepHeight(factor <= 1.0 ? 150 : rounded(125 * factor));
    m_editor->layoutSteps(true);
    placeFloatingButtons();
}

// The shared notes' editing and collaboration: who holds the editing, what goes out while the local user
// holds it (the whole document at most every 500 ms, the cursor at once, a selection at most every
// 200 ms), received changes applied without echo, the stored form of the document, permissions, the
// edit commands, the context menu, closing and paging.
#include "ui/content/notesWidget.h"

#include "base/log.h"
#include "protocol/roomApi.h"
#include "store/permissionIds.h"
#include "store/userRecord.h"
#include "ui/foundation/applauseMeter.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/markupBounds.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/shownText.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>
#include <zlib.h>

namespace {

// notesHtml puts this text at the start of the document's title, and unwrapAlignedLists looks for
// the same text behind a title tag in kTitleMark. The two have to change together, or a document
// written here would no longer be unwrapped when it is read back.
const QString kTitlePrefix = QStringLiteral("Ostrel Palvek Notes");
const QString kTitleMark = QStringLiteral("<title>Ostrel Palvek Notes");
// The text stops inside the inner table's opening tag on purpose: wrapAlignedLists appends the
// list's align attribute and then closes the tag and opens a row and a cell.
const QString kBeginMarker = QStringLiteral(
    "<!-- Ostrel Palvek Table.  <li align=\"center / right\"> to align a list item is not standard HTML.  So wrap it "
    "in a table as a workaround for alignment. --><table width=\"100%\"><tr><td><table ");
// Closes both tables that the begin marker opened. unwrapAlignedLists removes it by exact match,
// so a changed text would leave the closing tags in documents that were stored with the old one.
const QString kEndMarker = QStringLiteral("</td></tr></table></td></tr></table><!-- /Ostrel Palvek Table. -->");
const QString kUnownedImage = QStringLiteral(":sharedWidgets/notesUnowned.png");
const QString kOwnedImage = QStringLiteral(":sharedWidgets/notesOwned.png");

constexpr int kCompressedHeaderBytes = 4;

// NotCompressed also covers a stream that is cut short or damaged. The caller then treats the
// payload as raw text, while TooLarge makes it refuse the payload altogether.
enum class Inflated { Done, NotCompressed, TooLarge };

// The payload unpacked from its compressed form (a 4-byte big-endian length, then a zlib stream). The
// length is only a hint: a stream that unpacks beyond the notes' bound is refused whatever it claims.
Inflated inflateNotes(const QByteArray& payload, QByteArray* out)
{
    // With four bytes or fewer there is a length at most and no stream behind it. The check also
    // keeps the reads of head[0] to head[3] inside the payload.
    if (payload.size() <= kCompressedHeaderBytes)
        return Inflated::NotCompressed;
    const auto* head = reinterpret_cast<const uchar*>(payload.constData());
    // The bytes 00 00 10 00 give 4096, for example. Each byte is widened before the shift so that
    // a high first byte cannot overflow a signed int.
    const quint32 claimed = (quint32(head[0]) << 24) | (quint32(head[1]) << 16) | (quint32(head[2]) << 8) | head[3];
    z_stream stream {};
    if (inflateInit(&stream) != Z_OK)
        return Inflated::NotCompressed;
    stream.next_in = const_cast<Bytef*>(head + kCompressedHeaderBytes);
    stream.avail_in = uInt(payload.size() - kCompressedHeaderBytes);
    // One byte beyond the bound tells a stream that is too large from one that fits exactly.
    constexpr int kCeiling = NotesWidget::kMaxTextBytes + 1;
    QByteArray result;
    // The claimed length only picks the first buffer size: a claim of 0 starts with 1024 bytes, a
    // claim of 4 GB with kCeiling. A false claim thus costs neither a huge allocation nor an empty
    // buffer that could not be doubled.
    result.resize(int(qBound<quint32>(1024, claimed, quint32(kCeiling))));
    int status = Z_OK;
    while (status == Z_OK) {
        // A full buffer is doubled up to kCeiling. Once kCeiling bytes have been produced the loop
        // stops, whatever is left in the stream, so memory use stays bounded.
        if (int(stream.total_out) == result.size()) {
            if (result.size() >= kCeiling)
                break;
            result.resize(qMin(result.size() * 2, kCeiling));
        }
        // The output pointer is worked out afresh in each round because resize may have moved the
        // buffer.
        stream.next_out = reinterpret_cast<Bytef*>(result.data()) + stream.total_out;
        stream.avail_out = uInt(result.size() - int(stream.total_out));
        // When the input runs out before the stream's end, the next call can make no progress and
        // returns Z_BUF_ERROR, which ends the loop.
        status = inflate(&stream, Z_NO_FLUSH);
    }
    const qint64 produced = qint64(stream.total_out);
    inflateEnd(&stream);
    // This comes before the test for Z_STREAM_END because a stream stopped at the ceiling never
    // reached its end and would otherwise be reported as NotCompressed.
    if (produced > NotesWidget::kMaxTextBytes)
        return Inflated::TooLarge;
    // Partial output of an incomplete stream is thrown away, and *out stays untouched on every
    // path but the successful one.
    if (status != Z_STREAM_END)
        return Inflated::NotCompressed;
    result.resize(int(produced));
    *out = result;
    return Inflated::Done;
}

// Text ends at the first zero byte, as in a C string: the bytes "ab", zero, "cd" give "ab".
// Without a zero all bytes are decoded.
QString utf8UpToZero(const QByteArray& bytes)
{
    const int zero = bytes.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? bytes : bytes.left(zero));
}

} // namespace

// ---- The text view ----

MyNotesEdit::MyNotesEdit(NotesWidget* notes)
    : QTextEdit(notes)
    , m_notes(notes)
{
    setAcceptRichText(false);
    // With this policy Qt leaves the request to the parent, so NotesWidget::contextMenuEvent can
    // open the notes' own menu instead of the editor's standard one.
    setContextMenuPolicy(Qt::NoContextMenu);
}

bool MyNotesEdit::canInsertFromMimeData(const QMimeData* source) const
{
    return source->hasText();
}

// Takes only the plain text even if the source also offers HTML or an image. The inserted text
// gets the format at the cursor.
void MyNotesEdit::insertFromMimeData(const QMimeData* source)
{
    if (source->hasText())
        textCursor().insertText(source->text());
}

// Accepting the ShortcutOverride makes Qt deliver the key as an ordinary key press instead of
// firing a shortcut. keyPressEvent then finds the same action and triggers it, so the two methods
// depend on each other.
bool MyNotesEdit::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && m_notes->actionForKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QTextEdit::event(event);
}

void MyNotesEdit::keyPressEvent(QKeyEvent* event)
{
    if (QAction* command = m_notes->actionForKey(event)) {
        // A disabled command still uses up its key. Passed on, the key would reach QTextEdit's
        // built-in handling, which has bindings of its own for undo, cut and the like.
        if (command->isEnabled())
            command->trigger();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void MyNotesEdit::paintEvent(QPaintEvent* event)
{
    QTextEdit::paintEvent(event);
    // A read-only editor paints no cursor of its own: the editing holder's is drawn here.
    if (!m_notes->showsEditorCursor())
        return;
    // cursorRect is in viewport coordinates, which is why the painter is opened on the viewport.
    // The position is the one applyRemoteCursor or applyRemoteSelection set last.
    const QRect at = cursorRect();
    QPainter painter(viewport());
    painter.fillRect(QRect(at.left(), at.top(), m_notes->editorCursorWidth(), at.height()), palette().text());
}

QVariant MyNotesEdit::loadResource(int type, const QUrl& name)
{
    Q_UNUSED(name);
    // A value that is not null stops the document from reading the named file itself.
    if (type == QTextDocument::ImageResource) {
        // A single transparent pixel stands in for each image, so a received document cannot make
        // the editor load a file that it names.
        QImage none(1, 1, QImage::Format_ARGB32);
        none.fill(Qt::transparent);
        return none;
    }
    return QString(QLatin1String(""));
}

// ---- The take button and the owner label ----

TakeEditAction::TakeEditAction(NotesWidget* notes)
    : QWidgetAction(notes)
    , m_notes(notes)
    , m_image(kUnownedImage)
    , m_tip(tr("Take notes editing"))
{
}

// Qt calls this once for each container the action is added to. A button made late starts from the
// stored m_image and m_tip, and showState updates those that already exist.
QWidget* TakeEditAction::createWidget(QWidget* parent)
{
    auto* button = new VButton(parent);
    button->setFixedSize(36, 24);
    button->setStretchIcon(true);
    button->setIcon(m_image);
    // The tip may name a peer: shown as written.
    button->setToolTip(toolTipText(m_tip));
    button->setAccessibleName(m_tip);
    connect(button, &VButton::clicked, m_notes, &NotesWidget::onTakeEditBtn);
    return button;
}

void TakeEditAction::showState(const QString& image, const QString& tip)
{
    m_image = image;
    m_tip = tip;
    for (QWidget* w : createdWidgets()) {
        if (auto* button = qobject_cast<VButton*>(w)) {
            button->setIcon(image);
            button->setToolTip(toolTipText(tip));
            button->setAccessibleName(tip);
        }
    }
}

// Null until a container has asked for a widget.
VButton* TakeEditAction::firstButton() const
{
    const QList<QWidget*> made = createdWidgets();
    return made.isEmpty() ? nullptr : qobject_cast<VButton*>(made.first());
}

OwnerEditAction::OwnerEditAction(QObject* parent)
    : QWidgetAction(parent)
{
}

QWidget* OwnerEditAction::createWidget(QWidget* parent)
{
    // A peer's name is shown as written.
    QLabel* label = plainLabel(m_text, parent);
    label->setFont(QFont(defaultFontFamily(), 8));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setWordWrap(true);
    label->setIndent(4);
    label->setStyleSheet(QStringLiteral("color:black; background:white; border-style: solid; border: 0px"));
    label->setMinimumWidth(0);
    // Limits the label to about 20 average characters: at 6 pixels each that is 120 pixels. A
    // longer name wraps, since word wrap is on.
    label->setMaximumWidth(20 * label->fontMetrics().averageCharWidth());
    return label;
}

void OwnerEditAction::setOwnerText(const QString& name)
{
    m_text = name;
    for (QWidget* w : createdWidgets())
        if (auto* label = qobject_cast<QLabel*>(w))
            label->setText(name);
}

QLabel* OwnerEditAction::firstLabel() const
{
    const QList<QWidget*> made = createdWidgets();
    return made.isEmpty() ? nullptr : qobject_cast<QLabel*>(made.first());
}

// ---- Building ----

NotesWidget::NotesWidget(RoomApi* room, QWidget* parent)
    : RoomContentView(parent)
    , m_room(room)
{
    m_proportionalFont = QFont(QStringLiteral("Sans-serif"), 11);
    m_proportionalFont.setStyleHint(QFont::SansSerif);
    m_fixedFont = QFont(QStringLiteral("Monospace"), 11);
    m_fixedFont.setStyleHint(QFont::TypeWriter);

    m_editor = new MyNotesEdit(this);
    m_editor->setFont(m_proportionalFont);
    m_contextMenu = new QMenu(this);
    m_menuBar = new QMenuBar(this);
    // Keeps the menu bar inside this widget on platforms such as macOS, which would otherwise move
    // it to the system's menu bar. The layout below counts on it being here.
    m_menuBar->setNativeMenuBar(false);
    m_menuBar->setStyleSheet(QStringLiteral("QMenuBar {color:black; background-color:white;}"));
    // These calls stay ahead of the layout and the connections, which use the tool bars and
    // actions such as m_actionUndo.
    setupFileActions();
    setupEditActions();
    setupTextActions();
    buildToolBars();
    setupBulletActions();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_menuBar);
    column->addWidget(m_formatToolBar);
    column->addWidget(m_reducedToolBar);
    column->addWidget(m_editor, 1);
    m_reducedToolBar->hide();

    // The timers are single-shot and are not restarted while an update is pending. They therefore
    // limit the rate instead of waiting for a pause, and steady typing still goes out at each
    // interval.
    m_textTimer.setSingleShot(true);
    m_textTimer.setInterval(kTextUpdateMs);
    connect(&m_textTimer, &QTimer::timeout, this, &NotesWidget::onTextChangedTimer);
    m_selectionTimer.setSingleShot(true);
    m_selectionTimer.setInterval(kSelectionUpdateMs);
    connect(&m_selectionTimer, &QTimer::timeout, this, &NotesWidget::onSelectionTimer);

    connect(m_editor, &QTextEdit::currentCharFormatChanged, this, &NotesWidget::currentCharFormatChanged);
    connect(m_editor, &QTextEdit::cursorPositionChanged, this, &NotesWidget::cursorPositionChanged);
    connect(m_editor, &QTextEdit::textChanged, this, &NotesWidget::textChanged);
    connect(m_editor, &QTextEdit::selectionChanged, this, &NotesWidget::selectionChanged);
    connect(m_editor->document(), &QTextDocument::modificationChanged, this, &QWidget::setWindowModified);
    connect(m_editor->document(), &QTextDocument::undoAvailable, m_actionUndo, &QAction::setEnabled);
    connect(m_editor->document(), &QTextDocument::redoAvailable, m_actionRedo, &QAction::setEnabled);
    connect(m_editor, &QTextEdit::copyAvailable, m_actionCut, &QAction::setEnabled);
    connect(m_editor, &QTextEdit::copyAvailable, m_actionCopy, &QAction::setEnabled);
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &NotesWidget::clipboardDataChanged);

    setWindowTitle(tr("%1[*] - %2").arg(QStringLiteral("untitled.txt"), tr("Rich Text")));
    m_editor->document()->setModified(false);
    setWindowModified(false);
    // The signals connected above fire only on a change, so the first state of the font, colour,
    // alignment and action displays is set by hand from here on.
    showFont(m_editor->font());
    showColor(m_editor->textColor());
    showAlignment(m_editor->alignment());
    m_actionUndo->setEnabled(m_editor->document()->isUndoAvailable());
    m_actionRedo->setEnabled(m_editor->document()->isRedoAvailable());
    m_actionCut->setEnabled(false);
    m_actionCopy->setEnabled(false);
    clipboardDataChanged();
    m_editor->setFocus();
}

NotesWidget::~NotesWidget() = default;

// Without a parent the widget itself serves as the window, so the result is never null. The cast
// is needed because the method is const.
QWidget* NotesWidget::roomWindow() const
{
    return parentWidget() ? parentWidget() : const_cast<NotesWidget*>(this);
}

// The name in the room's user record comes first. If the record is missing or its name is empty,
// m_localNameSource is asked, and without such a source the result is an empty string.
QString NotesWidget::localName() const
{
    if (UserRecord* own = m_room->findUser(m_room->localUserId()))
        if (!own->m_displayName.isEmpty())
            return own->m_displayName;
    return m_localNameSource ? m_localNameSource() : QString();
}

// ---- The shown item ----

void NotesWidget::setItem(const Guid& itemId, const Guid& dataId)
{
    // Only the ids change here; text, owner and permissions stay as they were. From now on
    // takesLiveChange drops changes that carry another data id.
    m_itemId = itemId;
    m_dataId = dataId;
}

void NotesWidget::setDocumentName(const QString& name)
{
    QString shown = name;
    for (const QLatin1String suffix : { QLatin1String(".html"), QLatin1String(".htm"), QLatin1String(".txt") })
        if (shown.endsWith(suffix, Qt::CaseInsensitive))
            shown.remove(suffix, Qt::CaseInsensitive);
    m_documentName = shown;
}

void NotesWidget::setPageNumbers(int position, int count)
{
    const QString text = tr("%1 of %2").arg(position).arg(count);
    setWidgetActionText(m_formatPosition, text);
    setWidgetActionText(m_reducedPosition, text);
}

// ---- Received changes ----

QString NotesWidget::payloadText(const QByteArray& payload, bool rich, PayloadForm* form)
{
    QByteArray unpacked;
    Inflated inflated = Inflated::NotCompressed;
    // An empty payload or a single blank holds no stream, so unpacking is not tried and it is
    // handled as raw text.
    if (!payload.isEmpty() && payload != QByteArray(" "))
        inflated = inflateNotes(payload, &unpacked);
    const bool packed = inflated == Inflated::Done && !unpacked.isEmpty();
    // An unpacked document is measured while it unpacks. A raw one is measured by its own size, so
    // both forms obey kMaxTextBytes.
    const bool tooLarge
        = inflated == Inflated::TooLarge || (inflated == Inflated::NotCompressed && payload.size() > kMaxTextBytes);
    if (form)
        *form = tooLarge ? PayloadForm::TooLarge : packed ? PayloadForm::Packed : PayloadForm::Raw;
    if (tooLarge)
        return QString();
    if (packed) {
        // Only rich text has its list tables removed. Raw payloads skip this step because they are
        // shown as plain text.
        const QString text = utf8UpToZero(unpacked);
        return rich ? unwrapAlignedLists(text) : text;
    }
    return utf8UpToZero(payload);
}

// Empties the editor and locks it until a document arrives. Sending is off meanwhile, so that
// clearing does not count as a local edit and send an empty document to the room. applyRemoteText
// works out the lock anew.
void NotesWidget::awaitText()
{
    m_sendingEnabled = false;
    m_editor->clear();
    m_editor->setReadOnly(true);
    m_sendingEnabled = true;
}

// All checks run before the editor is touched, so a refused document leaves text, cursor and lock
// as they were. The result tells receiveText whether a position that came with the document still
// applies.
bool NotesWidget::applyRemoteText(const QByteArray& payload, bool rich)
{
    PayloadForm form = PayloadForm::Raw;
    const QString text = payloadText(payload, rich, &form);
    // A payload that is not the stored form (the new item's one blank among them) is shown as written.
    const bool html = rich && form == PayloadForm::Packed;
    QString excess;
    if (form == PayloadForm::TooLarge)
        excess = QStringLiteral("more than %1 bytes of text").arg(kMaxTextBytes);
    else
        excess = html ? markupbounds::richTextExcess(text) : markupbounds::plainTextExcess(text);
    if (!excess.isEmpty()) {
        VLOG << "Shared notes: a document of " << payload.size() << " bytes holds " << excess
             << "; refused, the shown text stays";
        return false;
    }
    // Filling the editor emits the same signals as typing. With sending on and nobody holding the
    // editing, checkAllowEdit would take it for the local user and the received document would be
    // sent back.
    m_sendingEnabled = false;
    // The next document starts from no format: the old cursor's format would otherwise be given to
    // plain text and to what is typed next.
    m_editor->setCurrentCharFormat(QTextCharFormat());
    if (html)
        m_editor->setHtml(text);
    else
        m_editor->setPlainText(text);
    // The lock is set from the right to edit and the current owner together: someone else's
    // holding keeps the editor read-only even for a user who may edit.
    const bool free = m_ownerId == 0 || m_ownerId == m_room->localUserId();
    m_editor->setReadOnly(!(m_editAllowed && free));
    m_sendingEnabled = true;
    return true;
}

bool NotesWidget::takesLiveChanges() const
{
    // The document, cursor and selection go out only from the holder of the editing, after its notice:
    // none can come while the local user holds it, or after the room was told nobody does.
    if (!m_ownerKnown)
        return true;
    return m_ownerId != 0 && m_ownerId != m_room->localUserId();
}

bool NotesWidget::takesLiveChange(const Guid& dataId, const char* what) const
{
    // A change for another document is dropped without a log entry. The text in what serves only
    // the message below.
    if (dataId != m_dataId)
        return false;
    if (!takesLiveChanges()) {
        VLOG << "Shared notes: a " << what << " while nobody else holds the editing; dropped";
        return false;
    }
    return true;
}

void NotesWidget::receiveCursor(const Guid& dataId, uint32_t position)
{
    // The position is capped before the cast, since 4000000000 would turn negative as an int.
    // Capped to 2147483647 it lies beyond any document here, and applyRemoteCursor ignores it.
    if (takesLiveChange(dataId, "cursor"))
        applyRemoteCursor(int(qMin<uint32_t>(position, INT32_MAX)));
}

void NotesWidget::receiveText(const Guid& dataId, const QByteArray& payload, uint32_t position)
{
    // The text goes first because the position counts in the new document. If the text is refused,
    // the position is dropped with it.
    if (takesLiveChange(dataId, "document") && applyRemoteText(payload, true))
        applyRemoteCursor(int(qMin<uint32_t>(position, INT32_MAX)));
}

void NotesWidget::receiveSelection(const Guid& dataId, uint32_t start, uint32_t end)
{
    if (takesLiveChange(dataId, "selection"))
        applyRemoteSelection(int(qMin<uint32_t>(start, INT32_MAX)), int(qMin<uint32_t>(end, INT32_MAX)));
}

// True only while another user holds the editing and the local editor is read-only. An editable
// editor draws its own cursor, and a second one would cover it.
bool NotesWidget::showsEditorCursor() const
{
    return m_editor->isReadOnly() && m_ownerId != 0 && m_ownerId != m_room->localUserId();
}

int NotesWidget::editorCursorWidth() const
{
    // Grows with the scale but never drops below the base width: scale 2 doubles it, scale 0.5
    // leaves it unchanged.
    return qMax(kEditorCursorWidth, int(std::lround(kEditorCursorWidth * m_scale)));
}

void NotesWidget::applyRemoteCursor(int position)
{
    // Moving the cursor emits cursorPositionChanged, which would otherwise send the position back
    // and might take the editing.
    m_sendingEnabled = false;
    QTextCursor cursor = m_editor->textCursor();
    // A position outside the document leaves the cursor where it was.
    if (position >= 0 && position <= m_editor->document()->characterCount() - 1) {
        cursor.setPosition(position);
        m_editor->setTextCursor(cursor);
        m_editor->viewport()->update();
    }
    m_sendingEnabled = true;
}

void NotesWidget::applyRemoteSelection(int start, int end)
{
    m_sendingEnabled = false;
    const int last = m_editor->document()->characterCount() - 1;
    // Both ends must lie inside the document, or the current selection stays. The order of start
    // and end does not matter, because the anchor is put at start and the cursor at end.
    if (start >= 0 && end >= 0 && start <= last && end <= last) {
        QTextCursor cursor = m_editor->textCursor();
        cursor.clearSelection();
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        m_editor->setTextCursor(cursor);
        m_editor->viewport()->update();
    }
    m_sendingEnabled = true;
}

// ---- Editing ownership ----

bool NotesWidget::checkAllowEdit()
{
    // More than a question: with the right to edit and no holder, this takes the editing and tells
    // the room. The sending methods call it just before they emit, so the first local change
    // claims the notes, and a change made while someone else holds them is not sent.
    if (!m_editAllowed)
        return false;
    if (m_ownerId == m_room->localUserId())
        return true;
    if (m_ownerId != 0)
        return false;
    takeEdit();
    return true;
}

// Unlike checkAllowEdit this does not ask whether someone else holds the editing: the take button
// can take it over. Only a missing right, or already being the holder, stops it.
void NotesWidget::takeEdit()
{
    const uint64_t local = m_room->localUserId();
    if (m_ownerId == local || !m_editAllowed)
        return;
    // The owner is recorded before the notice goes out, so that later calls see the local user as
    // holder and send no second notice.
    m_ownerId = local;
    m_ownerKnown = true;
    m_ownerName = localName();
    m_room->sendTakeNotesEdit(local, m_ownerName);
    m_ownerEditAction->setOwnerText(m_ownerName);
    m_takeEditAction->showState(kOwnedImage, tr("I'm editing this note"));
    setEditingEnabled(true);
}

void NotesWidget::showNobodyEditing()
{
    m_takeEditAction->showState(kUnownedImage, tr("Take notes editing"));
    m_ownerEditAction->setOwnerText(QString());
}

void NotesWidget::onTakeEditBtn()
{
    // The button is a toggle: the holder gives the editing up, anyone else takes it. The test for
    // 0 keeps "nobody" from matching a local id that is still 0.
    if (m_ownerId != 0 && m_ownerId == m_room->localUserId()) {
        m_ownerId = 0;
        m_ownerKnown = true;
        m_ownerName.clear();
        m_room->sendTakeNotesEdit(0, QString());
        showNobodyEditing();
        return;
    }
    takeEdit();
}

// Does not check who holds the editing, and tells the room that nobody does. Callers make sure
// first that the local user is the holder, as checkEditPermission does.
void NotesWidget::releaseEdit()
{
    m_ownerId = 0;
    m_ownerKnown = true;
    m_ownerName.clear();
    m_room->sendTakeNotesEdit(0, QString());
    showNobodyEditing();
    if (m_editAllowed)
        setEditingEnabled(true);
}

void NotesWidget::setEditOwner(uint64_t userId, const QString& name)
{
    // Records what it is told and sends nothing. An id of 0 means that nobody holds the editing,
    // and a name given with it is ignored.
    m_ownerId = userId;
    m_ownerKnown = true;
    m_ownerName = userId ? name : QString();
    QString tip = tr("Take notes editing");
    if (userId)
        tip = name.isEmpty() ? tr("Another user is editing this note") : name + tr(" is editing this note");
    m_takeEditAction->showState(userId ? kOwnedImage : kUnownedImage, tip);
    m_ownerEditAction->setOwnerText(m_ownerName);
    // The local user named again (a new name of its own) keeps typing.
    if (m_editAllowed)
        setEditingEnabled(userId == 0 || userId == m_room->localUserId());
}

// ---- Permissions ----

void NotesWidget::applyPermissions()
{
    // A participant in an ordinary session goes through checkEditPermission, which ends the right
    // to edit whatever the Notes permission says. In all other cases that permission decides.
    if (m_room->isParticipant() && m_room->sessionKind() == SessionKindOrdinary)
        checkEditPermission();
    else
        applyPermissions(m_room->hasPermission(RoomPermission::Notes));
}

void NotesWidget::applyPermissions(bool mayEdit)
{
    m_editAllowed = mayEdit;
    const bool print = m_room->hasPermission(RoomPermission::Print);
    const bool exports = m_room->hasPermission(RoomPermission::Export);
    if (print || exports) {
        m_menuBar->show();
        for (QMenu* menu : { m_editMenu, m_bulletsMenu, m_formatMenu })
            menu->menuAction()->setVisible(true);
        m_fileMenu->menuAction()->setVisible(true);
        m_actionPrint->setVisible(print);
        m_actionPrintPreview->setVisible(print);
        for (QAction* a : { m_actionExportHtml, m_actionExportText, m_actionExportPdf })
            a->setVisible(exports);
        m_actionFileClose->setVisible(m_room->hasPermission(RoomPermission::NavigateContent));
    } else {
        m_menuBar->hide();
    }
    // The menu bar may stay up for printing or exporting alone, so the menus that change the
    // document are switched separately by the right to edit.
    for (QMenu* menu : { m_editMenu, m_bulletsMenu, m_formatMenu }) {
        menu->menuAction()->setEnabled(mayEdit);
        menu->menuAction()->setVisible(mayEdit);
    }
    // Exactly one of the two tool bars is switched on: the full one for users who may edit, the
    // reduced one for readers.
    m_formatToolBar->setVisible(mayEdit);
    m_reducedToolBar->setVisible(!mayEdit);
    // Paging and closing go through the content navigation: without it they could not act.
    const bool navigate = m_room->hasPermission(RoomPermission::NavigateContent);
    for (QAction* a : { m_actionPageLeft, m_actionPageRight, m_actionClose })
        a->setVisible(navigate);
    const bool free = m_ownerId == 0 || m_ownerId == m_room->localUserId();
    m_editor->setReadOnly(!(mayEdit && free));
}

void NotesWidget::checkEditPermission()
{
    // The release comes first because releaseEdit still reads m_editAllowed and may enable editing
    // again. Clearing the right and setting the editor read-only must follow it to have the last
    // word.
    if (m_ownerId != 0 && m_ownerId == m_room->localUserId()) {
        releaseEdit();
        // An open menu may still offer the edit commands that were added while editing was
        // allowed.
        m_contextMenu->close();
    }
    m_editAllowed = false;
    const bool print = m_room->hasPermission(RoomPermission::Print);
    const bool exports = m_room->hasPermission(RoomPermission::Export);
    if (print || exports) {
        m_menuBar->show();
        m_fileMenu->menuAction()->setVisible(true);
        m_actionPrint->setVisible(print);
        m_actionPrintPreview->setVisible(print);
        for (QAction* a : { m_actionExportHtml, m_actionExportText, m_actionExportPdf })
            a->setVisible(exports);
        for (QMenu* menu : { m_editMenu, m_bulletsMenu, m_formatMenu })
            menu->menuAction()->setVisible(false);
        m_actionFileClose->setVisible(false);
    } else {
        m_menuBar->hide();
    }
    m_formatToolBar->hide();
    m_reducedToolBar->hide();
    m_editor->setReadOnly(true);
}

// ---- Sending local changes ----

void NotesWidget::textChanged()
{
    // Changes during a pending update need no timer of their own, since the whole document is read
    // when the timer fires. Changes at 0, 100 and 450 ms go out together at 500 ms, and one at 520
    // ms opens a new interval that ends at 1020 ms.
    if (!m_sendingEnabled || m_textUpdatePending)
        return;
    m_textUpdatePending = true;
    m_textTimer.start();
}

void NotesWidget::onTextChangedTimer()
{
    // Text and position are read at the same moment so that they match. If checkAllowEdit refuses,
    // because another user took the editing during the wait, this payload is dropped and not tried
    // again.
    const QByteArray payload = compressedNotes();
    const int position = m_editor->textCursor().position();
    if (checkAllowEdit())
        emit sendTextUpdated(payload, position);
    m_textUpdatePending = false;
}

void NotesWidget::selectionChanged()
{
    if (!m_sendingEnabled || m_selectionUpdatePending)
        return;
    m_selectionUpdatePending = true;
    m_selectionTimer.start();
}

void NotesWidget::onSelectionTimer()
{
    const QTextCursor cursor = m_editor->textCursor();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    // The empty selection is ruled out first, so that it does not reach checkAllowEdit, which
    // could take the editing. start is never greater than end here, so the direction of the
    // selection is not passed on.
    if (start != end && checkAllowEdit())
        emit sendTextSelected(start, end);
    m_selectionUpdatePending = false;
}

void NotesWidget::cursorPositionChanged()
{
    // Runs before the sending check, so the alignment display also follows cursor moves that come
    // from the room.
    showAlignment(m_editor->alignment());
    if (!m_sendingEnabled)
        return;
    const QTextCursor cursor = m_editor->textCursor();
    // Typing at the end of a line sends its position with the text.
    if (cursor.atBlockEnd())
        return;
    // Placing the cursor inside a line is enough to take the editing when nobody holds it, because
    // checkAllowEdit claims it.
    if (checkAllowEdit())
        emit sendTextCursorMoved(cursor.position());
}

// ---- The stored form ----

QString NotesWidget::notesHtml()
{
    // The former value is kept and put back instead of simply setting true, so that a call made
    // while sending is off does not switch it on.
    const bool sending = m_sendingEnabled;
    m_sendingEnabled = false;
    // The title carries the mark by which unwrapAlignedLists recognises a document whose lists
    // were wrapped here.
    m_editor->document()->setMetaInformation(
        QTextDocument::DocumentTitle, kTitlePrefix + QStringLiteral(" (") + m_documentName + QStringLiteral(")"));
    const QString html = m_editor->document()->toHtml(QByteArrayLiteral("utf-8"));
    m_sendingEnabled = sending;
    return wrapAlignedLists(html);
}

QByteArray NotesWidget::compressedNotes()
{
    // qCompress writes the uncompressed length as four big-endian bytes and then a zlib stream,
    // which is the form inflateNotes reads.
    return qCompress(notesHtml().toUtf8());
}

// Goes through the outermost lists one by one and puts each that holds an align attribute into a
// table with that alignment. Nested lists get no table of their own, because the search resumes
// behind the whole outer list.
QString NotesWidget::wrapAlignedLists(const QString& source)
{
    static const QRegularExpression opening(QStringLiteral("<ol |<ul "));
    static const QRegularExpression closing(QStringLiteral("</ol>|</ul>"));
    QString html = source;
    int from = 0;
    for (;;) {
        const QRegularExpressionMatch open = opening.match(html, from);
        if (!open.hasMatch())
            break;
        const int openAt = open.capturedStart();
        QRegularExpressionMatch close = closing.match(html, openAt);
        if (!close.hasMatch())
            break;
        int closeAt = close.capturedStart();
        // A nested list closes first: each list opened inside takes one more closing tag.
        QRegularExpressionMatch inner = opening.match(html, openAt + 1);
        bool lost = false;
        // For an outer list holding one inner list, closeAt starts at the inner closing tag. The
        // inner opening lies before it, so closeAt moves on to the second closing tag; no further
        // opening is found and the outer list's end is known.
        while (inner.hasMatch() && inner.capturedStart() < closeAt) {
            close = closing.match(html, closeAt + 1);
            if (!close.hasMatch()) {
                lost = true;
                break;
            }
            closeAt = close.capturedStart();
            inner = opening.match(html, inner.capturedStart() + 1);
        }
        // With too few closing tags the list's end is unknown, so the work stops. Lists wrapped
        // before this one keep their tables.
        if (lost)
            break;
        const int endOfList = closeAt + close.capturedLength();
        // Takes the first align attribute after the list's opening, up to the next blank, so
        // 'align="center" style=...' yields 'align="center"'. A list without one before its
        // closing tag is skipped unchanged.
        const int alignAt = html.indexOf(QLatin1String("align="), openAt);
        const int blankAt = alignAt < 0 ? -1 : html.indexOf(QLatin1Char(' '), alignAt);
        if (alignAt < 0 || blankAt < 0 || alignAt >= closeAt || blankAt >= closeAt) {
            from = endOfList;
            continue;
        }
        const QString attribute = html.mid(alignAt, blankAt - alignAt);
        // The end marker goes in first: inserting at openAt first would shift endOfList.
        html.insert(endOfList, kEndMarker);
        const QString begin = kBeginMarker + attribute + QStringLiteral("><tr><td>");
        html.insert(openAt, begin);
        // Both insertions lie before the new start. With endOfList at 300, an opening of 200
        // characters and an end marker of 70, the search goes on at 570 and does not find the same
        // list again.
        from = endOfList + begin.size() + kEndMarker.size();
    }
    return html;
}

QString NotesWidget::unwrapAlignedLists(const QString& source)
{
    // Without the title mark the document is returned unchanged, so tables from other sources are
    // not touched.
    if (source.indexOf(kTitleMark) <= 0)
        return source;
    // The lazy parts make each match stop at the nearest inner cell, so one match does not run on
    // into the next wrapped list. The alignment is matched loosely because it differs from list to
    // list.
    static const QRegularExpression begin(
        QStringLiteral("<!-- Ostrel Palvek Table.*?<table .*?><tr><td><table .*?><tr><td>"),
        QRegularExpression::DotMatchesEverythingOption);
    QString html = source;
    html.remove(begin);
    html.remove(kEndMarker);
    return html;
}

// ---- Edit commands and the context menu ----

void NotesWidget::editUndo()
{
    // Only the right to edit is checked here. The change itself passes through textChanged like
    // typing, and the timer settles the holding before anything is sent.
    if (m_editAllowed)
        m_editor->undo();
}

void NotesWidget::editRedo()
{
    if (m_editAllowed)
        m_editor->redo();
}

void NotesWidget::editCut()
{
    if (m_editAllowed)
        m_editor->cut();
}

void NotesWidget::editCopy()
{
    // No check of the right to edit: copying leaves the document unchanged and is open to readers.
    m_editor->copy();
}

void NotesWidget::editPaste()
{
    if (m_editAllowed)
        m_editor->paste();
}

void NotesWidget::editSelectAll()
{
    if (m_editAllowed)
        m_editor->selectAll();
}

void NotesWidget::clipboardDataChanged()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // Uses the same test as canInsertFromMimeData, so paste is offered only for content the editor
    // would accept. The clipboard's data pointer may be null.
    m_actionPaste->setEnabled(data && data->hasText());
}

void NotesWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu is filled anew at each request, so it follows the right to edit as it stands at
    // that moment.
    m_contextMenu->clear();
    if (m_editAllowed) {
        m_contextMenu->addAction(m_actionUndo);
        m_contextMenu->addAction(m_actionRedo);
        m_contextMenu->addSeparator();
        m_contextMenu->addAction(m_actionCut);
        m_contextMenu->addAction(m_actionCopy);
        m_contextMenu->addAction(m_actionPaste);
        m_contextMenu->addAction(m_actionSelectAll);
    } else {
        m_contextMenu->addAction(m_actionCopy);
        m_contextMenu->addAction(m_actionSelectAll);
    }
    // popup returns at once instead of waiting for a choice, so permission changes can still
    // arrive while the menu is open, and checkEditPermission can close it.
    m_contextMenu->popup(event->globalPos());
    event->accept();
}

// ---- Closing and paging ----

void NotesWidget::onCloseButton()
{
    // The permission is checked at the moment of the click. close() then leads to closeEvent,
    // which announces it.
    if (m_room->hasPermission(RoomPermission::NavigateContent))
        close();
}

void NotesWidget::closeEvent(QCloseEvent* event)
{
    // The widget is hidden before hideme goes out, so receivers find it already out of sight.
    hide();
    event->accept();
    emit hideme();
}

void NotesWidget::onPageLeft()
{
    // The text is not changed here. Turning the page is left to whoever is connected to the
    // signal.
    emit pageLeft();
}

void NotesWidget::onPageRight()
{
    emit pageRight();
}

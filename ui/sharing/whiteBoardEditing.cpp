// The whiteboard's commands besides drawing: its context menu, colour, size and rotation, the board's own
// copy and paste, pasting from the system clipboard, importing image files and dropping them on the
// board. Whatever a command changes is stored in the room at once.
#include "base/globals.h"
#include "base/log.h"
#include "protocol/roomApi.h"
#include "store/contentTypes.h"
#include "store/permissionIds.h"
#include "ui/foundation/fileDialogs.h"
#include "ui/foundation/pictureBytes.h"
#include "ui/foundation/receivedPictures.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/vDialog.h"
#include "ui/sharing/whiteBoard.h"
#include "ui/sharing/whiteBoardHost.h"
#include "ui/sharing/whiteBoardItem.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QUrl>
#include <algorithm>

namespace {

// Qt's item models offer dragged rows in this format. The three drag handlers below refuse it, so
// a row dragged out of a list or tree is not taken for a dropped file.
const char* const kItemRowsFormat = "application/x-qstandarditemmodeldatalist";
// Distance from the scene's top-left corner, in scene units, of a system clipboard paste made
// while the cursor is off the board.
constexpr double kPasteMargin = 50.0;

QByteArray encodedPng(const QPixmap& pixmap)
{
    return pictureBytes(pixmap, "PNG");
}

// An annotation without points counts as starting at (0, 0), so the move worked out from it is
// simply the paste position.
QPoint firstPoint(const Annotation& a)
{
    return a.points.isEmpty() ? QPoint() : a.points.first();
}

} // namespace

// ---- The context menu ----

void WhiteBoard::buildContextMenu()
{
    m_menu = new QMenu(this);
    m_menu->setFont(sharedFont11pt());
    // The actions are kept by their enum value: contextMenuEvent sets their state through the
    // array and later finds the chosen one in it again.
    auto add = [this](MenuAction id, const QString& text) {
        QAction* action = m_menu->addAction(text);
        m_menuActions[id] = action;
        return action;
    };
    // Whether context menus show shortcuts depends on the platform, so it is asked for on each
    // action that has one.
    auto shortcut = [](QAction* action, QKeySequence::StandardKey key) {
        action->setShortcut(QKeySequence(key));
        action->setShortcutVisibleInContextMenu(true);
    };
    add(MenuImport, tr("&Import image"));
    add(MenuBringToFront, tr("&Bring to front"));
    add(MenuSendToBack, tr("&Send to back"));
    m_menu->addSeparator();
    shortcut(add(MenuCut, tr("C&ut")), QKeySequence::Cut);
    shortcut(add(MenuCopy, tr("Cop&y")), QKeySequence::Copy);
    shortcut(add(MenuPaste, tr("&Paste")), QKeySequence::Paste);
    m_menu->addSeparator();
    add(MenuRestoreSize, tr("&Restore original size"));
    add(MenuRemoveScale, tr("Re&move scale"));
    add(MenuRemoveRotation, tr("Remo&ve rotation"));
    add(MenuColor, tr("&Color"));
    add(MenuDelete, tr("&Delete"));
    add(MenuEraseAll, tr("&Erase all annotations"));
    add(MenuAttachBackground, tr("Attac&h background"));
    add(MenuDetachBackground, tr("Detach back&ground"));
    QAction* larger = add(MenuLarger, tr("Make larger"));
    shortcut(larger, QKeySequence::ZoomIn);
    // In a menu, text after a tab fills the shortcut column and is shown in place of the key
    // sequence set just before.
    larger->setText(tr("Make larger") + QStringLiteral("\tCtrl+"));
    QAction* smaller = add(MenuSmaller, tr("Make smaller"));
    shortcut(smaller, QKeySequence::ZoomOut);
    smaller->setText(tr("Make smaller") + QStringLiteral("\tCtrl-"));
}

bool WhiteBoard::hasSelection() const
{
    return !m_selection.isEmpty();
}

void WhiteBoard::showNoPermission()
{
    new VDialog(
        nullptr, nullptr, gFullProductName, tr("Sorry, you do not have permission to do this right now."), this, true);
}

// Sets the state of the entries from the current item, the selection, the view and the permissions
// each time before the menu opens, then runs the chosen entry. Without a room or the right to
// annotate no menu appears.
void WhiteBoard::contextMenuEvent(QContextMenuEvent* event)
{
    RoomApi* r = room();
    if (!r || !canAnnotate())
        return;
    // The release that would end a stroke may go to the menu, so the stroke flag is cleared before
    // the menu runs.
    m_drawing = false;
    WhiteBoardItem* item = m_current;
    const bool erase = r->hasPermission(RoomPermission::EraseAnnotations);
    const bool eraseEnabled = !annotationItems().isEmpty() && erase;
    const bool image = item && item->annotation().kind == Annotation::KindImage;
    m_menuActions[MenuBringToFront]->setEnabled(item != nullptr);
    m_menuActions[MenuSendToBack]->setEnabled(item != nullptr);
    m_menuActions[MenuRestoreSize]->setEnabled(image);
    // With a current item the entry concerns that item's stored scale. Without one it concerns the
    // zoom of the view, and is offered only when the view is zoomed and not fitted.
    if (item)
        m_menuActions[MenuRemoveScale]->setEnabled(item->annotation().scale != 1.0);
    else
        m_menuActions[MenuRemoveScale]->setEnabled(transform().m11() != 1.0 && !m_fit);
    m_menuActions[MenuRemoveRotation]->setEnabled(item != nullptr && item->annotation().rotation != 0.0);
    m_menuActions[MenuColor]->setEnabled(item != nullptr && !image);
    m_menuActions[MenuCut]->setEnabled(item != nullptr || hasSelection());
    m_menuActions[MenuCopy]->setEnabled(item != nullptr || hasSelection());
    m_menuActions[MenuPaste]->setEnabled(canPaste());
    m_menuActions[MenuDelete]->setEnabled(item != nullptr && erase);
    m_menuActions[MenuEraseAll]->setEnabled(eraseEnabled);
    // These two entries are hidden, not greyed. Attaching needs a current item and detaching needs
    // none, so they are never shown together.
    m_menuActions[MenuAttachBackground]->setVisible(item != nullptr && isOriginalImage(item));
    m_menuActions[MenuDetachBackground]->setVisible(!item && !m_background.isNull());
    m_menuActions[MenuLarger]->setVisible(item != nullptr);
    m_menuActions[MenuSmaller]->setVisible(item != nullptr);

    // On X11 the menu opens on the press and its loop takes the release: the click's point is taken here.
    if (canPaste() && event->reason() == QContextMenuEvent::Mouse)
        m_pastePosition = mapToScene(event->pos());
    // exec() runs an event loop of its own, in which the board may be deleted. The guard is tested
    // before any member is touched again; a menu closed without a choice gives null.
    QPointer<WhiteBoard> self(this);
    QAction* chosen = m_menu->exec(event->globalPos());
    if (!self || !chosen)
        return;
    // The permission may have gone while the menu was open.
    if (!canAnnotate()) {
        showNoPermission();
        return;
    }
    for (int i = 0; i < MenuActionCount; ++i)
        if (m_menuActions[i] == chosen)
            runMenuAction(i);
}

void WhiteBoard::runMenuAction(int action)
{
    RoomApi* r = room();
    // Asked again here, because the state of the menu entries dates from when the menu opened.
    const bool erase = r && r->hasPermission(RoomPermission::EraseAnnotations);
    switch (action) {
    case MenuImport: {
        // The chosen files come back through onImportFilesSelected. The slot is named as text, so
        // renaming it or changing its parameters still compiles but breaks the import.
        auto* chooser = new VFileDialog(this, SLOT(onImportFilesSelected(const QStringList&)));
        chooser->setOption(QFileDialog::DontUseNativeDialog);
        chooser->setWindowTitle(tr("Import image"));
        chooser->setDirectory(QDir::homePath());
        chooser->setFileMode(QFileDialog::ExistingFiles);
        // Kept in a variable because selectNameFilter must be given the very text that was put in
        // the filter list, translation included.
        const QString all = tr("All Image files (*.bmp *.dib *.gif *.jpg *.jpeg *.jpe *.jif *.jfif *.jfi *.png *.tiff "
                               "*.tif)");
        chooser->setNameFilter(all
            + QStringLiteral(";;BMP (*.bmp *.dib);;GIF (*.gif);;JPG (*.jpg *.jpeg *.jpe *.jif *.jfif *.jfi);;PNG "
                             "(*.png);; TIFF (*.tiff *.tif)"));
        chooser->selectNameFilter(all);
        chooser->showRaiseActivate();
        break;
    }
    case MenuBringToFront:
    case MenuSendToBack: {
        // The targets are moved one after another in the order of the selection, so that order
        // decides how they end up stacked among themselves.
        const QList<WhiteBoardItem*> targets = commandTargets();
        for (WhiteBoardItem* item : targets) {
            if (action == MenuBringToFront)
                bringToFront(item);
            else
                sendToBack(item);
        }
        break;
    }
    case MenuRestoreSize:
        restoreOriginalSize();
        break;
    case MenuRemoveScale:
        removeScale();
        break;
    case MenuRemoveRotation:
        removeRotation();
        break;
    case MenuLarger:
        enlargeSelected();
        break;
    case MenuSmaller:
        shrinkSelected();
        break;
    case MenuColor:
        chooseColor();
        break;
    case MenuCut:
        cut();
        break;
    case MenuCopy:
        copy();
        break;
    case MenuPaste:
        paste();
        break;
    case MenuAttachBackground:
        attachBackground(m_current);
        // With no current item left, the next context menu can offer to detach the background.
        setCurrentItem(nullptr, true);
        break;
    case MenuDetachBackground:
        detachBackground();
        break;
    case MenuDelete:
        if (!erase)
            break;
        // A selection goes before the current item, as it does in cut and copy.
        if (!m_selection.isEmpty())
            deleteSelected();
        else
            deleteItem(m_current);
        break;
    case MenuEraseAll:
        // The board erases nothing itself here: the host is told and decides what follows. Without
        // a host the command does nothing.
        if (erase && m_host)
            m_host->onWhiteBoardEraseAll(this);
        break;
    default:
        break;
    }
}

QList<WhiteBoardItem*> WhiteBoard::commandTargets() const
{
    QList<WhiteBoardItem*> targets;
    // The current item is used only when the list is empty. A list of three items of which two are
    // selected gives those two; a list with none selected gives no targets, and the command does
    // nothing.
    if (m_selection.isEmpty()) {
        if (m_current)
            targets.append(m_current);
        return targets;
    }
    for (WhiteBoardItem* item : m_selection)
        if (item->isSelected())
            targets.append(item);
    return targets;
}

// Sends what the annotation holds, not what the scene item shows, so callers change the annotation
// before they call this.
void WhiteBoard::storeNow(WhiteBoardItem* item)
{
    sendChangedSubItem(item->annotation(), true);
}

// ---- Colour, size and rotation ----

void WhiteBoard::setAnnotationColor(const QColor& colour)
{
    // Kept even when there is nothing to recolour: chooseColor starts from it when no item is
    // current.
    m_colour = colour;
    const QList<WhiteBoardItem*> targets = m_selection.isEmpty()
        ? (m_current ? QList<WhiteBoardItem*> { m_current } : QList<WhiteBoardItem*>())
        : m_selection;
    for (WhiteBoardItem* item : targets) {
        item->recolour(colour);
        storeNow(item);
    }
    // One request after the loop covers all the recoloured items.
    scheduleThumbnail();
}

void WhiteBoard::chooseColor()
{
    const QColor start = m_current ? m_current->displayColour() : m_colour;
    const QColor chosen = QColorDialog::getColor(start, this, QString(), QColorDialog::DontUseNativeDialog);
    // A cancelled dialog gives an invalid colour, and nothing is changed or stored.
    if (!chosen.isValid())
        return;
    m_colour = chosen;
    setAnnotationColor(chosen);
}

void WhiteBoard::removeScale()
{
    WhiteBoardItem* item = m_current;
    if (!item) {
        // Only the view: nothing of the board changes.
        resetTransform();
        return;
    }
    // The annotation is what gets stored and the scene item is what is seen, so the scale is reset
    // in both. Resetting only the item would leave the old scale in the room.
    Annotation& a = item->annotation();
    a.scale = 1.0;
    a.baseScale = 1.0;
    a.zoom = 1.0;
    item->setScale(1.0);
    item->update();
    storeNow(item);
    scheduleThumbnail();
}

void WhiteBoard::removeRotation()
{
    WhiteBoardItem* item = m_current;
    if (!item)
        return;
    // The stored angle and the shown angle are set together, as with the scale.
    item->annotation().rotation = 0.0;
    item->setRotation(0.0);
    item->update();
    storeNow(item);
    scheduleThumbnail();
}

void WhiteBoard::restoreOriginalSize()
{
    WhiteBoardItem* item = m_current;
    // The first two points of an image are the corners of its box; with fewer there is no place to
    // restore it to.
    if (!item || item->annotation().kind != Annotation::KindImage || item->annotation().points.size() < 2)
        return;
    Annotation& a = item->annotation();
    // The box is rebuilt from its first corner at one board unit per picture pixel. A first corner
    // at (101, 51) and a picture of 200 by 100 give a box from (100, 50) to (300, 150), which is
    // then stored in per-mille. The corner is kept from going below 0.
    const QPointF first = toBoardPoint(a.points.first());
    const QPointF topLeft(std::max(0.0, first.x() - 1), std::max(0.0, first.y() - 1));
    const QSizeF size = item->picture().size();
    a.points = { toPerMille(topLeft), toPerMille(topLeft + QPointF(size.width(), size.height())) };
    a.scale = 1.0;
    a.zoom = 1.0;
    item->updateGeometry(true);
    item->update();
    storeNow(item);
    scheduleThumbnail();
}

void WhiteBoard::enlargeSelected()
{
    for (WhiteBoardItem* item : commandTargets())
        item->zoomIn();
}

void WhiteBoard::shrinkSelected()
{
    for (WhiteBoardItem* item : commandTargets())
        item->zoomOut();
}

// ---- The board's own clipboard ----

void WhiteBoard::copy()
{
    // Each copy starts the steps anew, so the first paste without a position lies 20 per-mille
    // from the original: about 20 units across and 15 down on a board of 1024 by 768.
    m_pasteOffset = QPointF(kPasteStep, kPasteStep);
    if (!m_selection.isEmpty()) {
        m_copiedSelection.clear();
        m_copiedPixmaps.clear();
        for (WhiteBoardItem* item : qAsConst(m_selection)) {
            if (!item->isSelected())
                continue;
            // The two lists run in step: the picture at an index belongs to the annotation at the
            // same index, so one must not be changed without the other.
            m_copiedSelection.append(item->annotation());
            m_copiedPixmaps.append(item->picture());
        }
        return;
    }
    // paste looks at these lists first, so an older copied selection has to go before a single
    // item is copied.
    m_copiedSelection.clear();
    m_copiedPixmaps.clear();
    if (m_current) {
        m_copied = std::make_unique<Annotation>(m_current->annotation());
        m_copiedPixmap = m_current->picture();
    }
}

void WhiteBoard::cut()
{
    // Copied first, because deleting takes away the items that the copy is made from.
    copy();
    if (m_selection.isEmpty())
        deleteItem(m_current);
    else
        deleteSelected();
}

void WhiteBoard::clipboardChanged()
{
    // Once the single copy is gone, paste goes on to the system clipboard, unless a copied
    // selection is held.
    m_copied.reset();
    m_copiedPixmap = QPixmap();
}

bool WhiteBoard::canPaste() const
{
    if (m_copied || !m_copiedSelection.isEmpty())
        return true;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    return data && (!QApplication::clipboard()->text().isEmpty() || data->hasImage());
}

// Looks for something to paste in a fixed order: the copied selection, the single copied
// annotation, then the system clipboard.
void WhiteBoard::paste()
{
    if (!canAnnotate())
        return;
    if (!m_copiedSelection.isEmpty()) {
        pasteCopiedSelection();
        return;
    }
    if (m_copied) {
        // A copy of its own, because clipboardChanged frees m_copied and a reference to it would
        // then dangle.
        const Annotation copied = *m_copied;
        QPoint move;
        // A null point, (0, 0), stands for no position. With one, the move is a difference in
        // per-mille: a position of (500, 400) and a first point of (120, 100) give (380, 300),
        // which brings that point to the click. Without one, pastes step by 20, 40, 60, so that
        // they do not cover each other.
        if (!m_pastePosition.isNull()) {
            move = toPerMille(m_pastePosition) - firstPoint(copied);
        } else {
            move = m_pasteOffset.toPoint();
            m_pasteOffset += QPointF(kPasteStep, kPasteStep);
        }
        if (pasteAnnotation(copied, m_copiedPixmap, move, false)) {
            raisePointers();
            scheduleThumbnail();
        }
        return;
    }
    pasteFromClipboard();
}

bool WhiteBoard::pasteAnnotation(const Annotation& copied, const QPixmap& pixmap, const QPoint& move, bool logMissing)
{
    RoomApi* r = room();
    if (!r)
        return false;
    // Only an annotation with a data block takes up storage worth asking about. The question comes
    // before the item is made, so a refusal leaves nothing to undo.
    if (copied.dataId.isNotNull() && m_host && !m_host->boardCheckStorageLimit(int64_t(copied.dataSize), this))
        return false;
    auto* item = new WhiteBoardItem(this);
    Annotation& a = item->annotation();
    a = copied;
    // The assignment above brought the original's id along. Two items with one id would share an
    // entry in the board's index.
    a.id = Guid::generate();
    if (a.kind == Annotation::KindImage)
        item->setPicture(pixmap);
    a.moveBy(move.x(), move.y());
    DBData* block = nullptr;
    if (a.dataId.isNotNull()) {
        if (DBData* cached = r->getData(a.dataId, DataTypeImage, true)) {
            // A copy of its own, so that deleting either image leaves the other whole.
            block = new DBData(Guid::generate(), DataTypeImage, cached->blob, cached->size);
            cached->release();
            a.dataId = block->dataID;
            a.dataSize = uint32_t(block->size);
            applyImageData(block, item);
        } else if (!pixmap.isNull()) {
            // With the block no longer at hand, the picture kept at copy time is encoded anew, so
            // an image that was stored as JPEG is stored as PNG in the copy.
            const QByteArray png = encodedPng(pixmap);
            block = new DBData(Guid::generate(), DataTypeImage, png.constData(), png.size());
            a.dataId = block->dataID;
            a.dataSize = uint32_t(block->size);
        } else if (logMissing) {
            // In this case the copy keeps the data id of the original, and no block is sent with
            // it.
            VLOG << "pixmap copy not found in paste annotation";
        }
    }
    // The scene owns the item from here on.
    m_scene->addItem(item);
    item->refresh();
    // Locks the newcomer like the items already there.
    if (m_locked)
        lockItems();
    // Sent only now that the id, the points and the data id are final, since the annotation goes
    // out as it stands.
    sendNewSubItem(a, block);
    if (block)
        block->release();
    item->update();
    bringToFront(item);
    return true;
}

void WhiteBoard::pasteCopiedSelection()
{
    if (!canAnnotate() || m_copiedSelection.isEmpty())
        return;
    const QList<Annotation> copies = m_copiedSelection;
    const QList<QPixmap> pixmaps = m_copiedPixmaps;
    const bool atPosition = !m_pastePosition.isNull();
    // One move, taken from the first annotation, serves the whole selection and so keeps its
    // layout. With first points at (100, 100) and (300, 200) and a position of (400, 400), the
    // move is (300, 300) and the second lands at (600, 500).
    const QPoint once = atPosition ? toPerMille(m_pastePosition) - firstPoint(copies.first()) : QPoint();
    for (int i = 0; i < copies.size(); ++i) {
        const QPoint move = atPosition ? once : m_pasteOffset.toPoint();
        // A refusal ends the paste, but the annotations pasted before it stay on the board.
        if (!pasteAnnotation(copies.at(i), i < pixmaps.size() ? pixmaps.at(i) : QPixmap(), move, true))
            return;
    }
    // Advanced once per paste and not per item, so all items of one paste move equally far.
    m_pasteOffset += QPointF(kPasteStep, kPasteStep);
    raisePointers();
    scheduleThumbnail();
}

// ---- Pasting from the system clipboard ----

void WhiteBoard::pasteFromClipboard()
{
    RoomApi* r = room();
    if (!r)
        return;
    const QRectF rect = sceneRect();
    QPointF at = mapToScene(viewport()->mapFromGlobal(QCursor::pos()));
    // With the cursor off the board, pastes step down from the corner. In a scene of 1024 by 768
    // from (0, 0), they land at 70, 90 and so on up to 750 in both directions; 770 would lie
    // outside, so the next starts again at 50. A scene too small even for the margin gets its
    // paste at (0, 0).
    if (!rect.contains(at)) {
        const QPointF margin(kPasteMargin, kPasteMargin);
        at = rect.topLeft() + margin + m_pasteOffset;
        if (!rect.contains(at)) {
            at = rect.topLeft() + margin;
            m_pasteOffset = QPointF();
            if (!rect.contains(at))
                at = QPointF();
        }
        m_pasteOffset += QPointF(kPasteStep, kPasteStep);
    }
    m_pastePosition = at;
    // createImageItem takes a view point and maps it back to the scene itself.
    const QPoint viewAt = mapFromScene(at);

    QClipboard* clipboard = QApplication::clipboard();
    const QMimeData* data = clipboard->mimeData();
    if (!data)
        return;
    for (const QString& format : data->formats())
        VLOG << "clipboard format " << format;

    // Files come first, since a copied file is often offered as text too and would otherwise be
    // pasted as its name. If no file yields an image, the picture and then the text are tried.
    if (data->hasUrls()) {
        bool made = false;
        for (const QUrl& url : data->urls()) {
            const QString path = url.toLocalFile();
            if (path.isEmpty() || !QFileInfo::exists(path))
                continue;
            QByteArray bytes;
            bool refused = false;
            if (!readImageFile(path, bytes, &refused)) {
                // The storage limit ends the whole paste, while a file that cannot be read or has
                // the wrong size is only skipped.
                if (refused)
                    return;
                continue;
            }
            if (WhiteBoardItem* item = createImageItem(bytes, bytes.size(), viewAt)) {
                bringToFront(item);
                raisePointers();
                made = true;
            }
        }
        if (made)
            return;
    }

    QPixmap pixmap = clipboard->pixmap();
    if (pixmap.isNull() && data->hasImage())
        pixmap = QPixmap::fromImage(clipboard->image());
    if (!pixmap.isNull()) {
        // The limit is asked with the size of the PNG, as that is the form in which the picture is
        // stored.
        const QByteArray png = encodedPng(pixmap);
        if (m_host && !m_host->boardCheckStorageLimit(png.size(), this))
            return;
        if (WhiteBoardItem* item = createImageItemFromPixmap(pixmap, viewAt)) {
            bringToFront(item);
            raisePointers();
        }
        return;
    }

    const QString text = clipboard->text();
    if (text.isEmpty())
        return;
    auto* item = new WhiteBoardItem(this);
    Annotation& a = item->annotation();
    a.id = Guid::generate();
    a.red = a.green = a.blue = 0;
    a.kind = Annotation::KindText;
    const QPoint topLeft = toPerMille(at);
    // A square in per-mille is not square on the board: 400 by 400 is about 410 by 307 units at
    // 1024 by 768.
    a.points = { topLeft, topLeft + QPoint(kPastedTextSize, kPastedTextSize) };
    m_scene->addItem(item);
    m_pending = item;
    item->refresh();
    // The words are taken as they are, never as markup.
    item->setPlainText(text);
    // Reads the words back from the item, so it must follow setPlainText, and it fills the
    // annotation's text, so it must come before the annotation is sent.
    setWrappedText(item);
    sendNewSubItem(a, nullptr);
    setCurrentItem(item, true);
    item->setEditing(true);
    bringToFront(item);
    item->setFocus();
    raisePointers();
    scheduleThumbnail();
}

void WhiteBoard::setWrappedText(WhiteBoardItem* item)
{
    if (!item)
        return;
    const QFontMetricsF metrics(item->font());
    const double width = item->itemRect().width() + metrics.horizontalAdvance(QStringLiteral("WWW"));
    const QStringList words = item->toPlainText().split(QLatin1Char(' '));
    QStringList lines;
    QString line;
    for (const QString& word : words) {
        // Words are added while the line stays below the width. With 10 units per character and a
        // width of 75, "aaa bbb" measures 70 and fits; adding "ccc" would make 110, so that word
        // starts the next line.
        if (metrics.horizontalAdvance(line + word) < width) {
            line += word + QLatin1Char(' ');
        } else if (!line.isEmpty()) {
            lines.append(line);
            line = word + QLatin1Char(' ');
        } else {
            // A word too wide for an empty line gets a line of its own and is not split.
            lines.append(word);
        }
    }
    if (!line.isEmpty())
        lines.append(line);
    QString markup;
    for (QString l : qAsConst(lines)) {
        // Drops the blank that was added after the last word of the line.
        if (l.endsWith(QLatin1Char(' ')))
            l.chop(1);
        markup += QStringLiteral("<p style = \" margin - top:0px; margin - bottom:0px; margin - left:0px; margin - "
                                 "right:0px; -qt - block - indent:0; text - indent:0px; \">")
            + l.toHtmlEscaped() + QStringLiteral("</p>");
    }
    // Changes only the item and its annotation; sending the result is left to the caller.
    item->annotation().text = markup;
    item->refresh();
}

// ---- Images from bytes, pictures and files ----

WhiteBoardItem* WhiteBoard::placeImage(
    WhiteBoardItem* item, const QPixmap& pixmap, const QPointF& at, const QByteArray& block)
{
    // The common end of both ways to make an image. The caller has set the id and the kind; the
    // place, the picture and the data block are added here before the annotation is sent.
    Annotation& a = item->annotation();
    m_scene->addItem(item);
    const QRectF placed = placedInPage(at, QSizeF(pixmap.size()));
    // Only the box shrinks for a picture larger than the page; the bytes stored are the full ones.
    a.points = { toPerMille(placed.topLeft()), toPerMille(placed.bottomRight()) };
    item->setPicture(pixmap);
    item->refresh();
    if (m_locked)
        lockItems();
    // The bytes get a block with an id of its own, which must be in the annotation before it is
    // sent, as it is the link between the two.
    auto* data = new DBData(Guid::generate(), DataTypeImage, block.constData(), block.size());
    a.dataId = data->dataID;
    a.dataSize = uint32_t(data->size);
    sendNewSubItem(a, data);
    data->release();
    return item;
}

QRectF WhiteBoard::placedInPage(const QPointF& at, const QSizeF& size) const
{
    if (m_width <= 0 || m_height <= 0)
        return QRectF(at, size);
    QSizeF shown = size;
    // On a page of 1024 by 768, a picture of 2048 by 1024 becomes 1024 by 512.
    if (shown.width() > m_width || shown.height() > m_height)
        shown.scale(QSizeF(m_width, m_height), Qt::KeepAspectRatio);
    // A picture of 300 by 200 wanted at (900, 700) on a page of 1024 by 768 is moved to (724,
    // 568). The shrinking above keeps the upper bounds from falling below 0, which std::clamp
    // requires.
    const double x = std::clamp(at.x(), 0.0, m_width - shown.width());
    const double y = std::clamp(at.y(), 0.0, m_height - shown.height());
    return QRectF(QPointF(x, y), shown);
}

WhiteBoardItem* WhiteBoard::createImageItem(const QByteArray& bytes, qint64 size, const QPoint& viewPosition)
{
    const QPointF at = mapToScene(viewPosition);
    auto* item = new WhiteBoardItem(this);
    Annotation& a = item->annotation();
    a.id = Guid::generate();
    a.red = a.green = a.blue = 0;
    a.kind = Annotation::KindImage;
    // Takes no more than the array holds, even if size says more. These bytes are what is stored,
    // not a new encoding of the picture.
    const QByteArray taken = bytes.left(int(std::min<qint64>(size, bytes.size())));
    // The image goes to everybody on the board as it is: one the others would refuse is refused here.
    const QPixmap pixmap = decodedPicture(taken);
    if (pixmap.isNull()) {
        VLOG << "Not a valid image";
        // The item has not entered the scene yet, so nothing else owns it.
        delete item;
        return nullptr;
    }
    return placeImage(item, pixmap, at, taken);
}

// A bare picture has no encoded bytes, so a PNG is made for storing. The storage limit is not
// asked here or in placeImage; the caller does that first.
WhiteBoardItem* WhiteBoard::createImageItemFromPixmap(const QPixmap& pixmap, const QPoint& viewPosition)
{
    if (pixmap.isNull())
        return nullptr;
    auto* item = new WhiteBoardItem(this);
    Annotation& a = item->annotation();
    a.id = Guid::generate();
    a.red = a.green = a.blue = 0;
    a.kind = Annotation::KindImage;
    return placeImage(item, pixmap, mapToScene(viewPosition), encodedPng(pixmap));
}

bool WhiteBoard::readImageFile(const QString& path, QByteArray& bytes, bool* refused)
{
    *refused = false;
    QFileInfo info(path);
    // From here on the checks and the reading concern the file the link points to.
    if (info.isSymLink())
        info = QFileInfo(info.symLinkTarget());
    if (!info.exists() || info.isDir())
        return false;
    const qint64 size = info.size();
    // Asked before the size is checked, so a file that is too large as an image can also count as
    // refused, which stops the caller's loop instead of skipping the file.
    if (m_host && !m_host->boardCheckStorageLimit(size, this)) {
        *refused = true;
        return false;
    }
    if (size < 1 || size >= kMaxImageFileBytes)
        return false;
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return !bytes.isEmpty();
}

bool WhiteBoard::importImageFile(const QString& path, const QPointF& position)
{
    QByteArray bytes;
    bool refused = false;
    // The return value alone cannot tell a refusal from an unusable file. This flag can, and it is
    // reset for each file so that an earlier refusal does not linger.
    m_importRefused = false;
    if (!readImageFile(path, bytes, &refused)) {
        m_importRefused = refused;
        return false;
    }
    WhiteBoardItem* item = createImageItem(bytes, bytes.size(), mapFromScene(position));
    if (!item)
        return false;
    bringToFront(item);
    raisePointers();
    return true;
}

void WhiteBoard::onImportFilesSelected(const QStringList& files)
{
    // The chooser ends with an empty list.
    if (files.isEmpty())
        return;
    // The permission may have gone while the chooser was open.
    if (!canAnnotate()) {
        showNoPermission();
        return;
    }
    // All files of one import are wanted at the same point, each later picture being brought in
    // front of the earlier ones.
    const QPointF at = m_pastePosition;
    for (const QString& file : files) {
        importImageFile(file, at);
        // The remaining files are not tried once the storage limit has refused one.
        if (m_importRefused)
            break;
    }
}

// ---- Drag and drop ----

void WhiteBoard::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(QLatin1String(kItemRowsFormat))) {
        event->ignore();
        return;
    }
    // Whatever else is dragged is accepted for now; whether it holds usable files is decided in
    // dropEvent.
    event->acceptProposedAction();
}

void WhiteBoard::dragMoveEvent(QDragMoveEvent* event)
{
    // Qt asks again for each move, so the refusal made on entering has to be repeated here.
    if (event->mimeData()->hasFormat(QLatin1String(kItemRowsFormat))) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void WhiteBoard::dropEvent(QDropEvent* event)
{
    if (event->mimeData()->hasFormat(QLatin1String(kItemRowsFormat))) {
        event->ignore();
        return;
    }
    // A point of the view, as createImageItem expects.
    const QPoint at = event->posF().toPoint();
    RoomApi* r = room();
    // Dropping files asks for the right to modify content, not for the right to annotate that the
    // menu and paste need.
    if (!r || !r->hasPermission(RoomPermission::ModifyContent)) {
        new VDialog(nullptr, nullptr, gFullProductName,
            tr("Sorry, you do not have permission to save content in this room."), this, true);
        event->ignore();
        return;
    }
    const QList<QUrl> urls = event->mimeData()->urls();
    // Only files are taken from a drop; text or a bare picture without a URL is ignored.
    if (urls.isEmpty()) {
        event->ignore();
        return;
    }
    for (const QUrl& url : urls) {
        const QString path = url.toLocalFile();
        // A URL that is not a local file gives an empty path and is skipped, as are folders and
        // files that do not exist.
        if (path.isEmpty() || QFileInfo(path).isDir() || !QFileInfo::exists(path))
            continue;
        QByteArray bytes;
        bool refused = false;
        if (!readImageFile(path, bytes, &refused)) {
            if (refused) {
                // Images made from earlier files of the same drop stay on the board.
                event->ignore();
                return;
            }
            continue;
        }
        if (WhiteBoardItem* item = createImageItem(bytes, bytes.size(), at)) {
            bringToFront(item);
            raisePointers();
            scheduleThumbnail();
        }
    }
    viewport()->update();
    event->acceptProposedAction();
}

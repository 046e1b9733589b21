// Bringing local files and folders into the room's content: the chooser, drops on the tree, pastes of
// an item copied from another room, the conversion prompt, comma-separated files made into tables, the
// upload dialog and the folders imported level by level after it closes.
#include "base/globals.h"
#include "base/log.h"
#include "base/objMsg.h"
#include "base/userPrefs.h"
#include "protocol/opcodes.h"
#include "store/contentTypes.h"
#include "store/dbItem.h"
#include "store/jsonItems.h"
#include "store/permissionIds.h"
#include "store/tableRecord.h"
#include "ui/content/contentFiles.h"
#include "ui/content/contentTree.h"
#include "ui/content/importDialogs.h"
#include "ui/content/myMimeData.h"
#include "ui/content/uploadContentDlg.h"
#include "ui/foundation/coverFlow.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/itemContent.h"
#include "ui/models/roomModel.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLocale>
#include <QMimeData>
#include <QSet>
#include <QStandardItem>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace {

// Pauses in milliseconds before queued work goes on; the first also precedes the folder check when
// a closed upload leaves no tables or folders.
constexpr int kConversionDelayMs = 50;
constexpr int kFolderCheckAfterDialogMs = 100;
constexpr int kFolderCheckAfterTableMs = 1000;
// The smallest table made from a file: one line holding a single field still gives two columns and
// two rows, with one cell.
constexpr int kFirstTableColumns = 2;
constexpr int kFirstTableRows = 2;

bool isFolderRowType(int type)
{
    return type == ItemTypeFolder || type == ItemTypeHandoutsFolder;
}

Guid idOf(const QModelIndex& row)
{
    return guidFromString(row.data(kContentIdRole).toString());
}

bool convertibleName(const QString& path)
{
    // The ending decides, in either case of letters: "Plan.PDF" counts, "plan.pdf.txt" does not.
    return path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)
        || path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
}

// Walks a folder for convertible files; each directory once, by its canonical path.
bool folderNeedsConversion(const QString& directory, QSet<QString>& seen)
{
    // The canonical path has links resolved, so a link back to a parent folder is recognised as
    // seen and the recursion ends. It is empty for a directory that does not exist.
    const QString canonical = QFileInfo(directory).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    if (seen.contains(canonical)) {
        VLOG << "Conversion check skips a folder met before: " << directory;
        return false;
    }
    seen.insert(canonical);
    // The same filter as in processNextFolder(), hidden and system entries included, so the check
    // looks at the entries the import would list.
    const QFileInfoList entries
        = QDir(directory).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (entry.isDir()) {
            if (folderNeedsConversion(entry.absoluteFilePath(), seen))
                return true;
        } else if (convertibleName(entry.fileName())) {
            return true;
        }
    }
    return false;
}

} // namespace

void ContentTree::setUpImport()
{
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
}

// ---- Entries ----

void ContentTree::importFiles(const QStringList& paths, const Guid& parent, int sortIndex)
{
    // Preferences are read anew at each import, so a change made since the last one counts. No
    // question is asked on this path: alwaysConvertContent alone decides whether .csv files become
    // tables.
    UserPrefs prefs;
    prefs.load();
    addFiles(paths, parent, quint16(sortIndex), prefs.alwaysConvertContent, true);
}

void ContentTree::onBrowse(const QModelIndex& row, const Guid& parent, int type, quint16 sortIndex)
{
    const QStringList chosen = chooseImportPaths();
    if (chosen.isEmpty())
        return;
    // Asked after the chooser, which runs its own event loop: the right may have been withdrawn
    // while it was open.
    if (!m_room->hasPermission(RoomPermission::ModifyContent)) {
        refuse(tr("Sorry, you do not have permission to do this right now."));
        return;
    }
    QStringList paths;
    for (const QString& path : chosen)
        if (!path.isEmpty())
            paths << path;
    if (paths.isEmpty()) {
        refuse(tr("No files found to transfer."));
        return;
    }
    if (isFolderRowType(type) && row.isValid())
        expand(row);
    UserPrefs prefs;
    prefs.load();
    // The prompt needs both something to convert and the user's wish to be asked; its answer comes
    // back in onFileConversionPromptAnswered(). Otherwise the stored preference decides.
    if (needsConversion(paths) && prefs.askToConvertContent)
        showConversionPrompt(paths, parent, sortIndex, true);
    else
        importFiles(paths, parent, sortIndex);
}

QStringList ContentTree::chooseImportPaths()
{
    FilesDialog chooser(this, tr("Upload files"), tr("Upload"), QDir::homePath(), QString());
    return chooser.exec() == QDialog::Accepted ? chooser.selectedPaths() : QStringList();
}

bool ContentTree::needsConversion(const QStringList& paths) const
{
    // One set for all paths, so a folder chosen along with its own parent is not walked twice.
    QSet<QString> seen;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (!info.exists())
            continue;
        if (info.isDir()) {
            if (folderNeedsConversion(path, seen))
                return true;
        } else if (convertibleName(info.isSymLink() ? info.symLinkTarget() : path) || convertibleName(path)) {
            return true;
        }
    }
    return false;
}

// ---- Drops ----

void ContentTree::dropEvent(QDropEvent* event)
{
    m_dragging = false;
    if (!m_room->isConnected()) {
        event->ignore();
        return;
    }
    if (!m_room->hasPermission(RoomPermission::ModifyContent)) {
        refuse(tr("Sorry, you do not have permission to save content in this room."));
        event->ignore();
        return;
    }
    const QPoint at = event->pos();
    const QModelIndex row = indexAt(at);
    // Finds the top quarter of a first row at the upper edge of the viewport: with rows 20 pixels
    // high, y = 4 probes 16 and meets the same row, y = 6 probes 24 and meets the next.
    const QModelIndex lower = indexAt(QPoint(at.x(), at.y() * 4));
    const bool topEdge = row.isValid() && row.row() == 0 && lower == row;
    const QMimeData* mime = event->mimeData();
    const int type = row.isValid() ? row.data(kContentTypeRole).toInt() : int(ItemTypeNoContentKind);

    if (mime->hasFormat(QLatin1String(kContentDragFormat))) {
        // A row dragged inside this tree moves there.
        if (event->source() == this) {
            if (row != QModelIndex(dragSource()))
                moveDraggedRow(dragSource(), row, topEdge);
            event->acceptProposedAction();
            return;
        }
        const auto* carried = qobject_cast<const MyMimeData*>(mime);
        // A drop from elsewhere without the gathered item (another program) has nothing to copy.
        if (!carried || !carried->content() || carried->roomWindow() == window()) {
            event->ignore();
            return;
        }
        // A null folder is the top level. Empty space means the end of the top level, a folder row
        // the end of that folder, another row that row's own place: dropped on row 3, the copy
        // gets sort index 3.
        Guid folder;
        quint16 sortIndex = 0;
        if (!row.isValid()) {
            sortIndex = quint16(m_room->nextSortIndex(folder));
        } else if (isFolderRowType(type)) {
            folder = idOf(row);
            sortIndex = quint16(m_room->nextSortIndex(folder));
            expand(row);
        } else {
            if (row.parent().isValid()) {
                folder = idOf(row.parent());
                expand(row.parent());
            }
            sortIndex = quint16(row.row());
        }
        m_folderCheckSource = folder;
        m_folderCheckTarget = folder;
        deepCopyInto(folder, sortIndex, *carried->content());
        event->acceptProposedAction();
        return;
    }

    Guid folder;
    quint16 sortIndex = 0;
    QModelIndex folderRow;
    if (!row.isValid()) {
        sortIndex = quint16(m_room->nextSortIndex(folder));
    } else if (isFolderRowType(type) && !topEdge) {
        folder = idOf(row);
        folderRow = row;
        sortIndex = quint16(m_room->nextSortIndex(folder));
    } else {
        // Also reached for a folder hit in its top edge: the files then go beside it, at its row
        // number 0, instead of into it, which is how files get above a folder that stands first.
        if (row.parent().isValid()) {
            folderRow = row.parent();
            folder = idOf(folderRow);
        }
        sortIndex = quint16(row.row());
    }
    const QList<QUrl> urls = mime->urls();
    if (urls.isEmpty()) {
        event->ignore();
        return;
    }
    QStringList paths;
    for (const QUrl& url : urls)
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths << url.toLocalFile();
    if (paths.isEmpty()) {
        refuse(tr("No files found to transfer."));
        return;
    }
    if (folderRow.isValid())
        expand(folderRow);
    UserPrefs prefs;
    prefs.load();
    event->acceptProposedAction();
    if (needsConversion(paths) && prefs.askToConvertContent)
        showConversionPrompt(paths, folder, sortIndex, true);
    else
        importFiles(paths, folder, sortIndex);
}

// ---- Pasting a copied item ----

bool ContentTree::pasteContentItem(QStandardItem* targetFolder, int sortIndex)
{
    // The object itself is needed, not just the format: the copied item travels as a live
    // ItemContent, while the format's bytes hold the item's record. The cast passes a null
    // through, so mime may be tested after it.
    const QMimeData* mime = QApplication::clipboard()->mimeData(QClipboard::Clipboard);
    const auto* carried = qobject_cast<const MyMimeData*>(mime);
    if (!mime || !mime->hasFormat(QLatin1String(kContentDragFormat)) || !carried || !carried->content())
        return false;
    const Guid folder = targetFolder ? guidFromString(targetFolder->data(kContentIdRole).toString()) : Guid();
    if (!deepCopyInto(folder, quint16(sortIndex), *carried->content()))
        return false;
    // Run after the copy is in, because the pasted item may share its sort index with the row it
    // was dropped on.
    renumberChildren(targetFolder);
    return true;
}

void ContentTree::pasteAt(const QModelIndex& row, bool after)
{
    QStandardItem* target = nullptr;
    int sortIndex = 0;
    const int type = row.isValid() ? row.data(kContentTypeRole).toInt() : int(ItemTypeNoContentKind);
    const auto itemOf
        = [this](const QModelIndex& index) { return index.isValid() ? m_room->findContentItem(idOf(index)) : nullptr; };
    // No row: end of the top level. After: one past the row, so sort index 4 gives 5 in the same
    // parent. Folder: its end. Another row: that row's own index, 4 in the example.
    if (!row.isValid()) {
        sortIndex = m_room->nextSortIndex(Guid());
    } else if (after) {
        target = itemOf(row.parent());
        sortIndex = row.data(kContentSortRole).toInt() + 1;
    } else if (isFolderRowType(type)) {
        target = itemOf(row);
        sortIndex = m_room->nextSortIndex(idOf(row));
    } else {
        target = itemOf(row.parent());
        sortIndex = row.data(kContentSortRole).toInt();
    }
    pasteContentItem(target, sortIndex);
}

// ---- Filtering and the upload dialog ----

void ContentTree::showConversionPrompt(
    const QStringList& paths, const Guid& parent, quint16 sortIndex, bool naturalOrder)
{
    auto* prompt = new FileConversionDialog(window(), paths, parent, sortIndex, naturalOrder);
    connect(prompt, &FileConversionDialog::selected, this, &ContentTree::onFileConversionPromptAnswered);
    prompt->showRaiseActivate(true);
}

void ContentTree::onFileConversionPromptAnswered(FileConversionDialog* prompt)
{
    if (!prompt)
        return;
    if (!prompt->cancelled())
        addFiles(prompt->paths(), prompt->parentFolder(), prompt->sortIndex(), prompt->convert(), true);
}

void ContentTree::addFiles(
    const QStringList& paths, const Guid& parent, quint16 sortIndex, bool convertTables, bool naturalOrder)
{
    if (paths.isEmpty())
        return;
    // A new run starts when nothing of an earlier one is left.
    if (!m_inFolderStep && !m_uploadDialog && m_tableQueue.isEmpty() && m_folderQueue.isEmpty())
        m_importedDirectories.clear();
    // The saved pair is the target of the whole run. The plain pair may be turned to a table's own
    // folder by importCsvAsTable() and is then restored from the saved one.
    m_importFolder = m_savedImportFolder = parent;
    m_importSortIndex = m_savedImportSortIndex = sortIndex;
    QStringList kept;
    for (QString path : paths) {
        QFileInfo info(path);
        // From here on the target stands for the link, so its type, size and ending count.
        if (info.isSymLink()) {
            path = info.symLinkTarget();
            info = QFileInfo(path);
        }
        if (info.isDir()) {
            // A link back to a folder of this run would import it forever.
            const QString canonical = info.canonicalFilePath();
            if (m_importedDirectories.contains(canonical)) {
                VLOG << "Import skips a folder already taken up: " << path;
                continue;
            }
            m_importedDirectories.insert(canonical);
            // Folders go to the upload dialog like files; it reports them back as pending folders,
            // which are then imported one level at a time.
            kept << path;
            continue;
        }
        if (!info.exists() || info.size() == 0)
            continue;
        if (convertTables && path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) {
            m_tableQueue << path;
            continue;
        }
        kept << path;
    }
    if (naturalOrder)
        kept = ContentTree::naturalOrder(kept);
    if (!kept.isEmpty()) {
        startUpload(kept);
        // onUploadContentDlgDone() takes up the queued tables and folders after the dialog has
        // closed.
        return;
    }
    if (!m_uploadDialog && !m_tableQueue.isEmpty())
        QTimer::singleShot(kConversionDelayMs, this, &ContentTree::processConversionFilesTimer);
    if (!m_folderQueue.isEmpty())
        processNextFolder();
}

void ContentTree::startUpload(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    // One dialog serves the run: files added while it is open join it.
    if (m_uploadDialog) {
        m_uploadDialog->appendFiles(paths);
        return;
    }
    // Folder and index are read here, so a caller sets them before starting an upload.
    auto* dialog = new UploadContentDlg(m_room, window(), m_importFolder, m_importSortIndex, m_room->nextStreamId());
    m_uploadDialog = dialog;
    // Connected before beginUpload(), so that a dialog which ends at once is still noticed.
    connect(dialog, &UploadContentDlg::shutdown, this, &ContentTree::onUploadContentDlgDone);
    dialog->showRaiseActivate(false);
    dialog->beginUpload(paths);
}

// One acknowledgement sends one further chunk; one that comes after the dialog has gone is
// ignored.
void ContentTree::onUploadChunkAcknowledged()
{
    if (m_uploadDialog)
        m_uploadDialog->sendNextChunk();
}

void ContentTree::cancelUpload()
{
    if (m_uploadDialog)
        m_uploadDialog->onCancel();
}

UploadContentDlg* ContentTree::uploadDialog() const
{
    return m_uploadDialog;
}

void ContentTree::onUploadContentDlgDone(QDialog* closed)
{
    auto* dialog = qobject_cast<UploadContentDlg*>(closed);
    if (!dialog)
        return;
    // A dialog that is not the current one still delivers its results below, but must not clear
    // the pointer to its successor.
    if (dialog == m_uploadDialog.data()) {
        m_folderCheckTarget = dialog->parentFolder();
        QTimer::singleShot(kFolderCheckAfterDialogMs, this, &ContentTree::onCheckFolderIndexes);
        // Cleared before the next step, or startUpload() would add the next files to the closed
        // dialog.
        m_uploadDialog = nullptr;
    }
    UserPrefs prefs;
    prefs.load();
    // The PDFs are converted in the room from their item ids, which the dialog has collected.
    // uploadOriginalContent is passed on as the wish to keep the uploaded file.
    if (prefs.alwaysConvertContent)
        for (const Guid& pdf : dialog->pdfItems())
            requestPdfConversion(pdf, prefs.uploadOriginalContent);
    for (const UploadContentDlg::PendingFolder& pending : dialog->pendingFolders())
        m_folderQueue.append({ pending.parent, pending.folder, pending.path });
    // Deferred, because this slot runs on the dialog's own signal and the dialog is still on the
    // call stack.
    dialog->deleteLater();
    m_importFolder = m_savedImportFolder;
    m_importSortIndex = m_savedImportSortIndex;
    // Tables come first, since they belong to the level just finished and processNextFolder()
    // changes the target. Without tables or folders the run ends with the folder check.
    if (!m_tableQueue.isEmpty())
        QTimer::singleShot(kConversionDelayMs, this, &ContentTree::processConversionFilesTimer);
    else if (m_folderQueue.isEmpty())
        QTimer::singleShot(kConversionDelayMs, this, &ContentTree::onCheckFolderIndexes);
    else
        processNextFolder();
}

// ---- Folders ----

QString ContentTree::hiddenJsonName(const QString& path)
{
    QString clean = path;
    // A trailing slash would leave fileName() empty: "/a/Docs/" becomes "/a/Docs" and gives
    // ".Docs.json".
    while (clean.size() > 1 && clean.endsWith(QLatin1Char('/')))
        clean.chop(1);
    return QLatin1Char('.') + QFileInfo(clean).fileName() + QLatin1String(".json");
}

QStringList ContentTree::readFolderOrder(const QString& directory)
{
    QString orderFile = directory;
    if (!orderFile.endsWith(QLatin1Char('/')))
        orderFile += QLatin1Char('/');
    // The order file lies inside the folder it describes: "/a/Docs" has "/a/Docs/.Docs.json".
    orderFile += hiddenJsonName(directory);
    if (!QFileInfo::exists(orderFile))
        return {};
    std::unique_ptr<Transportable> read(readItemFile(orderFile));
    if (auto* order = dynamic_cast<JsonDirectory*>(read.get()))
        return order->m_fileList;
    return {};
}

void ContentTree::processNextFolder()
{
    while (!m_folderQueue.isEmpty()) {
        const ImportFolder record = m_folderQueue.takeFirst();
        QDir dir(record.path);
        const QStringList entries = dir.entryList(
            QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
        const QStringList order = readFolderOrder(record.path);
        const QString orderName = hiddenJsonName(record.path);
        QStringList paths;
        // Stored names come first in their stored order, without those gone from the disk; the
        // rest follow. With order b, a and files a, b, c the result is b, a, c.
        for (const QString& name : order)
            if (entries.contains(name))
                paths << record.path + QLatin1Char('/') + name;
        for (const QString& name : entries)
            if (!order.contains(name) && name != orderName)
                paths << record.path + QLatin1Char('/') + name;
        if (paths.isEmpty())
            continue;
        m_importFolder = m_savedImportFolder = record.folder;
        m_importSortIndex = m_savedImportSortIndex = 0;
        m_folderCheckSource = record.folder;
        m_folderCheckTarget = record.folder;
        UserPrefs prefs;
        prefs.load();
        // Keeps the list of imported directories alive: taking the last record has emptied the
        // queue, and addFiles() would otherwise see a new run and forget the folders met so far.
        m_inFolderStep = true;
        // Names are sorted when no stored order exists; with one, sorting would undo it.
        addFiles(paths, record.folder, 0, prefs.alwaysConvertContent, order.isEmpty());
        m_inFolderStep = false;
        return;
    }
}

// ---- Tables from comma-separated files ----

void ContentTree::processConversionFilesTimer()
{
    if (m_tableQueue.isEmpty()) {
        // The folders queued behind the tables go on once the tables are made; an open upload dialog
        // takes them up when it closes.
        if (!m_uploadDialog && !m_folderQueue.isEmpty())
            processNextFolder();
        return;
    }
    // A copy: the conversion takes the path off the queue.
    const QString next = m_tableQueue.first();
    importCsvAsTable(next, m_savedImportFolder, m_importSortIndex);
}

bool ContentTree::importCsvAsTable(const QString& path, const Guid& parent, quint16 sortIndex)
{
    if (path.isEmpty())
        return false;
    if (!m_room->hasPermission(RoomPermission::TableShape)) {
        refuse(tr("Sorry, you do not have permission to create tables."));
        return false;
    }
    if (!m_room->hasPermission(RoomPermission::ModifyContent)) {
        refuse(tr("Sorry, you do not have permission to add content."));
        return false;
    }
    // Taken off first, since the call at the end goes on with whatever stands at the head of the
    // queue.
    m_tableQueue.removeOne(path);
    const QString folderName = UploadContentDlg::displayName(path, false);
    const Guid folder = addFolder(parent, sortIndex, folderName);
    if (!folder.isNotNull())
        return false;
    // The original goes into the table's new folder: startUpload() reads this pair when it opens
    // the dialog.
    m_importFolder = folder;
    m_importSortIndex = 0;
    UserPrefs prefs;
    prefs.load();
    if (prefs.uploadOriginalContent)
        startUpload({ path });

    const Guid tableId = Guid::generate();
    const Guid dataId = Guid::generate();
    TableRecord table(tableId, dataId);
    // Columns are titled by number, from 1. Headers, rows and cells draw their ids from the same
    // nextId().
    for (int c = 1; c <= kFirstTableColumns; ++c)
        table.addHeader(table.nextId())->m_text = QString::number(c);
    for (int r = 0; r < kFirstTableRows; ++r)
        table.addRow(table.nextId());
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    const QStringList lines = QString::fromUtf8(bytes).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        // Rows and headers grow on demand. For "a,b,c" and "1,2" the first line adds a header "3",
        // the second fills two cells and leaves its third column without one; both lines use the
        // rows made above.
        while (int(table.m_rows.size()) <= i)
            table.addRow(table.nextId());
        const QStringList fields = lines.at(i).split(QLatin1Char(','));
        for (int j = 0; j < fields.size(); ++j) {
            while (int(table.m_headers.size()) <= j)
                table.addHeader(table.nextId())->m_text = QString::number(j + 1);
            TableRowRecord* row = table.m_rows.at(size_t(i)).get();
            const int32_t headerId = table.m_headers.at(size_t(j))->m_id;
            const int32_t cellId = table.nextId();
            // The field is the cell's text; the importer is its editor.
            row->m_cells.push_back(
                std::make_unique<TableCellRecord>(m_host->editorName(), fields.at(j), cellId, headerId, row->m_rowId));
        }
    }
    ObjMsg record(OP_STORED_TABLE);
    table.write(record);
    record.finalize();
    auto* data = new DBData(dataId, ItemTypeTable, record.buffer(), record.end());
    DBItem item(
        tableId, m_room->roomId(), folder, dataId, sortIndex, datedName(tr("Table ")), ItemTypeTable, data->size, 0);
    m_room->addItemAndData(&item, data);
    // Gives up the reference that came with new; the room has been handed the block by then.
    data->release();

    m_folderCheckTarget = folder;
    // start() restarts a running timer, so several tables in a row lead to a single check after
    // the last.
    m_folderCheckTimer->start(kFolderCheckAfterTableMs);
    m_importFolder = m_savedImportFolder;
    m_importSortIndex = m_savedImportSortIndex;
    // Goes on with the next file, then with the queued folders, so the result is returned after
    // the rest of the queue has been worked through.
    processConversionFilesTimer();
    return true;
}

// ---- Where a carousel drop goes ----

Guid ContentTree::currentParentFolder(const QAbstractItemView* view)
{
    const QModelIndex current = view ? view->currentIndex() : QModelIndex();
    // No view, no current row and a row at the top level all give the null id, which means the top
    // level.
    if (!current.isValid() || !current.parent().isValid())
        return Guid();
    return guidFromString(current.parent().data(kContentIdRole).toString());
}

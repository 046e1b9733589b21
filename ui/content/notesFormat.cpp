// The shared notes' menus and tool bars, text formatting (bold, italic, underline, two font types, sizes,
// colour, alignment and nine list kinds), the format shown at the cursor, printing with preview, the
// text, HTML and PDF exports and the tool bar's scaling.
#include "base/globals.h"
#include "protocol/roomApi.h"
#include "store/permissionIds.h"
#include "ui/content/notesWidget.h"
#include "ui/foundation/applauseMeter.h"
#include "ui/foundation/customButtons.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/vDialog.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextStream>
#include <QToolBar>
#include <cmath>

namespace {

const QString kToolBarStyle = QStringLiteral(
    "QToolBar { color: black; background-color: white; spacing: 10px;} QToolTip {color:black; background-color: "
    "white; border 1px solid black; min-width: 55px;}");
const QString kPositionStyle
    = QStringLiteral("color: black; background:transparent; border-style: solid; border: 0px;");
const QString kCheckImage = QStringLiteral(":sharedWidgets/check1.png");

// Asks the desktop's icon theme first. The bundled image serves where the theme lacks the name or
// the platform has no icon themes.
QIcon themeIcon(const char* name, const QString& fallback)
{
    return QIcon::fromTheme(QLatin1String(name), QIcon(fallback));
}

// Rounds to the nearest whole pixel, halves upwards: scaled(33, 1.5) takes floor(49.5 + 0.5) and
// gives 50.
int scaled(int x, double factor)
{
    return int(std::floor(x * factor + 0.5));
}

} // namespace

// ---- The two choosers ----

ComboFontAction::ComboFontAction(NotesWidget* notes)
    : QWidgetAction(notes)
    , m_notes(notes)
{
}

// Qt calls this for every tool bar or menu that shows the action, so several boxes can exist. The
// new box is not yet among createdWidgets() here, so firstBox() finds an older one or null, and a
// later box starts on the same entry as the first.
QWidget* ComboFontAction::createWidget(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setEditable(false);
    box->setFont(QFont(defaultFontFamily(), 8));
    box->addItem(tr("Font proportional"));
    box->addItem(tr("Font fixed"));
    box->setToolTip(tr("Font type "));
    if (QComboBox* first = firstBox())
        box->setCurrentIndex(first->currentIndex());
    box->setEnabled(isEnabled());
    // Only the user's choice reaches the widget; showing the font at the cursor changes the entry silently.
    connect(box, QOverload<int>::of(&QComboBox::activated), m_notes, &NotesWidget::fontIndexChanged);
    return box;
}

void ComboFontAction::showIndex(int index)
{
    for (QWidget* w : createdWidgets())
        if (auto* box = qobject_cast<QComboBox*>(w))
            box->setCurrentIndex(index);
}

// Null until a tool bar or menu has asked the action for a widget, so callers have to test the
// result.
QComboBox* ComboFontAction::firstBox() const
{
    const QList<QWidget*> made = createdWidgets();
    return made.isEmpty() ? nullptr : qobject_cast<QComboBox*>(made.first());
}

ComboSizeAction::ComboSizeAction(NotesWidget* notes)
    : QWidgetAction(notes)
    , m_notes(notes)
{
}

// Like the font chooser, a later box copies the first one's entry. The first box looks up the
// application's font size; findText returns -1 when that size is not among the standard ones, and
// the box then starts blank.
QWidget* ComboSizeAction::createWidget(QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QStringLiteral("comboSize"));
    box->setEditable(false);
    box->setToolTip(tr("Font size"));
    box->setFont(QFont(defaultFontFamily(), 8));
    for (int size : QFontDatabase::standardSizes())
        box->addItem(QString::number(size));
    if (QComboBox* first = firstBox())
        box->setCurrentIndex(first->currentIndex());
    else
        box->setCurrentIndex(box->findText(QString::number(QApplication::font().pointSize())));
    box->setEnabled(isEnabled());
    // textActivated comes from the user's choice alone. showSize moves the entry with
    // setCurrentIndex, which does not emit it, so showing the size at the cursor does not format
    // any text.
    connect(box, &QComboBox::textActivated, m_notes, &NotesWidget::textSize);
    return box;
}

// A size that is not in the list, such as 13, gives index -1 and blanks the box; the text keeps
// its size.
void ComboSizeAction::showSize(const QString& text)
{
    for (QWidget* w : createdWidgets())
        if (auto* box = qobject_cast<QComboBox*>(w))
            box->setCurrentIndex(box->findText(text));
}

QComboBox* ComboSizeAction::firstBox() const
{
    const QList<QWidget*> made = createdWidgets();
    return made.isEmpty() ? nullptr : qobject_cast<QComboBox*>(made.first());
}

// ---- Building the menus and tool bars ----

void NotesWidget::setupFileActions()
{
    m_fileMenu = m_menuBar->addMenu(tr("&File"));
    // Each action becomes a child of the notes widget, which is how setupBulletActions later finds
    // it to bind its shortcut. The menu order is the order of the calls below.
    auto make = [this](const QString& text, const QKeySequence& keys, const QIcon& icon, void (NotesWidget::*slot)()) {
        auto* a = new QAction(icon, text, this);
        a->setShortcut(keys);
        connect(a, &QAction::triggered, this, slot);
        m_fileMenu->addAction(a);
        return a;
    };
    m_actionPrint = make(tr("&Print..."), QKeySequence::Print,
        themeIcon("document-print", QStringLiteral(":sharedWidgets/fileprint.png")), &NotesWidget::filePrint);
    m_actionPrintPreview = make(tr("Print previe&w..."), QKeySequence(),
        themeIcon("fileprint", QStringLiteral(":sharedWidgets/fileprint.png")), &NotesWidget::filePrintPreview);
    m_actionExportHtml = make(tr("Export &html"), QKeySequence(tr("Ctrl+H")), QIcon(), &NotesWidget::exportAsHTML);
    m_actionExportText = make(tr("Export &txt"), QKeySequence(tr("Ctrl+Shift+T")), QIcon(), &NotesWidget::exportAsTxt);
    m_actionExportPdf = make(tr("&Export pdf"), QKeySequence(tr("Ctrl+Shift+D")),
        themeIcon("exportpdf", QStringLiteral(":sharedWidgets/exportpdf.png")), &NotesWidget::exportAsPDF);
    m_fileMenu->addSeparator();
    m_actionFileClose = new QAction(tr("Cl&ose"), this);
    m_actionFileClose->setShortcut(QKeySequence::Close);
    connect(m_actionFileClose, &QAction::triggered, this, &QWidget::close);
    m_fileMenu->addAction(m_actionFileClose);
}

void NotesWidget::setupEditActions()
{
    m_editMenu = m_menuBar->addMenu(tr("&Edit"));
    // Unlike the helper for the File menu, this one does not add the action to a menu. Select all
    // gets no entry below; its shortcut works once setupBulletActions has added the action to the
    // widget.
    auto make
        = [this](const QString& text, QKeySequence::StandardKey keys, const QIcon& icon, void (NotesWidget::*slot)()) {
              auto* a = new QAction(icon, text, this);
              a->setShortcut(keys);
              connect(a, &QAction::triggered, this, slot);
              return a;
          };
    m_actionUndo = make(tr("&Undo"), QKeySequence::Undo,
        themeIcon("edit-undo", QStringLiteral(":sharedWidgets/editundo.png")), &NotesWidget::editUndo);
    m_actionRedo = make(tr("&Redo"), QKeySequence::Redo,
        themeIcon("edit-redo", QStringLiteral(":sharedWidgets/editredo.png")), &NotesWidget::editRedo);
    m_actionCut = make(tr("Cu&t"), QKeySequence::Cut,
        themeIcon("edit-cut", QStringLiteral(":sharedWidgets/editcut.png")), &NotesWidget::editCut);
    m_actionCopy = make(tr("&Copy"), QKeySequence::Copy,
        themeIcon("edit-copy", QStringLiteral(":sharedWidgets/editcopy.png")), &NotesWidget::editCopy);
    m_actionPaste = make(tr("&Paste"), QKeySequence::Paste,
        themeIcon("edit-paste", QStringLiteral(":sharedWidgets/editpaste.png")), &NotesWidget::editPaste);
    m_actionSelectAll = make(tr("Select &all"), QKeySequence::SelectAll,
        QIcon(QStringLiteral(":sharedWidgets/blank.png")), &NotesWidget::editSelectAll);
    m_editMenu->addAction(m_actionUndo);
    m_editMenu->addAction(m_actionRedo);
    m_editMenu->addSeparator();
    m_editMenu->addAction(m_actionCut);
    m_editMenu->addAction(m_actionCopy);
    m_editMenu->addAction(m_actionPaste);
}

void NotesWidget::setupTextActions()
{
    m_formatMenu = m_menuBar->addMenu(tr("F&ormat"));
    auto make = [this](const QIcon& icon, const QString& text, const QKeySequence& keys) {
        auto* a = new QAction(icon, text, this);
        a->setShortcut(keys);
        return a;
    };
    m_actionBold = make(themeIcon("format-text-bold", QStringLiteral(":sharedWidgets/textbold.png")), tr("&Bold"),
        QKeySequence(tr("Ctrl+B")));
    QFont bold;
    bold.setBold(true);
    m_actionBold->setFont(bold);
    m_actionItalic = make(themeIcon("format-text-italic", QStringLiteral(":sharedWidgets/textitalic.png")),
        tr("&Italic"), QKeySequence(tr("Ctrl+I")));
    QFont italic;
    italic.setItalic(true);
    m_actionItalic->setFont(italic);
    m_actionUnderline
        = make(QIcon(QStringLiteral(":sharedWidgets/textunder.png")), tr("&Underline"), QKeySequence(tr("Ctrl+U")));
    for (QAction* a : { m_actionBold, m_actionItalic, m_actionUnderline })
        a->setCheckable(true);
    // The signal is triggered and not toggled: showFont sets the marks with setChecked as the
    // cursor moves, which emits toggled but not triggered, so showing a format does not apply it.
    // When triggered arrives the mark has already flipped, so textBold reads the wanted state from
    // isChecked().
    connect(m_actionBold, &QAction::triggered, this, &NotesWidget::textBold);
    connect(m_actionItalic, &QAction::triggered, this, &NotesWidget::textItalic);
    connect(m_actionUnderline, &QAction::triggered, this, &NotesWidget::textUnderline);
    m_formatMenu->addAction(m_actionBold);
    m_formatMenu->addAction(m_actionItalic);
    m_formatMenu->addAction(m_actionUnderline);
    m_formatMenu->addSeparator();

    m_alignGroup = new QActionGroup(this);
    m_alignGroup->setExclusive(true);
    m_actionAlignLeft = make(themeIcon("format-justify-left", QStringLiteral(":sharedWidgets/textleft.png")),
        tr("Align &left"), QKeySequence(tr("Ctrl+L")));
    m_actionAlignCenter = make(themeIcon("format-justify-center", QStringLiteral(":sharedWidgets/textcenter.png")),
        tr("C&enter"), QKeySequence(tr("Ctrl+E")));
    m_actionAlignRight = make(themeIcon("format-justify-right", QStringLiteral(":sharedWidgets/textright.png")),
        tr("Align &right"), QKeySequence(tr("Ctrl+R")));
    m_actionAlignJustify = make(themeIcon("format-justify-fill", QStringLiteral(":sharedWidgets/textjustify.png")),
        tr("&Justify"), QKeySequence(tr("Ctrl+J")));
    // A right-to-left layout mirrors the tool bar, so its first button stands furthest right.
    // Filling the group as right, centre, left keeps the left button on the left. The menu and
    // buildToolBars both take the group's order from here.
    const bool rightToLeft = QApplication::isRightToLeft();
    for (QAction* a : rightToLeft ? QList<QAction*> { m_actionAlignRight, m_actionAlignCenter, m_actionAlignLeft }
                                  : QList<QAction*> { m_actionAlignLeft, m_actionAlignCenter, m_actionAlignRight })
        m_alignGroup->addAction(a);
    m_alignGroup->addAction(m_actionAlignJustify);
    for (QAction* a : m_alignGroup->actions()) {
        a->setCheckable(true);
        m_formatMenu->addAction(a);
    }
    connect(m_alignGroup, &QActionGroup::triggered, this, &NotesWidget::textAlign);
    m_formatMenu->addSeparator();

    // A black square stands in until showColor paints the colour at the cursor.
    QPixmap swatch(16, 16);
    swatch.fill(Qt::black);
    m_actionColor = new QAction(QIcon(swatch), tr("&Color"), this);
    connect(m_actionColor, &QAction::triggered, this, &NotesWidget::textColor);
    m_formatMenu->addAction(m_actionColor);

    m_actionPageLeft = new QAction(
        themeIcon("Previous page", QStringLiteral(":sharedWidgets/leftArrow.png")), tr("Previous page"), this);
    connect(m_actionPageLeft, &QAction::triggered, this, &NotesWidget::onPageLeft);
    m_actionPageRight
        = new QAction(themeIcon("Next page", QStringLiteral(":sharedWidgets/rightArrow.png")), tr("Next page"), this);
    connect(m_actionPageRight, &QAction::triggered, this, &NotesWidget::onPageRight);
    m_actionClose = new QAction(themeIcon("Close", QStringLiteral(":/sharedWidgets/wbClose.png")), tr("Cl&ose"), this);
    connect(m_actionClose, &QAction::triggered, this, &NotesWidget::onCloseButton);
}

QToolBar* NotesWidget::newToolBar()
{
    auto* bar = new QToolBar(this);
    bar->setStyleSheet(kToolBarStyle);
    bar->setWindowTitle(tr("Format actions"));
    return bar;
}

// The expanding spacer takes up the free width and pushes the page arrows, the position and the
// close button to the far end. Both bars share the arrow and close actions, but each passes in a
// position action of its own.
void NotesWidget::addCommonTail(QToolBar* bar, SlideCountAction* position)
{
    auto* spacer = new QWidget(bar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    bar->addWidget(spacer);
    bar->addAction(m_actionPageLeft);
    bar->addAction(position);
    bar->addAction(m_actionPageRight);
    bar->addAction(m_actionClose);
}

// Has to run after setupEditActions and setupTextActions, since it places the actions and the
// alignment group they create.
void NotesWidget::buildToolBars()
{
    m_takeEditAction = new TakeEditAction(this);
    m_ownerEditAction = new OwnerEditAction(this);
    m_comboFont = new ComboFontAction(this);
    m_comboSize = new ComboSizeAction(this);
    m_formatPosition = new SlideCountAction(kPositionStyle, this);
    m_reducedPosition = new SlideCountAction(kPositionStyle, this);

    m_formatToolBar = newToolBar();
    m_formatToolBar->addAction(m_actionUndo);
    m_formatToolBar->addAction(m_actionBold);
    m_formatToolBar->addAction(m_actionItalic);
    m_formatToolBar->addAction(m_actionUnderline);
    for (QAction* a : m_alignGroup->actions())
        m_formatToolBar->addAction(a);
    m_formatToolBar->addAction(m_actionColor);
    m_formatToolBar->addAction(m_comboFont);
    m_formatToolBar->addAction(m_comboSize);
    m_formatToolBar->addWidget(new QLabel(QStringLiteral(" "), m_formatToolBar));
    m_formatToolBar->addAction(m_takeEditAction);
    m_formatToolBar->addAction(m_ownerEditAction);
    addCommonTail(m_formatToolBar, m_formatPosition);

    m_reducedToolBar = newToolBar();
    addCommonTail(m_reducedToolBar, m_reducedPosition);
}

// Has to run after the other setup methods: the loop at its end binds the shortcuts of the actions
// that are children of the widget by then, and an action created later would be left out.
void NotesWidget::setupBulletActions()
{
    m_bulletsMenu = m_menuBar->addMenu(tr("&Bullets"));
    m_bulletsMenu->setStyleSheet(
        QStringLiteral("QMenu::indicator:exclusive:checked{image:url(:/sharedWidgets/check1.png);}"));
    // The place in this list is the kind's number: updateBulletMenu compares the index in
    // m_bulletActions with the list's style, so Decimal has to stay at index 4 to match Qt's
    // ListDecimal, which is -4. Moving an entry would put the tick on the wrong line.
    const QList<QPair<QString, void (NotesWidget::*)()>> kinds {
        { tr("&None"), &NotesWidget::bulletZero },
        { tr("&Dot"), &NotesWidget::bulletOne },
        { tr("&Circle"), &NotesWidget::bulletTwo },
        { tr("&Square"), &NotesWidget::bulletThree },
        { tr("D&ecimal"), &NotesWidget::bulletFour },
        { tr("&Alpha lower"), &NotesWidget::bulletFive },
        { tr("Alpha &upper"), &NotesWidget::bulletSix },
        { tr("&Roman lower"), &NotesWidget::bulletSeven },
        { tr("R&oman upper"), &NotesWidget::bulletEight },
    };
    for (const auto& kind : kinds) {
        QAction* a = m_bulletsMenu->addAction(kind.first);
        connect(a, &QAction::triggered, this, kind.second);
        m_bulletActions << a;
    }
    // The tick is worked out each time the menu opens, so nothing has to follow the cursor while
    // the menu is closed.
    connect(m_bulletsMenu, &QMenu::aboutToShow, this, &NotesWidget::updateBulletMenu);

    // The notes' shortcuts hold while the keyboard is anywhere in the notes; the editor takes them before
    // the window's own (the centre stage uses some of the same keys).
    for (QAction* a : findChildren<QAction*>()) {
        if (a->shortcut().isEmpty())
            continue;
        // This context counts from the widgets an action has been added to, so the addAction call
        // below is what ties the shortcut to the notes and their children. It also fills
        // actions(), the list actionForKey searches.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        a->setShortcutVisibleInContextMenu(true);
        addAction(a);
    }
}

// Finds the notes' action for a key press by joining modifiers and key into one sequence: Ctrl
// with B equals the shortcut of Bold. The first visible match wins, and a disabled action is
// returned as well, so a caller that runs it has to reckon with that.
QAction* NotesWidget::actionForKey(const QKeyEvent* event) const
{
    // Presses without a usable key code would make a meaningless sequence, so they match nothing.
    if (event->key() == 0 || event->key() == Qt::Key_unknown)
        return nullptr;
    const QKeySequence pressed(int(event->modifiers()) | event->key());
    for (QAction* a : actions())
        if (a->shortcut() == pressed && a->isVisible())
            return a;
    return nullptr;
}

// ---- Messages ----

void NotesWidget::showMessage(const QString& text, QWidget* parent, bool beep)
{
    m_messageDialog = new VDialog(nullptr, nullptr, gProductName, text, parent ? parent : this, beep);
}

void NotesWidget::showPermissionMessage(QWidget* parent)
{
    showMessage(tr("Sorry, you do not have permission to do this right now."), parent, true);
}

// ---- Printing ----

bool NotesWidget::printOffersSelection() const
{
    return m_editor->textCursor().hasSelection();
}

void NotesWidget::filePrint()
{
    if (!m_room->hasPermission(RoomPermission::Print)) {
        showPermissionMessage();
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_documentName);
    auto* dialog = new QPrintDialog(&printer, this);
    dialog->setWindowTitle(gProductName + QStringLiteral(" - ") + tr("Print Document"));
    // Printing just the selection is offered when there is one; otherwise the dialog keeps that
    // choice disabled.
    if (printOffersSelection())
        dialog->addEnabledOption(QAbstractPrintDialog::PrintSelection);
    if (dialog->exec() == QDialog::Accepted)
        m_editor->print(&printer);
    // The dialog holds a pointer to the printer on this stack, so it has to go before the printer
    // does. Left to its parent, it would live on as long as the notes widget.
    delete dialog;
}

void NotesWidget::filePrintPreview()
{
    if (!m_room->hasPermission(RoomPermission::Print)) {
        showPermissionMessage();
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_documentName);
    auto* preview = new QPrintPreviewDialog(
        &printer, this, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The preview does not draw the pages itself: it emits paintRequested whenever it needs them,
    // and printPreview renders the notes into the printer it is handed.
    connect(preview, &QPrintPreviewDialog::paintRequested, this, &NotesWidget::printPreview);
    preview->exec();
    delete preview;
}

void NotesWidget::printPreview(QPrinter* printer)
{
    // Asked again at each paint request, because the preview can stay open for a long time after
    // filePrintPreview made its check.
    if (!m_room->hasPermission(RoomPermission::Print)) {
        showPermissionMessage();
        return;
    }
    m_editor->print(printer);
}

// ---- Exports ----

QString NotesWidget::withSuffix(const QString& name, const QString& suffix)
{
    // Looks at the last path part alone, so a dot in a folder name does not pass for a suffix:
    // /a.b/notes becomes /a.b/notes.txt. A suffix that is already there is kept even when it is a
    // different one, and a dot at the very end does not count as one.
    const QString last = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    const int dot = last.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0 && dot < last.size() - 1)
        return name;
    return name + suffix;
}

// Shows the save dialog and returns at once; the chosen path arrives later at the given slot. The
// slot comes as a SLOT() string so that the three exports can share this method. It has to name a
// slot of this class that takes a QString, because a wrong name shows up as a failed connect at
// run time and not when compiling.
void NotesWidget::openExportDialog(const QString& title, const QString& suffix, const char* slot)
{
    if (!m_room->hasPermission(RoomPermission::Export)) {
        showPermissionMessage(suffix == QLatin1String(".html") ? roomWindow() : nullptr);
        return;
    }
    if (m_lastExportFolder.isEmpty())
        m_lastExportFolder = QDir::homePath();
    // A second export closes the dialog of the first, and WA_DeleteOnClose, set below, then
    // deletes it.
    if (m_exportDialog)
        m_exportDialog->close();
    auto* dialog = new QFileDialog(roomWindow(), gProductName + QStringLiteral(" - ") + title, m_lastExportFolder);
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    // The dialog wants the suffix without its dot, so .html is passed as html.
    dialog->setDefaultSuffix(suffix.mid(1));
    dialog->selectFile(withSuffix(m_documentName, suffix));
    dialog->setModal(true);
    connect(dialog, SIGNAL(fileSelected(QString)), this, slot);
    m_exportDialog = dialog;
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void NotesWidget::exportAsTxt()
{
    openExportDialog(tr("Export text"), QStringLiteral(".txt"), SLOT(onExportAsTextFileSelected(QString)));
}

void NotesWidget::exportAsHTML()
{
    openExportDialog(tr("Export html"), QStringLiteral(".html"), SLOT(onExportAsHtmlFileSelected(QString)));
}

void NotesWidget::exportAsPDF()
{
    openExportDialog(tr("Export pdf"), QStringLiteral(".pdf"), SLOT(onExportAsPdfFileSelected(QString)));
}

// The common gate of the three export slots: an empty result tells them to stop, whether the
// permission is missing or no path came. The permission is asked again because the user may have
// left the dialog open for a while. The folder is remembered for the next export before anything
// is written, so it also sticks when the writing fails.
QString NotesWidget::exportPath(const QString& path, const QString& suffix)
{
    if (!m_room->hasPermission(RoomPermission::Export)) {
        showPermissionMessage(suffix == QLatin1String(".html") ? roomWindow() : nullptr);
        return QString();
    }
    if (path.isEmpty())
        return QString();
    m_lastExportFolder = QFileInfo(path).absolutePath();
    return withSuffix(path, suffix);
}

void NotesWidget::writeTextFile(const QString& path, const QString& text)
{
    QFile file(path);
    // Truncate drops the old contents of an existing file, and Text turns each newline into the
    // platform's line ending.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        showMessage(tr("The file %1 could not be written.").arg(QDir::toNativeSeparators(path)), roomWindow(), true);
        return;
    }
    // The stream is declared after the file and so is destroyed first, flushing its buffer while
    // the file is still open. The codec and the byte order mark have to be set before the first
    // output, since the mark is written ahead of the text.
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out.setGenerateByteOrderMark(true);
    out << text;
}

void NotesWidget::onExportAsTextFileSelected(const QString& chosen)
{
    const QString path = exportPath(chosen, QStringLiteral(".txt"));
    if (!path.isEmpty())
        writeTextFile(path, m_editor->document()->toPlainText());
}

void NotesWidget::onExportAsHtmlFileSelected(const QString& chosen)
{
    const QString path = exportPath(chosen, QStringLiteral(".html"));
    if (!path.isEmpty())
        writeTextFile(path, notesHtml());
}

void NotesWidget::onExportAsPdfFileSelected(const QString& chosen)
{
    const QString path = exportPath(chosen, QStringLiteral(".pdf"));
    if (path.isEmpty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setDocName(m_documentName);
    // Prints through the document and not through the editor, so the whole text goes into the file
    // whatever is selected.
    m_editor->document()->print(&printer);
}

// ---- Character formats ----

bool NotesWidget::formattingAllowed() const
{
    // Both conditions have to hold: m_editAllowed, and an editor that is not read-only, which
    // setEditingEnabled controls. The formatting methods that change text ask here themselves, so
    // a call that does not come from an enabled button is refused too.
    return m_editAllowed && !m_editor->isReadOnly();
}

// Merges the format into the selection, or without one into the word under the cursor. Merging
// changes just the properties that are set, so making text bold leaves its colour alone.
// textCursor() returns a copy, so selecting the word here does not move the user's cursor. The
// edit block makes the whole change one undo step.
void NotesWidget::applyCharFormat(const QTextCharFormat& format)
{
    QTextCursor cursor = m_editor->textCursor();
    if (!cursor.hasSelection())
        cursor.select(QTextCursor::WordUnderCursor);
    cursor.beginEditBlock();
    cursor.mergeCharFormat(format);
    // Sets the format for what is typed next, which matters where the cursor touches no word and
    // the merge above has nothing to change.
    m_editor->mergeCurrentCharFormat(format);
    // Turns the selection round so that its position is at the start and cursor.block() is the
    // first paragraph. Qt draws list markers in the block's character format, so that is merged
    // too when the selection begins the paragraph: with a paragraph starting at 40, selecting 40
    // to 52 changes the marker, selecting 45 to 52 does not.
    const int start = cursor.selectionStart();
    cursor.setPosition(cursor.selectionEnd());
    cursor.setPosition(start, QTextCursor::KeepAnchor);
    if (start == cursor.block().position())
        cursor.mergeBlockCharFormat(format);
    cursor.endEditBlock();
}

void NotesWidget::textBold()
{
    if (!formattingAllowed())
        return;
    QTextCharFormat format;
    format.setFontWeight(m_actionBold->isChecked() ? QFont::Bold : QFont::Normal);
    applyCharFormat(format);
}

void NotesWidget::textItalic()
{
    if (!formattingAllowed())
        return;
    QTextCharFormat format;
    format.setFontItalic(m_actionItalic->isChecked());
    applyCharFormat(format);
}

void NotesWidget::textUnderline()
{
    if (!formattingAllowed())
        return;
    QTextCharFormat format;
    format.setUnderlineStyle(
        m_actionUnderline->isChecked() ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline);
    applyCharFormat(format);
}

void NotesWidget::fontIndexChanged(int index)
{
    if (formattingAllowed()) {
        QTextCharFormat format;
        // The entries follow createWidget: 0 is proportional, 1 is fixed. QFontInfo names the
        // family the system really uses for that font, which can be a substitute for the one asked
        // for.
        format.setFontFamily(QFontInfo(index != 0 ? m_fixedFont : m_proportionalFont).family());
        applyCharFormat(format);
    }
    // The box took the keyboard focus when it was used. It goes back to the editor even when the
    // format was refused, so that typing can continue.
    m_editor->setFocus();
}

void NotesWidget::textSize(const QString& text)
{
    const qreal size = text.toDouble();
    if (size > 0 && formattingAllowed()) {
        QTextCursor cursor = m_editor->textCursor();
        // Edit blocks nest, so the one inside applyCharFormat joins this one, and the new size and
        // the new list indents are undone together.
        cursor.beginEditBlock();
        QTextCharFormat format;
        format.setFontPointSize(size);
        applyCharFormat(format);
        // applyCharFormat selected the word on its own copy of the cursor, so the same choice is
        // made again here to find the range that changed.
        if (!cursor.hasSelection())
            cursor.select(QTextCursor::WordUnderCursor);
        const int anchor = cursor.anchor();
        const int position = cursor.position();
        const int start = cursor.selectionStart();
        const int end = cursor.selectionEnd();
        QTextDocument* document = m_editor->document();
        // Every list the selection touches is indented again for its largest type.
        for (int p = start; p < end;) {
            // Selects what is left, from end back to p. The position has to be at p, because
            // currentList() in applyListIndent goes by the position and not by the anchor.
            cursor.setPosition(end);
            cursor.setPosition(p, QTextCursor::KeepAnchor);
            const QTextBlock block = document->findBlock(p);
            QTextList* list = block.textList();
            if (list && list->format().style() != 0) {
                applyListIndent(cursor, listFormatForCursor(cursor), maxListFontSize(list));
                // Steps over the list in one go by adding up its items. A block's length includes
                // its separator, so items of 5 and 8 characters count 6 and 9, and p moves on by
                // 15. The minimum of 1 here and in the other branch keeps the loop advancing.
                int length = 0;
                for (int i = 0; i < list->count(); ++i)
                    length += list->item(i).length();
                p += qMax(1, length);
            } else {
                p += qMax(1, block.length());
            }
        }
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        cursor.endEditBlock();
    }
    m_editor->setFocus();
}

void NotesWidget::textColor()
{
    auto* dialog = new QColorDialog(Qt::white, this);
    dialog->setModal(true);
    // finished is emitted while exec() is still running, so onColorDialogFinished can read the
    // colour from m_colorDialog before the dialog is deleted below.
    connect(dialog, &QDialog::finished, this, &NotesWidget::onColorDialogFinished);
    m_colorDialog = dialog;
    dialog->exec();
    delete dialog;
}

void NotesWidget::onColorDialogFinished(int result)
{
    // Whether formatting is allowed is asked after the choice and not before the dialog opens,
    // because that can change while the user is picking a colour.
    if (!formattingAllowed() || result != QDialog::Accepted || !m_colorDialog)
        return;
    const QColor colour = m_colorDialog->currentColor();
    if (!colour.isValid())
        return;
    QTextCharFormat format;
    format.setForeground(colour);
    applyCharFormat(format);
    showColor(colour);
}

void NotesWidget::textAlign(QAction* action)
{
    if (!formattingAllowed())
        return;
    // Without AlignAbsolute, Qt takes left and right as leading and trailing and swaps them in
    // right-to-left paragraphs. Centre and justify have no side, so they do without it.
    if (action == m_actionAlignLeft)
        m_editor->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    else if (action == m_actionAlignCenter)
        m_editor->setAlignment(Qt::AlignHCenter);
    else if (action == m_actionAlignRight)
        m_editor->setAlignment(Qt::AlignRight | Qt::AlignAbsolute);
    else if (action == m_actionAlignJustify)
        m_editor->setAlignment(Qt::AlignJustify);
}

// ---- Lists ----

QTextListFormat NotesWidget::listFormatForCursor(QTextCursor& cursor)
{
    // Inside a list its own format comes back and nothing changes. Elsewhere the paragraph's
    // indent moves into the new list format: a paragraph indented by 2 gives a list indent of 3
    // and drops to 0 itself, or the two would add up. This edits the document, so both callers
    // have an edit block open.
    if (QTextList* list = cursor.currentList())
        return list->format();
    QTextListFormat format;
    QTextBlockFormat block = cursor.blockFormat();
    format.setIndent(block.indent() + 1);
    block.setIndent(0);
    cursor.setBlockFormat(block);
    return format;
}

// The largest point size used in the list's text. A null list gives 0, and so does one whose items
// are all empty, since an empty item has no fragments to measure.
qreal NotesWidget::maxListFontSize(QTextList* list)
{
    qreal largest = 0;
    if (!list)
        return largest;
    const QFont base = list->document()->defaultFont();
    for (int i = 0; i < list->count(); ++i) {
        const QTextBlock block = list->item(i);
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            // A fragment's format holds just what was set on it. Resolving against the document's
            // default font fills in the size where none was set. A font sized in pixels reports -1
            // and loses to the starting 0.
            const QFont font = fragment.charFormat().font().resolve(base);
            largest = qMax(largest, font.pointSizeF());
        }
    }
    return largest;
}

// Larger type needs more room for its markers, so the indent grows by one step for every ten
// points: 9 points give 2, 12 give 3 and 24 give 4. This replaces the indent the format came with.
// Without a list at the cursor nothing happens.
void NotesWidget::applyListIndent(QTextCursor& cursor, QTextListFormat format, qreal pointSize)
{
    format.setIndent(int(pointSize) / 10 + 2);
    if (QTextList* list = cursor.currentList())
        list->setFormat(format);
}

// Kind 0 takes the selected paragraphs out of their lists; 1 to 8 make them one list of that kind.
// Other numbers are ignored. Each path ends the edit block it began, or the document would go on
// collecting changes into one undo step.
void NotesWidget::textStyle(int kind)
{
    if (!formattingAllowed() || kind < 0 || kind > 8)
        return;
    QTextCursor cursor = m_editor->textCursor();
    cursor.beginEditBlock();
    if (kind == 0) {
        // Out of their list; the text and the paragraphs' own indent stay.
        QTextDocument* document = m_editor->document();
        const QTextBlock last = document->findBlock(cursor.selectionEnd());
        for (QTextBlock block = document->findBlock(cursor.selectionStart()); block.isValid(); block = block.next()) {
            QTextBlockFormat format = block.blockFormat();
            // A paragraph belongs to a list through its object index, and -1 means it belongs to
            // none.
            format.setObjectIndex(-1);
            QTextCursor at(block);
            at.setBlockFormat(format);
            // The test comes after the change, so the paragraph that holds the end of the
            // selection is included. Without a selection, first and last are the same and one
            // paragraph is changed.
            if (block == last)
                break;
        }
        cursor.endEditBlock();
        return;
    }
    QTextListFormat format = listFormatForCursor(cursor);
    // Qt numbers its list styles downwards from -1, so the kind is negated: 1 gives ListDisc, 4
    // gives ListDecimal and 8 gives ListUpperRoman.
    format.setStyle(QTextListFormat::Style(-kind));
    QTextList* list = cursor.createList(format);
    // The indent has to wait until the list exists, because it depends on the largest type found
    // in the list's items.
    applyListIndent(cursor, format, maxListFontSize(list));
    cursor.endEditBlock();
}

void NotesWidget::updateBulletMenu()
{
    QTextList* list = m_editor->textCursor().currentList();
    // Undoes the negation made in textStyle, so ListLowerAlpha, -5, marks entry 5. Outside a list
    // the kind is 0 and None gets the tick.
    const int kind = list ? std::abs(int(list->format().style())) : 0;
    for (int i = 0; i < m_bulletActions.size(); ++i)
        m_bulletActions.at(i)->setIcon(i == kind ? QIcon(kCheckImage) : QIcon());
}

// ---- The format at the cursor ----

void NotesWidget::currentCharFormatChanged(const QTextCharFormat& format)
{
    // The format carries just what was set on the text, so the document's default font supplies
    // the missing family and size. Text without a colour of its own has a default brush, whose
    // colour is black, and the swatch turns black.
    showFont(format.font().resolve(m_editor->document()->defaultFont()));
    showColor(format.foreground().color());
}

void NotesWidget::showFont(const QFont& font)
{
    m_comboFont->showIndex(QFontInfo(font).fixedPitch() ? 1 : 0);
    m_comboSize->showSize(QString::number(font.pointSize()));
    // Weights are compared and not tested for equality, so heavier faces count as bold as well:
    // Bold is 75 and passes, Normal is 50 and does not.
    m_actionBold->setChecked(font.weight() > 57);
    m_actionItalic->setChecked(font.italic());
    m_actionUnderline->setChecked(font.underline());
}

// The colour is kept so that applyScaleFactor can paint the swatch again at another size. The side
// follows the current scale: 16 pixels at 1.0, 20 at 1.25.
void NotesWidget::showColor(const QColor& colour)
{
    m_shownColour = colour;
    const int side = scaled(16, m_scale);
    QPixmap swatch(side, side);
    swatch.fill(colour);
    m_actionColor->setIcon(QIcon(swatch));
}

// The group is exclusive, so checking one action clears the others. setChecked does not emit
// triggered, so textAlign is not run and the text stays as it is. An alignment with none of the
// four flags leaves the marks unchanged.
void NotesWidget::showAlignment(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignLeft)
        m_actionAlignLeft->setChecked(true);
    else if (alignment & Qt::AlignHCenter)
        m_actionAlignCenter->setChecked(true);
    else if (alignment & Qt::AlignRight)
        m_actionAlignRight->setChecked(true);
    else if (alignment & Qt::AlignJustify)
        m_actionAlignJustify->setChecked(true);
}

// Switches the editor and its controls together; the read-only state set here is also what
// formattingAllowed tests. The File menu is not among those switched, since printing and exporting
// ask for permissions of their own.
void NotesWidget::setEditingEnabled(bool on)
{
    m_editor->setReadOnly(!on);
    for (QAction* a : { m_actionBold, m_actionItalic, m_actionUnderline, m_actionAlignLeft, m_actionAlignCenter,
             m_actionAlignRight, m_actionAlignJustify, m_actionColor })
        a->setEnabled(on);
    m_comboFont->setEnabled(on);
    m_comboSize->setEnabled(on);
    // The boxes already made are switched one by one; a box made later takes the action's state in
    // createWidget.
    for (QWidget* w : m_comboFont->madeWidgets() + m_comboSize->madeWidgets())
        w->setEnabled(on);
    // Disabling a menu's own action greys out its title in the menu bar, so the menu cannot be
    // opened there.
    for (QMenu* menu : { m_bulletsMenu, m_editMenu, m_formatMenu })
        menu->menuAction()->setEnabled(on);
    // The holder's cursor shows or goes with the editing.
    m_editor->viewport()->update();
}

// ---- Scaling ----

void NotesWidget::applyScaleFactor(double factor)
{
    // Has to be stored before showColor is called below, which reads it for the swatch. At a
    // factor of 1.5 the format bar becomes 45 pixels high and its icons 24 pixels square.
    m_scale = factor;
    const int icon = scaled(16, factor);
    m_formatToolBar->setFixedHeight(scaled(30, factor));
    m_formatToolBar->setIconSize(QSize(icon, icon));
    const QList<QPair<QAction*, const char*>> icons {
        { m_actionUndo, ":sharedWidgets/editundo.png" },
        { m_actionBold, ":sharedWidgets/textbold.png" },
        { m_actionItalic, ":sharedWidgets/textitalic.png" },
        { m_actionUnderline, ":sharedWidgets/textunder.png" },
        { m_actionAlignLeft, ":sharedWidgets/textleft.png" },
        { m_actionAlignCenter, ":sharedWidgets/textcenter.png" },
        { m_actionAlignRight, ":sharedWidgets/textright.png" },
        { m_actionAlignJustify, ":sharedWidgets/textjustify.png" },
    };
    for (const auto& entry : icons)
        setScaledActionIcon(entry.first, QSize(icon, icon), QLatin1String(entry.second), factor);
    // The colour button has no image file to scale; its square is painted again in the last colour
    // shown.
    showColor(m_shownColour);
    // Null as long as no tool bar has made a box, and then there is nothing to size.
    if (QComboBox* box = m_comboFont->firstBox())
        box->setFixedHeight(scaled(24, factor));
    if (QComboBox* box = m_comboSize->firstBox())
        box->setFixedHeight(scaled(24, factor));
    for (QWidget* w : m_takeEditAction->madeWidgets())
        w->setFixedSize(scaled(33, factor), scaled(22, factor));
    setScaledActionIcon(m_actionPageLeft, QSize(scaled(8, factor), scaled(12, factor)),
        QStringLiteral(":sharedWidgets/leftArrow.png"), factor);
    setScaledActionIcon(m_actionPageRight, QSize(scaled(8, factor), scaled(12, factor)),
        QStringLiteral(":sharedWidgets/rightArrow.png"), factor);
    fitWidgetActionWidth(m_reducedPosition);
    setScaledActionIcon(m_actionClose, QSize(scaled(12, factor), scaled(12, factor)),
        QStringLiteral(":sharedWidgets/wbClose.png"), factor);
}

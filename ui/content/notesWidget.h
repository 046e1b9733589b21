#pragma once
// The room's shared notes on the centre stage: a rich-text editor that one participant at a time edits
// while every other window shows the document, the editor's cursor and selection as they arrive. The
// widget never builds wire messages: it emits what must go out and takes what came in; the room window
// turns both into the room's notes messages. Its menus, tool bars, formatting, printing and exports live
// in notesFormat.cpp. GUI thread only.
#include "base/guid.h"
#include "ui/content/roomContentView.h"

#include <QByteArray>
#include <QColorDialog>
#include <QFileDialog>
#include <QFont>
#include <QPointer>
#include <QString>
#include <QTextEdit>
#include <QTextListFormat>
#include <QTimer>
#include <QWidgetAction>
#include <cstdint>
#include <functional>

class NotesWidget;
class QAction;
class QActionGroup;
class QComboBox;
class QKeyEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QMimeData;
class QPrinter;
class QTextCharFormat;
class QTextCursor;
class QTextList;
class QToolBar;
class RoomApi;
class SlideCountAction;
class VButton;

// The notes' text view: pasted and dropped content arrives as plain text, right clicks reach the notes
// widget's own menu, and the document never reads a file or any other resource the text names (a
// peer's picture naming a device file would freeze the window).
class MyNotesEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit MyNotesEdit(NotesWidget* notes);

    NotesWidget* notes() const { return m_notes; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QVariant loadResource(int type, const QUrl& name) override;
    // Keys of the notes' own commands go to them, before any window shortcut on the same keys.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    NotesWidget* m_notes;
};

// The take-editing button of every tool bar that shows it; all follow the first.
class TakeEditAction : public QWidgetAction {
    Q_OBJECT
public:
    explicit TakeEditAction(NotesWidget* notes);

    // Image (a resource path), tool tip and accessible name of every button made.
    void showState(const QString& image, const QString& tip);
    QString image() const { return m_image; }
    QString tip() const { return m_tip; }
    VButton* firstButton() const;
    QList<QWidget*> madeWidgets() const { return createdWidgets(); }

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    NotesWidget* m_notes;
    QString m_image;
    QString m_tip;
};

// The label naming whoever holds the editing; all follow the first.
class OwnerEditAction : public QWidgetAction {
    Q_OBJECT
public:
    explicit OwnerEditAction(QObject* parent);

    void setOwnerText(const QString& name);
    QString ownerText() const { return m_text; }
    QLabel* firstLabel() const;
    QList<QWidget*> madeWidgets() const { return createdWidgets(); }

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    QString m_text;
};

// The font-type chooser ("Font proportional", "Font fixed") of the format tool bar.
class ComboFontAction : public QWidgetAction {
    Q_OBJECT
public:
    explicit ComboFontAction(NotesWidget* notes);

    // Every box shows the entry without telling the widget.
    void showIndex(int index);
    QComboBox* firstBox() const;
    QList<QWidget*> madeWidgets() const { return createdWidgets(); }

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    NotesWidget* m_notes;
};

// The font-size chooser of the format tool bar.
class ComboSizeAction : public QWidgetAction {
    Q_OBJECT
public:
    explicit ComboSizeAction(NotesWidget* notes);

    // Every box shows the entry of that text (none when absent).
    void showSize(const QString& text);
    QComboBox* firstBox() const;
    QList<QWidget*> madeWidgets() const { return createdWidgets(); }

protected:
    QWidget* createWidget(QWidget* parent) override;

private:
    NotesWidget* m_notes;
};

class NotesWidget : public RoomContentView {
    Q_OBJECT
public:
    static constexpr int kTextUpdateMs = 500;
    static constexpr int kSelectionUpdateMs = 200;
    // A document's text, unpacked: what a person writes is well inside a megabyte of HTML. Its shape is
    // bounded as well (ui/foundation/markupBounds.h).
    static constexpr int kMaxTextBytes = 1 << 20;

    // The room (also asked for permissions and the local user) is not owned.
    NotesWidget(RoomApi* room, QWidget* parent);
    // The local user's name in the room when the people list does not hold it.
    void setLocalNameSource(std::function<QString()> source) { m_localNameSource = std::move(source); }
    ~NotesWidget() override;

    // ---- The shown item ----
    Guid itemId() const override { return m_itemId; }
    Guid dataId() const { return m_dataId; }
    void setItem(const Guid& itemId, const Guid& dataId);
    QString documentName() const { return m_documentName; }
    // The item's name without ".html", ".htm" or ".txt" (each removed wherever it stands, when the name
    // ends with it, any letter case).
    void setDocumentName(const QString& name);
    // "n of m" in the position field of both tool bars.
    void setPageNumbers(int position, int count);

    // ---- Received changes (nothing they change goes out again) ----
    // Another item is about to show: its text is awaited, and nothing can be typed into the old one.
    void awaitText();
    // The whole document from a payload: rich text (HTML) or plain text. A payload beyond the notes'
    // bounds is refused (logged) and the shown text stays: false.
    bool applyRemoteText(const QByteArray& payload, bool rich);
    // Whether a received document, cursor or selection may be the editing holder's, as far as this
    // window was told who holds it.
    bool takesLiveChanges() const;
    // The room's notes messages: the editor's cursor, document and selection, taken only for the item
    // on show (a late change of another item would overwrite this one's document) and only from the
    // holder of the editing (takesLiveChanges); anything else is dropped with a log line.
    void receiveCursor(const Guid& dataId, uint32_t position);
    void receiveText(const Guid& dataId, const QByteArray& payload, uint32_t position);
    void receiveSelection(const Guid& dataId, uint32_t start, uint32_t end);
    // While another user holds the editing the read-only editor shows that user's cursor, drawn this
    // wide (pixels at scale 1).
    static constexpr int kEditorCursorWidth = 2;
    bool showsEditorCursor() const;
    int editorCursorWidth() const;
    void applyRemoteCursor(int position);
    void applyRemoteSelection(int start, int end);

    // ---- Editing ownership ----
    uint64_t editOwner() const { return m_ownerId; }
    bool editAllowed() const { return m_editAllowed; }
    // An owner announced by another window (0 nobody), or a new name of the owner.
    void setEditOwner(uint64_t userId, const QString& name);
    // The local user gives the editing up; nobody holds it afterwards (announced).
    void releaseEdit();
    // The room window's permission step: a plain participant of an ordinary room only checks whether the
    // editing must be given up; everybody else follows the notes permission.
    void applyPermissions() override;
    void applyPermissions(bool mayEdit);
    void checkEditPermission();
    // Asked before anything goes out: true when the local user holds the editing, taking it when nobody
    // does.
    bool checkAllowEdit();
    void takeEdit();
    void closeDialogs() { }

    // ---- The stored form ----
    // The document's HTML with the notes title and the aligned lists wrapped.
    QString notesHtml();
    QByteArray compressedNotes();
    // Raw: shown as written; Packed: the stored (compressed) form; TooLarge: beyond kMaxTextBytes.
    enum class PayloadForm { Raw, Packed, TooLarge };
    // The text a payload holds (up to its first zero byte), unwrapped when rich and marked as notes;
    // empty when too large.
    static QString payloadText(const QByteArray& payload, bool rich, PayloadForm* form = nullptr);
    static QString wrapAlignedLists(const QString& html);
    static QString unwrapAlignedLists(const QString& html);

    // ---- Parts, for the room window and tests ----
    MyNotesEdit* editor() const { return m_editor; }
    QMenuBar* menuBar() const { return m_menuBar; }
    QMenu* fileMenu() const { return m_fileMenu; }
    QMenu* editMenu() const { return m_editMenu; }
    QMenu* formatMenu() const { return m_formatMenu; }
    QMenu* bulletsMenu() const { return m_bulletsMenu; }
    QMenu* contextMenu() const { return m_contextMenu; }
    QToolBar* formatToolBar() const { return m_formatToolBar; }
    QToolBar* reducedToolBar() const { return m_reducedToolBar; }
    TakeEditAction* takeEditAction() const { return m_takeEditAction; }
    OwnerEditAction* ownerEditAction() const { return m_ownerEditAction; }
    ComboFontAction* fontAction() const { return m_comboFont; }
    QAction* printAction() const { return m_actionPrint; }
    QAction* printPreviewAction() const { return m_actionPrintPreview; }
    QAction* exportHtmlAction() const { return m_actionExportHtml; }
    QAction* exportTextAction() const { return m_actionExportText; }
    QAction* exportPdfAction() const { return m_actionExportPdf; }
    QAction* fileCloseAction() const { return m_actionFileClose; }
    QAction* undoAction() const { return m_actionUndo; }
    QAction* redoAction() const { return m_actionRedo; }
    QAction* cutAction() const { return m_actionCut; }
    QAction* copyAction() const { return m_actionCopy; }
    QAction* pasteAction() const { return m_actionPaste; }
    QAction* selectAllAction() const { return m_actionSelectAll; }
    QAction* boldAction() const { return m_actionBold; }
    QAction* italicAction() const { return m_actionItalic; }
    QAction* underlineAction() const { return m_actionUnderline; }
    QAction* alignCenterAction() const { return m_actionAlignCenter; }
    QAction* colorAction() const { return m_actionColor; }
    QAction* pageLeftAction() const { return m_actionPageLeft; }
    QAction* pageRightAction() const { return m_actionPageRight; }
    QAction* closeAction() const { return m_actionClose; }
    QList<QAction*> bulletActions() const { return m_bulletActions; }
    QString lastExportFolder() const { return m_lastExportFolder; }
    // The export's file chooser while it is open.
    QFileDialog* exportDialog() const { return m_exportDialog; }
    // The message shown last (permission or a failed export), while it is open.
    QWidget* messageDialog() const { return m_messageDialog; }
    bool textUpdatePending() const { return m_textUpdatePending; }
    bool selectionUpdatePending() const { return m_selectionUpdatePending; }
    // The delays before a local change and a selection go out.
    QTimer& textTimer() { return m_textTimer; }
    QTimer& selectionTimer() { return m_selectionTimer; }

    // ---- Formatting helpers ----
    void applyCharFormat(const QTextCharFormat& format);
    void showFont(const QFont& font);
    void showColor(const QColor& colour);
    void showAlignment(Qt::Alignment alignment);
    void setEditingEnabled(bool on);
    QTextListFormat listFormatForCursor(QTextCursor& cursor);
    static qreal maxListFontSize(QTextList* list);
    void applyListIndent(QTextCursor& cursor, QTextListFormat format, qreal pointSize);
    // Every export name gets the suffix unless its last part already has one.
    static QString withSuffix(const QString& name, const QString& suffix);
    // The print dialog offers the selection only with one: its options for the editor's state.
    bool printOffersSelection() const;
    // The notes command whose shortcut the key is (null for none).
    QAction* actionForKey(const QKeyEvent* event) const;

signals:
    void hideme();
    void sendTextCursorMoved(int position);
    void sendTextUpdated(const QByteArray& payload, int position);
    void sendTextSelected(int start, int end);

public slots:
    void filePrint();
    void filePrintPreview();
    void exportAsHTML();
    void exportAsTxt();
    void exportAsPDF();
    void onExportAsHtmlFileSelected(const QString& path);
    void onExportAsTextFileSelected(const QString& path);
    void onExportAsPdfFileSelected(const QString& path);
    void editUndo();
    void editRedo();
    void editCut();
    void editCopy();
    void editPaste();
    void editSelectAll();
    void textBold();
    void textUnderline();
    void textItalic();
    void fontIndexChanged(int index);
    void textSize(const QString& text);
    void textStyle(int kind);
    void textColor();
    void onColorDialogFinished(int result);
    void textAlign(QAction* action);
    void bulletZero() { textStyle(0); }
    void bulletOne() { textStyle(1); }
    void bulletTwo() { textStyle(2); }
    void bulletThree() { textStyle(3); }
    void bulletFour() { textStyle(4); }
    void bulletFive() { textStyle(5); }
    void bulletSix() { textStyle(6); }
    void bulletSeven() { textStyle(7); }
    void bulletEight() { textStyle(8); }
    void updateBulletMenu();
    void currentCharFormatChanged(const QTextCharFormat& format);
    void cursorPositionChanged();
    void textChanged();
    void selectionChanged();
    void onSelectionTimer();
    void onTextChangedTimer();
    void onPageLeft();
    void onPageRight();
    void clipboardDataChanged();
    void printPreview(QPrinter* printer);
    void onTakeEditBtn();
    void onCloseButton();
    void applyScaleFactor(double factor) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Built once, in this order (notesFormat.cpp).
    void setupFileActions();
    void setupEditActions();
    void setupTextActions();
    void setupBulletActions();
    void buildToolBars();
    QToolBar* newToolBar();
    void addCommonTail(QToolBar* bar, SlideCountAction* position);
    // The permission message (parent: the widget, or the room window for the HTML export).
    void showPermissionMessage(QWidget* parent = nullptr);
    void showMessage(const QString& text, QWidget* parent, bool beep);
    void openExportDialog(const QString& title, const QString& suffix, const char* slot);
    // The export path with its folder remembered and its suffix; empty when nothing is to be written.
    QString exportPath(const QString& path, const QString& suffix);
    void writeTextFile(const QString& path, const QString& text);
    void showNobodyEditing();
    bool formattingAllowed() const;
    bool takesLiveChange(const Guid& dataId, const char* what) const;
    QWidget* roomWindow() const;
    QString localName() const;

    RoomApi* m_room;
    std::function<QString()> m_localNameSource;
    Guid m_itemId;
    Guid m_dataId;
    QString m_documentName;
    uint64_t m_ownerId = 0;
    // Set once this window was told, or decided, who holds the editing.
    bool m_ownerKnown = false;
    QString m_ownerName;
    bool m_editAllowed = true;
    bool m_sendingEnabled = true;
    bool m_textUpdatePending = false;
    bool m_selectionUpdatePending = false;
    double m_scale = 1.0;
    QString m_lastExportFolder;
    QFont m_proportionalFont;
    QFont m_fixedFont;
    QTimer m_textTimer;
    QTimer m_selectionTimer;

    MyNotesEdit* m_editor = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_editMenu = nullptr;
    QMenu* m_formatMenu = nullptr;
    QMenu* m_bulletsMenu = nullptr;
    QMenu* m_contextMenu = nullptr;
    QToolBar* m_formatToolBar = nullptr;
    QToolBar* m_reducedToolBar = nullptr;
    TakeEditAction* m_takeEditAction = nullptr;
    OwnerEditAction* m_ownerEditAction = nullptr;
    ComboFontAction* m_comboFont = nullptr;
    ComboSizeAction* m_comboSize = nullptr;
    SlideCountAction* m_formatPosition = nullptr;
    SlideCountAction* m_reducedPosition = nullptr;
    QActionGroup* m_alignGroup = nullptr;
    QAction* m_actionPrint = nullptr;
    QAction* m_actionPrintPreview = nullptr;
    QAction* m_actionExportHtml = nullptr;
    QAction* m_actionExportText = nullptr;
    QAction* m_actionExportPdf = nullptr;
    QAction* m_actionFileClose = nullptr;
    QAction* m_actionUndo = nullptr;
    QAction* m_actionRedo = nullptr;
    QAction* m_actionCut = nullptr;
    QAction* m_actionCopy = nullptr;
    QAction* m_actionPaste = nullptr;
    QAction* m_actionSelectAll = nullptr;
    QAction* m_actionBold = nullptr;
    QAction* m_actionItalic = nullptr;
    QAction* m_actionUnderline = nullptr;
    QAction* m_actionAlignLeft = nullptr;
    QAction* m_actionAlignCenter = nullptr;
    QAction* m_actionAlignRight = nullptr;
    QAction* m_actionAlignJustify = nullptr;
    QAction* m_actionColor = nullptr;
    QAction* m_actionPageLeft = nullptr;
    QAction* m_actionPageRight = nullptr;
    QAction* m_actionClose = nullptr;
    QList<QAction*> m_bulletActions;
    QColor m_shownColour = Qt::black;
    QPointer<QColorDialog> m_colorDialog;
    QPointer<QFileDialog> m_exportDialog;
    QPointer<QWidget> m_messageDialog;
};

#pragma once
// The strip across the top of the centre stage: the File and Tools menus, the pointer button with its
// menu, the tool buttons, the page position and Close. Every choice goes through the stage to the
// whiteboard and to every media tile. The print, preview and export commands work on the whiteboard.
// GUI thread only.
#include "ui/content/centerStage.h"
#include "ui/foundation/vDialog.h"

#include <QColor>
#include <QColorDialog>
#include <QFileDialog>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

class QAction;
class QMenu;
class QMenuBar;
class QPrintDialog;
class QPrintPreviewDialog;
class QPrinter;
class QPushButton;
class QToolBar;
class QToolButton;
class QWidgetAction;
class SlideCountAction;
class ToolButtonAction;

class CenterStageToolBar : public QWidget {
    Q_OBJECT
public:
    // The tool buttons, in the order of the tool bar and of the Tools menu.
    enum Button {
        SelectButton,
        PencilButton,
        CalligraphyButton,
        HiLiterButton,
        TextButton,
        OvalButton,
        FilledOvalButton,
        SquareButton,
        FilledSquareButton,
        LineButton,
        ColorButton,
        EraseButton,
        kButtonCount
    };

    CenterStageToolBar(CenterStageWidget* stage, StageHost* host);
    ~CenterStageToolBar() override;

    void setPageNumbers(int current, int count);
    int currentPage() const { return m_page; }
    int pageCount() const { return m_pageCount; }
    void setPagingVisible(bool visible);
    void setToolsVisible(bool visible);
    void setPointersVisible(bool visible);
    void setPrintVisible(bool visible);
    void setExportVisible(bool visible);
    void closeColorDialog();
    void applyMoreButtons(bool expanded);
    void updateCheckedStyles();
    bool expanded() const { return m_expanded; }
    // The drawing tool that is on, or -1 for Select.
    int activeTool() const;
    bool toolOn(StageTool tool) const { return m_flags[int(tool)]; }
    QColor penColour() const { return m_penColour; }
    QColor hiLiterColour() const { return m_hiLiterColour; }
    QColor textColour() const { return m_textColour; }

    // ---- What the tests and the room window read ----
    QAction* action(const QString& objectName) const;
    QAction* stretchAction() const { return m_stretchAct; }
    QAction* printAction() const { return m_printAct; }
    QAction* exportAction() const { return m_exportAct; }
    QAction* toolAction(Button button) const { return m_toolActs[button]; }
    QAction* noPointerAction() const { return m_noPointerAct; }
    QAction* dotPointerAction() const { return m_dotPointerAct; }
    QAction* arrowPointerAction() const { return m_arrowPointerAct; }
    QAction* picturePointerAction() const { return m_picturePointerAct; }
    QAction* previousPageAction() const { return m_prevAct; }
    QAction* nextPageAction() const { return m_nextAct; }
    QAction* closeAction() const { return m_closeAct; }
    QToolButton* toolButton(Button button) const;
    QWidget* buttonWidget(Button button) const;
    QToolButton* pointerButton() const { return m_pointerButton; }
    QPushButton* moreButton() const { return m_moreButton; }
    QWidget* pageField() const;
    QToolBar* toolBar() const { return m_toolBar; }
    QMenuBar* menuBar() const { return m_menuBar; }
    QMenu* fileMenu() const { return m_fileMenu; }
    QMenu* toolsMenu() const { return m_toolsMenu; }
    QMenu* pointersMenu() const { return m_pointersMenu; }
    QColorDialog* colorDialog() const { return m_colorDialog; }
    VDialog* eraseDialog() const { return m_eraseDialog; }
    QFileDialog* exportDialog() const { return m_exportDialog; }
    QString selectedStyle() const { return m_selectedStyle; }
    QString solidStyle() const { return m_solidStyle; }
    QString gradientStyle() const { return m_gradientStyle; }
    // The name the export dialog proposes for an item name: "/" becomes "_", no name (or "." or "..") is
    // "whiteboard", and ".png" is added to a name without a suffix.
    static QString exportFileName(const QString& itemName);

public slots:
    void onMoreButtons();
    void onStretch();
    void onCloseContent();
    void onPageLeft();
    void onPageRight();
    void onLaserPointer();
    void onArrowPointer();
    void onPicturePointer();
    void onNoPointer();
    void onNoTools();
    void onArrow();
    void onText();
    void onPencil();
    void onCalligraphy();
    void onOval();
    void onFilledOval();
    void onSquare();
    void onFilledSquare();
    void onLine();
    void onHiLiter();
    void onErase();
    void onConfirmErase();
    void onConfirmEraseClosed();
    void onChooseColor();
    void filePrint();
    void filePrintPreview();
    void printPreview(QPrinter* printer);
    void onPrintPreviewClosed(int result);
    void exportImage();
    void onExportLocationSelected(const QString& path);
    void applyScaleFactor();
    void syncStretchAction(bool fit);
    void onColorDialogFinished(int result);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QAction* makeAction(const QString& name, const QString& text, const QString& resource, const QString& theme);
    void buildToolBar();
    double scale() const;
    // The pattern of the nine tool slots.
    void chooseTool(StageTool tool);
    void uncheckPointers(QAction* except);
    void clearTools();
    void setButtonStyle(Button button, const QString& style);
    void styleAllButtons(const QString& style);
    void setPointerButtonLook();
    void setMoreButtonLook();
    // The colour slot the colour dialog works on.
    QColor& colourSlot();
    void keepToolState();

    CenterStageWidget* m_stage;
    StageHost* m_host;
    QMenuBar* m_menuBar = nullptr;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_toolsMenu = nullptr;
    QMenu* m_pointersMenu = nullptr;
    QToolBar* m_toolBar = nullptr;

    QAction* m_stretchAct = nullptr;
    QAction* m_printAct = nullptr;
    QAction* m_previewAct = nullptr;
    QAction* m_exportAct = nullptr;
    QAction* m_noPointerAct = nullptr;
    QAction* m_dotPointerAct = nullptr;
    QAction* m_arrowPointerAct = nullptr;
    QAction* m_picturePointerAct = nullptr;
    QAction* m_toolActs[kButtonCount] = {};
    QAction* m_prevAct = nullptr;
    QAction* m_nextAct = nullptr;
    QAction* m_closeAct = nullptr;
    ToolButtonAction* m_buttonActs[kButtonCount] = {};
    QToolButton* m_pointerButton = nullptr;
    QWidgetAction* m_pointerWidgetAct = nullptr;
    QPushButton* m_moreButton = nullptr;
    QWidgetAction* m_moreWidgetAct = nullptr;
    SlideCountAction* m_pageAct = nullptr;
    QAction* m_separator = nullptr;

    QColor m_penColour;
    QColor m_hiLiterColour;
    QColor m_textColour { Qt::black };
    bool m_flags[9] = {};
    bool m_expanded = false;
    int m_page = -1;
    int m_pageCount = 0;
    QString m_selectedStyle;
    QString m_solidStyle;
    QString m_gradientStyle;

    QPointer<QColorDialog> m_colorDialog;
    QPointer<VDialog> m_eraseDialog;
    std::unique_ptr<QPrinter> m_printer;
    QPointer<QPrintDialog> m_printDialog;
    QPointer<QPrintPreviewDialog> m_previewDialog;
    QPointer<QFileDialog> m_exportDialog;
};

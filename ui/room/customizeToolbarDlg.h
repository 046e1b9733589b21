#pragma once
// "Add or remove buttons": the room window's tool-bar configuration dialog. One check box per feature
// button; every click changes the window's configuration at once and stores it for the session kind.
// Boxes of features the user may not use are hidden. Closes when the pointer leaves it. GUI thread only.
#include "ui/foundation/baseDialog.h"
#include "ui/room/toolbarConfig.h"

#include <QRect>
#include <array>
#include <memory>

class QCheckBox;
class QPushButton;
class QScrollArea;
class QWidget;
class RoomWidget;

class CustomizeToolbarDlg : public BaseDialog {
    Q_OBJECT
public:
    // Check boxes, one per button flag except flag 16 (index = flag, 16 unused).
    static constexpr int kBoxCount = ToolbarConfig::kButtonCount;

    // The configuration and the room window are not owned; the window is the parent.
    CustomizeToolbarDlg(ToolbarConfig* config, RoomWidget* room);
    ~CustomizeToolbarDlg() override;

    void showConfig(const ToolbarConfig& config);
    // Shows or hides each box by the user's permissions, then fits the size to the contents.
    void applyPermissions();
    bool isChanged() const;
    void applyChanges();

    // The box of a button flag (null for flag 16).
    QCheckBox* box(int flag) const { return m_boxes[size_t(flag)]; }
    QPushButton* resetButton() const { return m_resetButton; }
    bool resetPending() const { return m_resetPending; }
    bool changedByClick() const { return m_changedByClick; }

    // Where a dialog of geometry g goes in the available area a; the scroll values describe the list.
    static QRect fittedGeometry(
        const QRect& g, const QRect& a, bool scrollBarVisible, int listHeight, int scrollAreaHeight);

signals:
    void dlgClosed();
    void madeChange();

public slots:
    void onResetDefaults();
    void onSave();
    void onClose();
    void onCheckboxClicked(bool checked);
    void onCheckboxClicked();
    void onUpdateGeometry();

protected:
    void leaveEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    RoomWidget* m_room = nullptr;
    ToolbarConfig* m_config = nullptr;
    std::unique_ptr<ToolbarConfig> m_defaults;
    std::array<QCheckBox*, kBoxCount> m_boxes {};
    QScrollArea* m_scrollArea = nullptr;
    QWidget* m_listWidget = nullptr;
    QPushButton* m_resetButton = nullptr;
    bool m_resetPending = false;
    bool m_changedByClick = false;
};

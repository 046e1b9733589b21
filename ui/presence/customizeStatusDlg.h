#pragma once
// The custom status-message dialog: five one-line fields for each presence mode (Available, Away, Do
// not disturb), filled with the pane's status-message entries; OK sends one request per changed field
// through the pane and the manager's new list rebuilds the menus. It keeps nothing itself. GUI thread
// only.
#include "ui/foundation/baseDialog.h"

#include <QLineEdit>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>

class PresenceWidget;
class QCloseEvent;
class QPushButton;
class QScrollArea;
class QShowEvent;

// One message field: the stored message it shows (id 0 and an empty text for none) and whether the
// user edited it.
class StatusLineEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kMaxLength = 64;

    explicit StatusLineEdit(int mode);

    uint64_t messageId() const { return m_messageId; }
    int mode() const { return m_mode; }
    QString storedText() const { return m_storedText; }
    bool isChanged() const { return m_changed; }
    void clearChanged() { m_changed = false; }
    // Shows a stored message, the cursor at its start.
    void setStoredMessage(uint64_t messageId, const QString& text);

public slots:
    void onTextChanged(const QString& text);

private:
    uint64_t m_messageId = 0;
    int m_mode = 0;
    QString m_storedText;
    bool m_changed = false;
};

class CustomizeStatusDlg : public BaseDialog {
    Q_OBJECT
public:
    static constexpr int kModes = 3;
    static constexpr int kFieldsPerMode = 5;
    // The dialog's distance to the available area's edges when fitted to it.
    static constexpr int kFitShrink = 8;
    static constexpr int kFitEdgeGap = 2;

    explicit CustomizeStatusDlg(PresenceWidget* pane);

    // The index of the pane's first entry of the mode at or after start; -1 when none.
    int findMessageOfMode(int mode, int start) const;
    StatusLineEdit* field(int mode, int row) const { return m_fields[size_t(mode)][size_t(row)]; }
    QScrollArea* sectionArea(int mode) const { return m_areas[size_t(mode)]; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    // The geometry that fits g into the available area a (right and bottom edges inclusive). scrolled:
    // a section shows its vertical scroll bar; missingHeight: how much taller the sections' contents are
    // than their areas.
    static QRect fittedGeometry(const QRect& g, const QRect& a, bool scrolled, int missingHeight);

public slots:
    void onOk();
    void onTimerToUpdateGeometry();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    PresenceWidget* m_pane;
    std::array<std::array<StatusLineEdit*, kFieldsPerMode>, kModes> m_fields {};
    std::array<QScrollArea*, kModes> m_areas {};
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

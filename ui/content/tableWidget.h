#pragma once
// The frame of the open shared table on the centre stage: a dark tool bar with the table's title, the
// filter box and the table's buttons over the table view. The room window builds one for its life and
// opens each table in it. GUI thread only.
#include "ui/content/roomContentView.h"

#include <QList>
#include <QString>

class ObjMsg;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class RoomApi;
class TableModel;
class TableView;

class TableWidget : public RoomContentView {
    Q_OBJECT
public:
    static constexpr int kButtonSide = 28;

    // The room is not owned.
    TableWidget(RoomApi* room, QWidget* parent);
    ~TableWidget() override;

    TableView* view() const { return m_view; }
    TableModel* model() const;

    void openTable(const Guid& itemId, const Guid& dataId, const QString& name);
    void loadTable(ObjMsg& msg);
    // The cached form (header included) of the open table, as storeInCache hands it to the cache.
    QByteArray storedForm();
    // Writes the open table into the room's content cache.
    void storeInCache();
    void setTitle(const QString& title);
    void setPageNumbers(int current, int total);
    void setEditorName(const QString& name);
    Guid itemId() const override;
    void applyPermissions() override;
    void closeEditors();
    void applyScaleFactor(double factor) override;

    QLabel* iconLabel() const { return m_icon; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* pageLabel() const { return m_pageLabel; }
    QWidget* filterBox() const { return m_filterBox; }
    QLineEdit* filterText() const { return m_filterText; }
    QPushButton* clearFilterButton() const { return m_clearFilter; }
    QToolButton* zoomInButton() const { return m_zoomIn; }
    QToolButton* zoomOutButton() const { return m_zoomOut; }
    QToolButton* clearTableButton() const { return m_clearTable; }
    QToolButton* printButton() const { return m_print; }
    QToolButton* saveButton() const { return m_save; }
    QToolButton* previousButton() const { return m_previous; }
    QToolButton* nextButton() const { return m_next; }
    QToolButton* closeButton() const { return m_close; }
    QList<QToolButton*> toolButtons() const;
    double scaleFactor() const { return m_scale; }

signals:
    // The Close button: the room makes no item current.
    void closeRequested();

public slots:
    void onFilter();
    void onClearFilter();
    void onPrevSlide();
    void onNextSlide();

private:
    struct ButtonLook {
        QToolButton* button;
        QSize icon;
        const char* image;
    };
    QList<ButtonLook> buttonLooks() const;
    QToolButton* toolButton(const QString& tip, const QString& name);

    RoomApi* m_room;
    TableView* m_view;
    double m_scale = 0;
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QWidget* m_filterBox = nullptr;
    QLineEdit* m_filterText = nullptr;
    QPushButton* m_clearFilter = nullptr;
    QToolButton* m_zoomIn = nullptr;
    QToolButton* m_zoomOut = nullptr;
    QToolButton* m_clearTable = nullptr;
    QToolButton* m_print = nullptr;
    QToolButton* m_save = nullptr;
    QToolButton* m_previous = nullptr;
    QLabel* m_pageLabel = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_close = nullptr;
};

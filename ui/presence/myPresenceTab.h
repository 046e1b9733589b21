#pragma once
// The header of the presence pane: the product logo and name (double-click maximises or restores the
// main window), the own picture and name, and the own presence as a status picture, a status text and an
// arrow, both of which open the pane's own-status menu. GUI thread only.
#include <QPixmap>
#include <QString>
#include <QWidget>

class ClickableLabel;
class DoubleClickWidget;
class PresenceWidget;
class QLabel;
class QPushButton;

class MyPresenceTab : public QWidget {
    Q_OBJECT
public:
    static constexpr int kStatusPixmaps = 3;

    explicit MyPresenceTab(PresenceWidget* pane);

    void setName(const QString& name);
    // Mode 0 Available, 1 Away, 2 Do not disturb.
    void setStatus(int mode, const QString& text);
    void setPicture(const QPixmap& picture);

    QString name() const { return m_name; }
    int mode() const { return m_mode; }
    QString statusText() const { return m_statusText; }

    // The edition's logo: online, Alpha or Beta (Beta wins when the name holds both).
    static QString logoImagePath();
    // Reloads the three status pixmaps at 24 x 24 scaled by the factor.
    void reloadStatusPixmaps(double factor);

    QLabel* logoLabel() const { return m_logo; }
    QLabel* productNameLabel() const { return m_productName; }
    DoubleClickWidget* titleRow() const { return m_titleRow; }
    QLabel* pictureLabel() const { return m_picture; }
    QLabel* nameLabel() const { return m_nameLabel; }
    QLabel* statusIconLabel() const { return m_statusIcon; }
    ClickableLabel* statusTextLabel() const { return m_statusTextLabel; }
    QPushButton* arrowButton() const { return m_arrow; }

public slots:
    void showMenu();
    void onToggleMaximize();

private:
    PresenceWidget* m_pane = nullptr;
    QLabel* m_logo = nullptr;
    QLabel* m_productName = nullptr;
    DoubleClickWidget* m_titleRow = nullptr;
    QLabel* m_picture = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_statusIcon = nullptr;
    ClickableLabel* m_statusTextLabel = nullptr;
    QPushButton* m_arrow = nullptr;
    QPixmap m_statusPixmaps[kStatusPixmaps];
    QString m_name;
    int m_mode = 0;
    QString m_statusText;
};

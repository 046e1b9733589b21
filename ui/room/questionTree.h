#pragma once
// The questions panel's tree: its view (the copy shortcut), the delegate that paints the first column
// with word wrap and computes row heights, and the inline answer editor. GUI thread only.
#include <QItemDelegate>
#include <QString>
#include <QTextEdit>
#include <QTreeView>

class QuestionMgr;

class QMgrTreeView : public QTreeView {
    Q_OBJECT
public:
    explicit QMgrTreeView(QuestionMgr* panel);

    QuestionMgr* panel() const { return m_panel; }
    // Set while an answer editor's text differs from the text it started with.
    bool textChanged() const { return m_textChanged; }
    void setTextChanged(bool on) { m_textChanged = on; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QuestionMgr* m_panel;
    bool m_textChanged = false;
};

// The answer editor: Return and Enter (with or without Shift) end the edit, as does leaving it.
class QuestionEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit QuestionEdit(QWidget* parent);

signals:
    void done();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void finish();
    bool m_finished = false; // done() is emitted once per editor
};

class MyItemDelegate : public QItemDelegate {
    Q_OBJECT
public:
    MyItemDelegate(QMgrTreeView* tree, QuestionMgr* panel);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The editor gets the display text as plain text; the edit ends through the editor's done().
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

    // Announces a new size hint for the tree's current index.
    void refreshSizeHint();
    const QString& recordedText() const { return m_recorded; }

public slots:
    void commitAndCloseEditor();
    void onTextChanged();

protected:
    // The answer editor handles its own keys and focus.
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QMgrTreeView* m_tree;
    QuestionMgr* m_panel;
    mutable QString m_recorded; // the first text the open editor reported; null before
};

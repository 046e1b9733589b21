#pragma once
// The dialog in which a participant reads and edits the search tags (name and value pairs) and the
// keywords of one content item. The room keeps them: the dialog asks for them, shows what arrives and
// sends the whole new lists on OK when anything changed. Permissions: 109 see, 106 add, 107 edit the
// rows, 108 delete rows. GUI thread only.
#include "base/guid.h"
#include "ui/foundation/baseDialog.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QLineEdit;
class QToolButton;
class QVBoxLayout;
class RoomModel;
class VYesNoDialog;

// One tag: a name and a value; the entry row (without delete button) takes a new one.
class SearchTagItem : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNameChars = 20;
    static constexpr int kValueChars = 50;
    SearchTagItem(bool entry, QWidget* parent);

    void setTag(const QString& name, const QString& value);
    void setEditable(bool enabled, bool showDelete);
    void focusName();
    QString trimmedName() const;
    QString trimmedValue() const;
    bool isComplete() const { return !trimmedName().isEmpty() && !trimmedValue().isEmpty(); }
    QLineEdit* nameEdit() const { return m_nameEdit; }
    QLineEdit* valueEdit() const { return m_valueEdit; }
    QToolButton* deleteButton() const { return m_deleteButton; }

signals:
    void onDelete(SearchTagItem* item);
    void tagEditingFinished();

public slots:
    void onDeleteButton();
    void onEditFinished();

private:
    QLineEdit* m_nameEdit = nullptr;
    QLineEdit* m_valueEdit = nullptr;
    QToolButton* m_deleteButton = nullptr;
    QString m_storedName;
    QString m_storedValue;
};

class SearchKeywordItem : public QWidget {
    Q_OBJECT
public:
    static constexpr int kKeywordChars = 50;
    SearchKeywordItem(bool entry, QWidget* parent);

    void setKeyword(const QString& keyword);
    void setEditable(bool enabled, bool showDelete);
    void focusKeyword();
    QString trimmedKeyword() const;
    QLineEdit* keywordEdit() const { return m_keywordEdit; }
    QToolButton* deleteButton() const { return m_deleteButton; }

signals:
    void onDelete(SearchKeywordItem* item);
    void keywordEditingFinished();

public slots:
    void onDeleteButton();
    void onEditFinished();

private:
    QLineEdit* m_keywordEdit = nullptr;
    QToolButton* m_deleteButton = nullptr;
};

class SearchTagsWidget : public BaseDialog {
    Q_OBJECT
public:
    // A child of the room window; asks the room for the item's tags and shows itself (without
    // permission 109 it closes at once). The room is not owned.
    SearchTagsWidget(RoomModel* room, QWidget* roomWindow, const Guid& itemId);
    ~SearchTagsWidget() override;

    const Guid& itemId() const { return m_itemId; }
    // The room's tags: the rows become these (the entry rows keep what is typed in them).
    void loadTags(const QStringList& names, const QStringList& values, const QStringList& keywords);
    void applyPermissions();
    // −1 after showing what is missing, 1 when the lists differ from those loaded, 0 when equal.
    int collectTags();
    // The first tag row of exactly that trimmed name, else null.
    SearchTagItem* findTag(const QString& name) const;

    SearchTagItem* entryTag() const { return m_entryTag; }
    SearchKeywordItem* entryKeyword() const { return m_entryKeyword; }
    const QList<SearchTagItem*>& tagRows() const { return m_tagRows; }
    const QList<SearchKeywordItem*>& keywordRows() const { return m_keywordRows; }
    VYesNoDialog* replacePrompt() const { return m_replacePrompt; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

signals:
    // The dialog's own close signal: it hides QDialog::done(int) on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Woverloaded-virtual"
    void done();
#pragma GCC diagnostic pop

public slots:
    void onDeleteTag(SearchTagItem* item);
    void onDeleteKeyword(SearchKeywordItem* item);
    void onOk();
    void onCancel();
    void onTagReady();
    void onTagEditFinished();
    void onKeywordReady();
    void onKeywordEditFinished();
    void onReplaceDupTagYes();
    void onReplaceDupTagNo();
    void onReplaceDupTagDlgClosed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool may(int permission) const;
    SearchTagItem* appendTag(const QString& name, const QString& value);
    SearchKeywordItem* appendKeyword(const QString& keyword);
    void showMissing(const QString& text);
    // −1 with the message shown for a row of one field only; 1 for a complete row; 0 for an empty one.
    int collectRow(const SearchTagItem* row);

    RoomModel* m_room;
    Guid m_itemId;
    SearchTagItem* m_entryTag = nullptr;
    SearchKeywordItem* m_entryKeyword = nullptr;
    QList<SearchTagItem*> m_tagRows;
    QList<SearchKeywordItem*> m_keywordRows;
    QVBoxLayout* m_tagColumn = nullptr;
    QVBoxLayout* m_keywordColumn = nullptr;
    QStringList m_loadedNames;
    QStringList m_loadedValues;
    QStringList m_loadedKeywords;
    QStringList m_resultNames;
    QStringList m_resultValues;
    QStringList m_resultKeywords;
    QPointer<VYesNoDialog> m_replacePrompt;
    bool m_replacePromptOpen = false;
    bool m_closing = false;
    QPushButton* m_okButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
};

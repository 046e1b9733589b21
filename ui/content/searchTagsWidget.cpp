/*
 * Builds a dialog that edits one item's tags and keywords as rows of line edits, with an entry row
 * above each column for new ones. The constructor checks permissions, asks the room for the lists
 * and shows itself; loadTags() then fills the rows and keeps the lists as the baseline. A finished
 * entry moves into its column as a new row, while edits inside a row are read when collectTags()
 * runs, on OK or on a close. Changes go to the room from onOk() alone, as whole lists. m_closing
 * marks a close already decided, which closeEvent() lets through without a question.
 */
#include "ui/content/searchTagsWidget.h"

#include "base/globals.h"
#include "store/permissionIds.h"
#include "ui/content/propertiesDialogParts.h"
#include "ui/foundation/sharedFonts.h"
#include "ui/foundation/vDialog.h"
#include "ui/models/roomModel.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Used for the fields and for the header labels, which lets the captions stand above their fields.
constexpr int kFieldWidth = 220;
const char* const kEntryStyle = "QLineEdit{ background-color:rgb(245, 245, 245)}";

// Makes a line edit for either kind of row; an entry field differs only by its background. The
// limit also cuts text set from code: with a limit of 20, a name of 25 characters shows its first
// 20.
QLineEdit* fieldEdit(QWidget* parent, int maxChars, bool entry)
{
    auto* edit = new QLineEdit(parent);
    edit->setFont(sharedFont10pt());
    edit->setMinimumWidth(kFieldWidth);
    edit->setMaxLength(maxChars);
    if (entry)
        edit->setStyleSheet(QString::fromLatin1(kEntryStyle));
    return edit;
}

QToolButton* makeDeleteButton(QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(QIcon(QStringLiteral(":sharedWidgets/deleteAll.png")));
    button->setToolTip(QObject::tr("Delete"));
    button->setAccessibleName(QObject::tr("Delete"));
    return button;
}

// Makes a scrolling column and hands its layout back through the reference. New rows take
// layout->parentWidget(), the holder, as parent, so they scroll with it and are freed with it.
QScrollArea* column(QWidget* parent, QVBoxLayout*& layout)
{
    // Created without a parent because setWidget() below gives it to the scroll area. Qt wants the
    // layout in place before that call.
    auto* holder = new QWidget;
    layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The area stretches the holder to its own height; without the top alignment a few rows would
    // spread over all of it.
    layout->setAlignment(Qt::AlignTop);
    auto* area = new QScrollArea(parent);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setMinimumHeight(140);
    area->setStyleSheet(QStringLiteral(" QScrollArea {color:white; background-color:transparent; border: 0px;}"));
    area->setWidget(holder);
    return area;
}

} // namespace

// ---- SearchTagItem

SearchTagItem::SearchTagItem(bool entry, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    m_nameEdit = fieldEdit(this, kNameChars, entry);
    m_nameEdit->setAccessibleName(tr("Name"));
    m_valueEdit = fieldEdit(this, kValueChars, entry);
    m_valueEdit->setAccessibleName(tr("Value"));
    row->addWidget(m_nameEdit);
    row->addWidget(m_valueEdit);
    // The gap stands where a row of the column has its delete button. m_deleteButton stays null in
    // an entry row, hence the check in setEditable().
    if (entry) {
        row->addSpacing(30);
    } else {
        m_deleteButton = makeDeleteButton(this);
        connect(m_deleteButton, &QToolButton::clicked, this, &SearchTagItem::onDeleteButton);
        row->addWidget(m_deleteButton);
    }
    row->addSpacing(20);
    // editingFinished comes on Return and on loss of focus, not on setText(), so filling a row
    // from code does not reach onEditFinished().
    connect(m_nameEdit, &QLineEdit::editingFinished, this, &SearchTagItem::onEditFinished);
    connect(m_valueEdit, &QLineEdit::editingFinished, this, &SearchTagItem::onEditFinished);
}

// Sets the texts and the remembered pair together, so that text put in by code does not count as
// an edit. Two null strings empty an entry row and let the next pair, even the same one, be
// reported again.
void SearchTagItem::setTag(const QString& name, const QString& value)
{
    m_nameEdit->setText(name);
    m_valueEdit->setText(value);
    m_storedName = name;
    m_storedValue = value;
}

void SearchTagItem::setEditable(bool enabled, bool showDelete)
{
    m_nameEdit->setEnabled(enabled);
    m_valueEdit->setEnabled(enabled);
    if (m_deleteButton)
        m_deleteButton->setVisible(showDelete);
}

void SearchTagItem::focusName()
{
    m_nameEdit->setFocus(Qt::OtherFocusReason);
}

QString SearchTagItem::trimmedName() const
{
    return m_nameEdit->text().trimmed();
}

QString SearchTagItem::trimmedValue() const
{
    return m_valueEdit->text().trimmed();
}

void SearchTagItem::onDeleteButton()
{
    emit onDelete(this);
}

void SearchTagItem::onEditFinished()
{
    // With red/1 remembered, changing only the value to 2 stays silent, while blue/2 is reported.
    // A pair left unreported in the entry row is still read by collectTags().
    const QString name = trimmedName();
    const QString value = trimmedValue();
    // Both fields must have changed: a pair declined once is not offered again for one new field.
    if (!isComplete() || name == m_storedName || value == m_storedValue)
        return;
    // Remembered before the signal, because the receiver may call setTag() and reset the pair;
    // storing it afterwards would bring the old one back.
    m_storedName = name;
    m_storedValue = value;
    emit tagEditingFinished();
}

// ---- SearchKeywordItem

SearchKeywordItem::SearchKeywordItem(bool entry, QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    m_keywordEdit = fieldEdit(this, kKeywordChars, entry);
    m_keywordEdit->setAccessibleName(tr("Keyword"));
    row->addWidget(m_keywordEdit);
    if (entry) {
        row->addSpacing(30);
    } else {
        m_deleteButton = makeDeleteButton(this);
        connect(m_deleteButton, &QToolButton::clicked, this, &SearchKeywordItem::onDeleteButton);
        row->addWidget(m_deleteButton);
    }
    row->addSpacing(20);
    row->addStretch();
    connect(m_keywordEdit, &QLineEdit::editingFinished, this, &SearchKeywordItem::onEditFinished);
}

void SearchKeywordItem::setKeyword(const QString& keyword)
{
    m_keywordEdit->setText(keyword);
}

void SearchKeywordItem::setEditable(bool enabled, bool showDelete)
{
    m_keywordEdit->setEnabled(enabled);
    if (m_deleteButton)
        m_deleteButton->setVisible(showDelete);
}

void SearchKeywordItem::focusKeyword()
{
    m_keywordEdit->setFocus(Qt::OtherFocusReason);
}

QString SearchKeywordItem::trimmedKeyword() const
{
    return m_keywordEdit->text().trimmed();
}

void SearchKeywordItem::onDeleteButton()
{
    emit onDelete(this);
}

// Nothing is remembered here, unlike for tags: each finished edit of a non-blank field is
// reported, changed or not.
void SearchKeywordItem::onEditFinished()
{
    if (!trimmedKeyword().isEmpty())
        emit keywordEditingFinished();
}

// ---- SearchTagsWidget

SearchTagsWidget::SearchTagsWidget(RoomModel* room, QWidget* roomWindow, const Guid& itemId)
    : BaseDialog(roomWindow)
    , m_room(room)
    , m_itemId(itemId)
{
    setModal(true);
    setDeleteOnClose();
    setTitle(tr("Tags"));
    setWindowTitle(tr("Tags"));

    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(5);
    for (const QString& text : { tr("Name"), tr("Value") }) {
        auto* label = new QLabel(text, mainWidget());
        label->setMinimumWidth(kFieldWidth);
        header->addWidget(label);
    }
    header->addSpacing(20);
    header->addStretch();

    m_entryTag = new SearchTagItem(true, mainWidget());
    // The edit permission enables the entry fields; the add permission decides in
    // applyPermissions() whether the row shows at all.
    m_entryTag->setEditable(may(int(RoomPermission::EditSearchTags)), false);
    connect(m_entryTag, &SearchTagItem::tagEditingFinished, this, &SearchTagsWidget::onTagReady);
    QScrollArea* tags = column(mainWidget(), m_tagColumn);

    auto* keywordHeader = new QHBoxLayout;
    keywordHeader->addWidget(new QLabel(tr("Keywords"), mainWidget()));
    keywordHeader->addStretch();
    m_entryKeyword = new SearchKeywordItem(true, mainWidget());
    m_entryKeyword->setEditable(may(int(RoomPermission::EditSearchTags)), false);
    connect(m_entryKeyword, &SearchKeywordItem::keywordEditingFinished, this, &SearchTagsWidget::onKeywordReady);
    QScrollArea* keywords = column(mainWidget(), m_keywordColumn);

    QHBoxLayout* buttons
        = propertiesdialog::okCancelRow(this, mainWidget(), tr("OK"), tr("Cancel"), m_okButton, m_cancelButton);

    auto* layout = new QVBoxLayout(mainWidget());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addLayout(header);
    layout->addWidget(m_entryTag);
    layout->addWidget(tags);
    layout->addSpacing(10);
    layout->addLayout(keywordHeader);
    layout->addWidget(m_entryKeyword);
    layout->addWidget(keywords);
    layout->addSpacing(10);
    layout->addStretch();
    layout->addLayout(buttons);

    // Comes after both entry rows are made, since it shows or hides them.
    applyPermissions();
    // Without the see permission the dialog has just closed itself, so it must neither ask the
    // room nor show itself again.
    if (m_closing)
        return;
    adjustSize();
    if (m_room)
        m_room->requestSearchTags(m_itemId);
    showRaiseActivate(true);
}

SearchTagsWidget::~SearchTagsWidget() = default;

// Without a room every permission is refused, so a null room makes applyPermissions() close the
// dialog.
bool SearchTagsWidget::may(int permission) const
{
    return m_room && m_room->hasPermission(RoomPermission(permission));
}

void SearchTagsWidget::applyPermissions()
{
    if (!may(int(RoomPermission::SeeSearchTags))) {
        // Set before close(), so that closeEvent() does not hold the dialog open with a question
        // about edits.
        m_closing = true;
        close();
        return;
    }
    const bool edit = may(int(RoomPermission::EditSearchTags));
    const bool remove = may(int(RoomPermission::DeleteSearchTags));
    // Covers the rows present now; rows added later get the same two permissions in appendTag()
    // and appendKeyword().
    for (SearchTagItem* row : qAsConst(m_tagRows))
        row->setEditable(edit, remove);
    for (SearchKeywordItem* row : qAsConst(m_keywordRows))
        row->setEditable(edit, remove);
    const bool add = may(int(RoomPermission::AddSearchTags));
    m_entryTag->setVisible(add);
    m_entryKeyword->setVisible(add);
}

void SearchTagsWidget::loadTags(const QStringList& names, const QStringList& values, const QStringList& keywords)
{
    // The baseline for collectTags(), which compares order as well as content.
    m_loadedNames = names;
    m_loadedValues = values;
    m_loadedKeywords = keywords;
    // A second answer replaces the rows: kept rows would be sent twice on OK.
    for (SearchTagItem* row : qAsConst(m_tagRows))
        row->hide();
    for (SearchKeywordItem* row : qAsConst(m_keywordRows))
        row->hide();
    // Hiding is not enough, because collectTags() and findTag() go by these lists and not by what
    // is visible. The hidden widgets remain children of their column.
    m_tagRows.clear();
    m_keywordRows.clear();
    // The names set the number of rows. With three names and two values, value(2) gives an empty
    // string and the third row shows a blank value; surplus values are ignored.
    for (int i = 0; i < names.size(); ++i)
        appendTag(names.at(i), values.value(i));
    for (const QString& keyword : keywords)
        appendKeyword(keyword);
}

// Adds the row at the end of both the column and m_tagRows, so the order on screen is the order
// collected. It does not look for an equal name; onTagReady() does that first.
SearchTagItem* SearchTagsWidget::appendTag(const QString& name, const QString& value)
{
    auto* row = new SearchTagItem(false, m_tagColumn->parentWidget());
    row->setTag(name, value);
    row->setEditable(may(int(RoomPermission::EditSearchTags)), may(int(RoomPermission::DeleteSearchTags)));
    connect(row, &SearchTagItem::onDelete, this, &SearchTagsWidget::onDeleteTag);
    connect(row, &SearchTagItem::tagEditingFinished, this, &SearchTagsWidget::onTagEditFinished);
    m_tagColumn->addWidget(row);
    m_tagRows.append(row);
    return row;
}

SearchKeywordItem* SearchTagsWidget::appendKeyword(const QString& keyword)
{
    auto* row = new SearchKeywordItem(false, m_keywordColumn->parentWidget());
    row->setKeyword(keyword);
    row->setEditable(may(int(RoomPermission::EditSearchTags)), may(int(RoomPermission::DeleteSearchTags)));
    connect(row, &SearchKeywordItem::onDelete, this, &SearchTagsWidget::onDeleteKeyword);
    connect(row, &SearchKeywordItem::keywordEditingFinished, this, &SearchTagsWidget::onKeywordEditFinished);
    m_keywordColumn->addWidget(row);
    m_keywordRows.append(row);
    return row;
}

// Compares the text now in each row, not the loaded name, so a renamed row is found under its new
// name. Case counts: "Red" does not match "red".
SearchTagItem* SearchTagsWidget::findTag(const QString& name) const
{
    for (SearchTagItem* row : m_tagRows)
        if (row->trimmedName() == name)
            return row;
    return nullptr;
}

// Moves a complete entry into the column, or asks first when its name is already there. While the
// question is open the pair stays in the entry row, where the answer slot reads it.
void SearchTagsWidget::onTagReady()
{
    if (!may(int(RoomPermission::AddSearchTags)) || !m_entryTag->isComplete())
        return;
    const QString name = m_entryTag->trimmedName();
    const QString value = m_entryTag->trimmedValue();
    SearchTagItem* existing = findTag(name);
    if (!existing) {
        appendTag(name, value);
        m_entryTag->setTag(QString(), QString());
        m_entryTag->focusName();
        return;
    }
    if (m_replacePromptOpen)
        return;
    // The slots are looked up by name at run time, so the compiler does not notice a renamed one.
    // The three-argument arg() fills all places in one pass, so a tag text that itself contains
    // "%2" is left as typed.
    m_replacePrompt = new VYesNoDialog(this, gFullProductName,
        tr("A tag with the name '%1' exists. Do you want to replace its current value '%2' with the new value '%3'?")
            .arg(name, existing->trimmedValue(), value),
        SLOT(onReplaceDupTagYes()), SLOT(onReplaceDupTagNo()), this);
    connect(m_replacePrompt.data(), &VYesNoDialog::dlgClosed, this, &SearchTagsWidget::onReplaceDupTagDlgClosed);
    m_replacePromptOpen = true;
}

// Looks the row up again instead of keeping a pointer from the time of the question, as the row
// may have been renamed or removed since.
void SearchTagsWidget::onReplaceDupTagYes()
{
    const QString name = m_entryTag->trimmedName();
    if (SearchTagItem* row = findTag(name))
        row->setTag(name, m_entryTag->trimmedValue());
    // Only after the replacement, which reads its value from these very fields.
    m_entryTag->setTag(QString(), QString());
    m_entryTag->focusName();
    // An accepted question sends no closed signal.
    onReplaceDupTagDlgClosed();
}

// Leaves the typed pair in the entry row, ready to be given another name.
void SearchTagsWidget::onReplaceDupTagNo()
{
    onReplaceDupTagDlgClosed();
    m_entryTag->focusName();
}

// Runs after either answer and on a plain close of the question. Without the reset, onTagReady()
// would ignore every later duplicate.
void SearchTagsWidget::onReplaceDupTagDlgClosed()
{
    m_replacePrompt = nullptr;
    m_replacePromptOpen = false;
}

void SearchTagsWidget::onKeywordReady()
{
    const QString keyword = m_entryKeyword->trimmedKeyword();
    if (!may(int(RoomPermission::AddSearchTags)) || keyword.isEmpty())
        return;
    appendKeyword(keyword);
    // Return finishes the edit and so does the later loss of focus; a keyword left in the field
    // would be added a second time.
    m_entryKeyword->setKeyword(QString());
    m_entryKeyword->focusKeyword();
}

void SearchTagsWidget::onTagEditFinished() { }

void SearchTagsWidget::onKeywordEditFinished() { }

void SearchTagsWidget::onDeleteTag(SearchTagItem* item)
{
    // Hidden rather than deleted, since the call comes from a signal of the row's own button.
    // Leaving the list is what drops the tag from the next collectTags().
    item->hide();
    m_tagRows.removeAll(item);
}

void SearchTagsWidget::onDeleteKeyword(SearchKeywordItem* item)
{
    item->hide();
    m_keywordRows.removeAll(item);
}

void SearchTagsWidget::showMissing(const QString& text)
{
    new VDialog(nullptr, nullptr, gFullProductName, text, this, true);
}

// Appends to the result lists, which collectTags() empties beforehand. Name and value go in
// together, so equal indexes belong to one tag.
int SearchTagsWidget::collectRow(const SearchTagItem* row)
{
    const QString name = row->trimmedName();
    const QString value = row->trimmedValue();
    if (!name.isEmpty() && !value.isEmpty()) {
        m_resultNames.append(name);
        m_resultValues.append(value);
        return 1;
    }
    if (!name.isEmpty()) {
        showMissing(tr("The value is missing for tag \"%1\"").arg(name));
        return -1;
    }
    if (!value.isEmpty()) {
        showMissing(tr("The name is missing for value \"%1\"").arg(value));
        return -1;
    }
    return 0;
}

// Reads all fields afresh into the result lists and stops at the first half-filled row, so one
// attempt shows one message. Blank rows are left out: emptying both fields of a row removes its
// tag.
int SearchTagsWidget::collectTags()
{
    m_resultNames.clear();
    m_resultValues.clear();
    m_resultKeywords.clear();
    // A pair still waiting in the entry row counts too, and comes first: with a and b loaded and c
    // typed, the names are c, a, b.
    if (collectRow(m_entryTag) < 0)
        return -1;
    for (const SearchTagItem* row : qAsConst(m_tagRows))
        if (collectRow(row) < 0)
            return -1;
    if (!m_entryKeyword->trimmedKeyword().isEmpty())
        m_resultKeywords.append(m_entryKeyword->trimmedKeyword());
    for (const SearchKeywordItem* row : qAsConst(m_keywordRows))
        if (!row->trimmedKeyword().isEmpty())
            m_resultKeywords.append(row->trimmedKeyword());
    // Lists are equal only with the same texts in the same order.
    const bool same
        = m_resultNames == m_loadedNames && m_resultValues == m_loadedValues && m_resultKeywords == m_loadedKeywords;
    return same ? 0 : 1;
}

// Reached from the OK button and from "yes" to the question in closeEvent().
void SearchTagsWidget::onOk()
{
    m_closing = true;
    const int result = collectTags();
    if (result < 0) {
        // The dialog stays, and a later close still asks about the edits.
        m_closing = false;
        return;
    }
    // Unchanged lists are not sent; the dialog just closes.
    if (result > 0 && m_room)
        m_room->setSearchTags(m_itemId, m_resultNames, m_resultValues, m_resultKeywords);
    close();
}

void SearchTagsWidget::onCancel()
{
    // The edits are dropped: closeEvent() sees the flag and neither collects nor asks.
    m_closing = true;
    close();
}

// Return in a field therefore only finishes that edit, for example adding the entry. The event
// does not get to the base class, where QDialog would press the default OK button.
void SearchTagsWidget::keyPressEvent(QKeyEvent* event)
{
    // Return included, every other key is dropped.
    if (event->key() == Qt::Key_Escape)
        onCancel();
}

// Holds back a close that came neither from OK nor Cancel until the fields are sorted out.
void SearchTagsWidget::closeEvent(QCloseEvent* event)
{
    if (!m_closing) {
        const int result = collectTags();
        // A half-filled row keeps the dialog open; collectTags() has already shown what is
        // missing.
        if (result < 0) {
            event->ignore();
            return;
        }
        if (result > 0) {
            event->ignore();
            // Either answer leads to a second close(), this time with m_closing set, which passes
            // straight to done().
            new VYesNoDialog(this, gFullProductName + QLatin1Char(' ') + tr("Url"), tr("Save changes?"), SLOT(onOk()),
                SLOT(onCancel()), this, true);
            return;
        }
    }
    emit done();
    event->accept();
}

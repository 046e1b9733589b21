/*
 * Builds a grid of edit fields, one section per presence mode, and turns the user's edits into
 * add, modify and delete requests to the pane. The constructor fills the fields from the pane's
 * message list and then clears their changed flags, so onOk can skip those left alone. Requests
 * name a message by its id, not its list position. Once shown, the dialog waits for its layout to
 * settle and then adjusts its height and position to the screen.
 */
#include "ui/presence/customizeStatusDlg.h"

#include "ui/foundation/sharedFonts.h"
#include "ui/presence/presenceWidget.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kHeaderImageSide = 20;
constexpr int kButtonSpacing = 10;
constexpr int kFieldSpacing = 4;

// The picture is 20 x 20 at scale 1 and grows with the screen's scale, like the pane's icons.
QHBoxLayout* sectionHeader(const QString& text, const QString& image, double factor)
{
    // The layout and labels have no parent yet; they get one when the constructor adds the row to
    // the outer layout and installs that on the main widget.
    auto* row = new QHBoxLayout;
    auto* picture = new QLabel;
    picture->setPixmap(scaledPixmap(image, QSize(kHeaderImageSide, kHeaderImageSide), factor));
    row->addWidget(picture);
    row->addWidget(new QLabel(text), 1);
    return row;
}

} // namespace

// ---- StatusLineEdit ----

StatusLineEdit::StatusLineEdit(int mode)
    : QLineEdit(nullptr)
    , m_mode(mode)
{
    setMaxLength(kMaxLength);
    setStyleSheet(QStringLiteral("color: black; background-color: white; "));
    connect(this, &QLineEdit::textChanged, this, &StatusLineEdit::onTextChanged);
}

// setText fires textChanged and so marks the field as changed; a caller that is only filling it
// must call clearChanged afterwards. Text beyond 64 characters is cut in the field, while the
// stored text keeps its full length.
void StatusLineEdit::setStoredMessage(uint64_t messageId, const QString& text)
{
    m_messageId = messageId;
    m_storedText = text;
    setText(text);
    setCursorPosition(0);
}

void StatusLineEdit::onTextChanged(const QString&)
{
    m_changed = true;
}

// ---- CustomizeStatusDlg ----

CustomizeStatusDlg::CustomizeStatusDlg(PresenceWidget* pane)
    : BaseDialog(pane)
    , m_pane(pane)
{
    // Section headers.
    const double factor = uiScaleFactor(pane ? pane->screen() : nullptr);
    QHBoxLayout* headers[kModes] = {
        sectionHeader(tr("Available messages"), QStringLiteral(":/sharedWidgets/statusAvailable.png"), factor),
        sectionHeader(tr("Away messages"), QStringLiteral(":/sharedWidgets/statusAway.png"), factor),
        sectionHeader(tr("Do not disturb messages"), QStringLiteral(":/sharedWidgets/statusDND.png"), factor),
    };

    // Buttons.
    m_ok = new QPushButton(tr("OK"));
    m_ok->setFocusPolicy(Qt::StrongFocus);
    // As the default button, OK is also triggered by Enter.
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &CustomizeStatusDlg::onOk);
    m_cancel = new QPushButton(tr("Cancel"));
    m_cancel->setFocusPolicy(Qt::StrongFocus);
    connect(m_cancel, &QPushButton::clicked, this, &CustomizeStatusDlg::reject);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(kButtonSpacing);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addStretch();

    // Five fields per mode, filled with the mode's entries in list order, each section in a
    // scroll area.
    for (int mode = 0; mode < kModes; ++mode) {
        auto* box = new QVBoxLayout;
        box->setSpacing(kFieldSpacing);
        box->setContentsMargins(0, 0, 0, 0);
        // The search resumes one past the last hit, so each entry fills one field. If the list's
        // modes are 0, 1, 0, 2, then mode 0 finds index 0, then index 2, then nothing; search
        // becomes -1 and its last three fields stay empty. Entries of a mode beyond the fifth are
        // not shown.
        int search = 0;
        for (int row = 0; row < kFieldsPerMode; ++row) {
            auto* field = new StatusLineEdit(mode);
            if (search != -1) {
                const int found = findMessageOfMode(mode, search);
                if (found >= 0) {
                    field->setStoredMessage(m_pane->statusMessageId(found), m_pane->statusMessageText(found));
                    search = found + 1;
                } else {
                    search = -1;
                }
            }
            box->addWidget(field);
            // Must follow setStoredMessage, or every prefilled field would count as edited.
            field->clearChanged();
            m_fields[size_t(mode)][size_t(row)] = field;
        }
        auto* fields = new QWidget;
        fields->setLayout(box);
        auto* area = new QScrollArea;
        area->setContentsMargins(0, 0, 0, 0);
        area->setWidget(fields);
        area->setWidgetResizable(true);
        // Lets each section ask for the height of its fields, which adjustSize uses at the end.
        area->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
        area->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        m_areas[size_t(mode)] = area;
    }

    // Layout.
    auto* outer = new QVBoxLayout;
    outer->setContentsMargins(0, 0, 0, 0);
    for (int mode = 0; mode < kModes; ++mode) {
        outer->addLayout(headers[mode]);
        outer->addWidget(m_areas[size_t(mode)], 1);
    }
    outer->addLayout(buttons);
    mainWidget()->setLayout(outer);

    m_fields[0][0]->setFocus();
    setTitle(tr("Customize messages"), false);
    setSizeGripEnabled(true);
    adjustSize();
}

int CustomizeStatusDlg::findMessageOfMode(int mode, int start) const
{
    return m_pane->nextStatusMessage(mode, start);
}

// Compares the trimmed text with the stored one to pick the request. Stored "Lunch" now blank is a
// delete, now "Back soon" a modify, and an empty field now holding text an add. Stored "Lunch"
// edited to " Lunch " sends nothing, because trimming makes them equal.
void CustomizeStatusDlg::onOk()
{
    // Row by row: the first field of every mode, then the second, and so on.
    for (int row = 0; row < kFieldsPerMode; ++row) {
        for (int mode = 0; mode < kModes; ++mode) {
            const StatusLineEdit* field = m_fields[size_t(mode)][size_t(row)];
            if (!field->isChanged())
                continue;
            const QString text = field->text().trimmed();
            if (!field->storedText().isEmpty()) {
                if (text.isEmpty())
                    m_pane->deleteStatusMessage(field->messageId());
                else if (text != field->storedText())
                    m_pane->modifyStatusMessage(field->messageId(), field->mode(), text);
            } else if (!text.isEmpty()) {
                m_pane->addStatusMessage(field->mode(), text);
            }
        }
    }
    accept();
}

void CustomizeStatusDlg::showEvent(QShowEvent* event)
{
    BaseDialog::showEvent(event);
    // The zero timer runs after the pending events, when the scroll bars and section heights
    // reflect the real layout. Measuring directly here would be too early.
    QTimer::singleShot(0, this, &CustomizeStatusDlg::onTimerToUpdateGeometry);
}

void CustomizeStatusDlg::closeEvent(QCloseEvent* event)
{
    hide();
    event->accept();
    // The pane is told last, so no code of this handler runs after the pane's reaction.
    m_pane->onStatusDialogClosed();
}

// With an area from 0 to 999, a dialog 1200 high is cut to 992 and centred at top 4. One 600 high
// that scrolls and lacks 100 grows to 700; lacking 450 it would need 1050, so it gets 992. In
// other cases the height stays and only the position is corrected.
QRect CustomizeStatusDlg::fittedGeometry(const QRect& g, const QRect& a, bool scrolled, int missingHeight)
{
    QRect r = g;
    // The bottom edge is tested first, but the top wins when both cannot fit, keeping the title
    // within reach. A rectangle from 400 to 1099 in an area ending at 999 moves to 298 through
    // 997.
    const auto keepInside = [&a](QRect& rect) {
        if (rect.bottom() > a.bottom()) {
            rect.moveBottom(a.bottom() - kFitEdgeGap);
            if (rect.top() < a.top())
                rect.moveTop(a.top() + kFitEdgeGap);
        } else if (rect.top() < a.top()) {
            rect.moveTop(a.top() + kFitEdgeGap);
        }
    };
    if (g.height() > a.height()) {
        r.moveLeft((a.left() + a.right()) / 2 - (g.width() - 1) / 2);
        r.setHeight(a.height() - kFitShrink);
        r.moveTop((a.top() + a.bottom()) / 2 - (a.height() - kFitShrink - 1) / 2);
    } else if (g.height() < a.height() && scrolled) {
        const int needed = g.height() + missingHeight;
        r.setHeight(needed > a.height() - 1 ? a.height() - kFitShrink : needed);
        keepInside(r);
    } else {
        keepInside(r);
    }
    return r;
}

void CustomizeStatusDlg::onTimerToUpdateGeometry()
{
    const QScreen* screen = this->screen();
    if (!screen)
        return;
    bool scrolled = false;
    int missing = 0;
    // One visible scroll bar is enough to count as scrolled, but the height difference is summed
    // over all the sections because they share the added height.
    for (const QScrollArea* area : m_areas) {
        scrolled = scrolled || area->verticalScrollBar()->isVisible();
        missing += area->widget()->height() - area->height();
    }
    setGeometry(fittedGeometry(geometry(), screen->availableGeometry(), scrolled, missing));
}

#include "support/markupProbe.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QTextDocument>
#include <QToolTip>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

// The labels under root that hold the text, as it is or escaped into HTML.
QList<QLabel*> labelsHolding(QWidget* root, const QString& text)
{
    QList<QLabel*> found;
    QList<QLabel*> all = root->findChildren<QLabel*>();
    if (auto* self = qobject_cast<QLabel*>(root))
        all.prepend(self);
    for (QLabel* label : all) {
        if (label->text().contains(text) || label->text().contains(text.toHtmlEscaped()))
            found << label;
    }
    return found;
}

bool showsPlain(const QLabel* label)
{
    const Qt::TextFormat format = label->textFormat();
    return format == Qt::PlainText || (format == Qt::AutoText && !Qt::mightBeRichText(label->text()));
}

// The height the label's text takes when laid out as the label lays it out, in its font, given room for a
// line as wide as a screen: a narrow label may wrap a name, but only a drawn picture or markup of its own
// makes the text taller than a line. (The label's own size hint also holds the minimum size it was given.)
int textHeight(const QLabel* label)
{
    constexpr int kRoomyWidth = 4000;
    if (showsPlain(label)) {
        return QFontMetrics(label->font())
            .boundingRect(QRect(0, 0, kRoomyWidth, 100000), Qt::TextWordWrap, label->text())
            .height();
    }
    QTextDocument document;
    document.setDefaultFont(label->font());
    document.setDocumentMargin(0);
    document.setHtml(label->text());
    document.setTextWidth(kRoomyWidth);
    return qRound(document.size().height());
}

// Asks the widget for its tool tip at a point and returns the label Qt shows it in.
QLabel* toolTipAt(QWidget* widget, QPoint at)
{
    QHelpEvent event(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &event);
    if (!QToolTip::isVisible())
        return nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->objectName() == QLatin1String("qtooltip_label") && top->isVisible())
            return qobject_cast<QLabel*>(top);
    }
    return nullptr;
}

} // namespace

MarkupProbe::MarkupProbe()
{
    if (!m_dir.isValid())
        return;
    m_picture = m_dir.filePath(QStringLiteral("p.png"));
    QImage picture(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    picture.fill(Qt::red);
    if (!picture.save(m_picture))
        return;
    m_previousDirectory = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    m_inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify >= 0)
        m_watch = inotify_add_watch(m_inotify, QFile::encodeName(m_picture).constData(), IN_OPEN | IN_ACCESS);
}

MarkupProbe::~MarkupProbe()
{
    if (m_inotify >= 0)
        ::close(m_inotify);
    if (!m_previousDirectory.isEmpty())
        QDir::setCurrent(m_previousDirectory);
}

QString MarkupProbe::pictureMarkup() const
{
    return QStringLiteral("<img src=\"%1\">").arg(QFileInfo(m_picture).fileName());
}

bool MarkupProbe::pictureOpened()
{
    bool opened = false;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(m_inotify, buffer, sizeof buffer);
        if (got <= 0)
            break;
        opened = true;
    }
    return opened;
}

QString MarkupProbe::shownText(const QLabel* label)
{
    if (showsPlain(label))
        return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

::testing::AssertionResult MarkupProbe::check(QLabel* label, const QString& text, bool opened)
{
    // Measured after the opens were read: laying rich text out reads the picture again.
    const QString shown = shownText(label);
    const int height = textHeight(label);
    const int line = QFontMetrics(label->font()).lineSpacing();
    QStringList faults;
    if (opened)
        faults << QStringLiteral("the picture was opened");
    if (!shown.contains(text))
        faults << QStringLiteral("it shows \"%1\"").arg(shown);
    // One line of text for each line the text has of its own (a line break of rich text reads as '\n').
    const int lines = shown.count(QLatin1Char('\n')) + 1;
    if (height >= (lines + 1) * line)
        faults << QStringLiteral("its text is %1 px tall for %2 line(s) of %3 px").arg(height).arg(lines).arg(line);
    if (faults.isEmpty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "label \"" << label->text().toStdString()
                                         << "\": " << faults.join(QStringLiteral("; ")).toStdString();
}

::testing::AssertionResult MarkupProbe::showsAsText(QWidget* root, const QString& text)
{
    if (!root)
        return ::testing::AssertionFailure() << "no widget";
    root->grab();
    const QList<QLabel*> labels = labelsHolding(root, text);
    for (QLabel* label : labels)
        label->grab();
    const bool opened = pictureOpened();
    if (labels.isEmpty())
        return ::testing::AssertionFailure() << "no label holds \"" << text.toStdString() << "\"";
    return check(labels.first(), text, opened);
}

::testing::AssertionResult MarkupProbe::labelShowsAsText(QLabel* label, const QString& text)
{
    if (!label)
        return ::testing::AssertionFailure() << "no label";
    label->grab();
    return check(label, text, pictureOpened());
}

QLabel* MarkupProbe::shownToolTip(QWidget* widget)
{
    return toolTipAt(widget, widget->rect().center());
}

QLabel* MarkupProbe::shownToolTip(QAbstractItemView* view, const QModelIndex& index)
{
    view->scrollTo(index);
    return toolTipAt(view->viewport(), view->visualRect(index).center());
}

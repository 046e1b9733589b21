#pragma once
// Outside text that looks like markup, for the tests that such text is shown as text: a tall picture in a
// temporary folder, the texts "<img src=...>" naming it and "<b>x</b>", and a watch that sees every open of
// the picture (a label that renders the text as HTML reads the picture to draw it). While the probe lives the
// folder is the working directory, so the markup names the picture by its short relative name and fits on
// one line.
#include <gtest/gtest.h>

#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QAbstractItemView;
class QLabel;
class QWidget;

class MarkupProbe {
public:
    // Far taller than a line of text, so a drawn picture shows in the label's height.
    static constexpr int kPictureHeight = 400;
    static constexpr int kPictureWidth = 8;

    MarkupProbe();
    ~MarkupProbe();
    MarkupProbe(const MarkupProbe&) = delete;
    MarkupProbe& operator=(const MarkupProbe&) = delete;

    bool ready() const { return m_watch >= 0; }
    QString picturePath() const { return m_picture; }
    QString pictureMarkup() const;
    static QString boldMarkup() { return QStringLiteral("<b>x</b>"); }
    // Both texts, the picture's first.
    QStringList texts() const { return { pictureMarkup(), boldMarkup() }; }

    // Whether anything opened or read the picture since the last call.
    bool pictureOpened();

    // Builds nothing itself: the label that shows text (as its text or escaped into its HTML), drawn first.
    // Passes when the label shows the text as written, takes one line for each line of its text and the
    // picture stayed unopened.
    ::testing::AssertionResult showsAsText(QWidget* root, const QString& text);
    // The same for a label at hand.
    ::testing::AssertionResult labelShowsAsText(QLabel* label, const QString& text);

    // The tool tip Qt shows for the widget at its centre (an item view's: over the index); null when none.
    static QLabel* shownToolTip(QWidget* widget);
    static QLabel* shownToolTip(QAbstractItemView* view, const QModelIndex& index);

    // What the label shows, as a reader reads it (the characters of rich text, a picture as U+FFFC).
    static QString shownText(const QLabel* label);

private:
    ::testing::AssertionResult check(QLabel* label, const QString& text, bool opened);

    QTemporaryDir m_dir;
    QString m_picture;
    QString m_previousDirectory;
    int m_inotify = -1;
    int m_watch = -1;
};

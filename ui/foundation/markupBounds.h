#pragma once
// Rich and plain text that peers send (shared notes, whiteboard texts) is parsed and laid out by Qt's text
// engine on the GUI thread, and that engine is not linear in every shape: the items of one list, the
// format runs, line breaks and characters of one paragraph cost in the square of their number, nested
// tables double with each level, and a border or padding of millions of pixels never finishes painting.
// A few kilobytes can hold any of these. Text is laid out only when its shape is one a person writes;
// within these bounds a document of about a megabyte lays out in a fraction of a second.
#include <QString>

namespace markupbounds {

// Characters of the whole text: long notes of a person, about a million.
constexpr int kMaxTextChars = 1 << 20;
// Elements (tags opened) of rich text, lines of plain text: some thirty thousand paragraphs.
constexpr int kMaxElements = 30000;
// Characters of one paragraph (a few pages of it).
constexpr int kMaxParagraphChars = 10000;
// Format runs of one paragraph: inline elements and line breaks.
constexpr int kMaxParagraphRuns = 1000;
// Items of one list.
constexpr int kMaxListItems = 1000;
// Notes made here hold no table once the aligned lists are unwrapped, and two levels with them.
constexpr int kMaxTableCells = 200;
constexpr int kMaxTableDepth = 3;
// Any number inside a tag: sizes, widths, margins, borders and paddings a page can hold.
constexpr int kMaxMarkupNumber = 10000;

// Empty when the rich text (HTML) may be laid out; otherwise what it exceeds, for the log.
QString richTextExcess(const QString& html);
// The same for plain text.
QString plainTextExcess(const QString& text);

} // namespace markupbounds

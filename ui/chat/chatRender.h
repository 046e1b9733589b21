#pragma once
// The text pieces of a chat line's HTML. Received text reaches the HTML only through htmlEscaped; the
// panel's own links (translate, play, delete) carry their text percent-encoded inside quoted hrefs, and
// web addresses in a line become quoted links. GUI thread or any thread (pure functions).
#include <QString>

// &, <, >, " and ' as character references.
QString chatHtmlEscaped(const QString& text);
// The text of a translate link: "<" and ">" as &lt; and &gt;, blanks as &nbsp;, line breaks as "+".
QString chatLinkText(const QString& text);
// A quoted href attribute value for one of the panel's own links.
QString chatOwnHref(const QString& link);
// Every web address (from "http://", "https://" or "www.", letter case ignored, to the next blank,
// "<br>" or tab) made a link; an address without a scheme gets "http://". One pass: time and memory grow
// with the length of the HTML and its links only.
QString chatLinkified(const QString& html);
// Whether the HTML holds a web address (then the line gets no icons).
bool chatHasWebAddress(const QString& html);

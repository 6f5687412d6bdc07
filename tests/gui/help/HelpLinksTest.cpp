// SPDX-License-Identifier: GPL-3.0-or-later
// Every link in the help pages leads somewhere: the page exists, the anchor is on it, and every
// page can be reached from the contents. The pages ship offline, so no link leaves them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QTextDocument>

namespace {

// Reads the help pages from the source given by SORVEL_HELP_PAGES and checks them as a graph of
// files, anchors and links. ReadPages picks anchors and links out of the raw HTML with regular
// expressions and returns a map keyed by file name, so the file part of a link can be looked up
// directly. Each test reads the pages afresh and walks that map. A page that fails to open or
// decode is reported but still entered, so the remaining pages are checked too.
struct Page {
    QString text;
    QSet<QString> anchors;
    QStringList links;
};

QMap<QString, Page> ReadPages()
{
    static const QRegularExpression kAnchor(QStringLiteral("\\b(?:name|id)=\"([^\"]+)\""));
    // Unlike an anchor, a link may be empty here; it then counts as a link to its own page.
    static const QRegularExpression kLink(QStringLiteral("\\b(?:href|src)=\"([^\"]*)\""));
    QMap<QString, Page> pages;
    const QDir dir(QStringLiteral(SORVEL_HELP_PAGES));
    for (const QString& name : dir.entryList({QStringLiteral("*.html")}, QDir::Files)) {
        QFile file(dir.filePath(name));
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function returns
        // the map.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        // A new decoder for each file, since it keeps its state and its error flag between calls.
        QStringDecoder utf8(QStringDecoder::Utf8);
        Page page;
        page.text = utf8(file.readAll());
        EXPECT_FALSE(utf8.hasError()) << name.toStdString() << " is not UTF-8";
        for (const auto& m : kAnchor.globalMatch(page.text))
            page.anchors.insert(m.captured(1));
        for (const auto& m : kLink.globalMatch(page.text))
            page.links.append(m.captured(1));
        pages.insert(name, page);
    }
    return pages;
}

TEST(HelpLinksTest, EveryLinkResolves)
{
    const QMap<QString, Page> pages = ReadPages();
    // Without these two checks an empty directory would pass, as the loop would have nothing to
    // look at.
    ASSERT_TRUE(pages.contains("index.html"));
    ASSERT_TRUE(pages.contains("usinghelp.html"));
    for (auto it = pages.cbegin(); it != pages.cend(); ++it) {
        for (const QString& link : it->links) {
            const std::string where = it.key().toStdString() + " -> " + link.toStdString();
            EXPECT_FALSE(link.contains(':')) << where << " leaves the help";
            // "settings.html#rx" splits into "settings.html" and "rx". A bare "#rx" has no file
            // part, so its anchor is looked up on the page that holds the link.
            const QString file = link.section('#', 0, 0);
            const QString anchor = link.section('#', 1);
            const QString target = file.isEmpty() ? it.key() : file;
            // Pages link to pages and to the style sheet; anchors are checked on pages.
            if (!target.endsWith(".html")) {
                EXPECT_TRUE(QFileInfo::exists(QStringLiteral(SORVEL_HELP_PAGES "/") + target)) << where;
                continue;
            }
            ASSERT_TRUE(pages.contains(target)) << where << ": no such page";
            if (!anchor.isEmpty()) {
                EXPECT_TRUE(pages[target].anchors.contains(anchor)) << where << ": no such anchor";
            }
        }
    }
}

TEST(HelpLinksTest, EveryPageIsReachableFromTheContents)
{
    const QMap<QString, Page> pages = ReadPages();
    QSet<QString> reached{QStringLiteral("index.html")};
    QStringList queue{QStringLiteral("index.html")};
    while (!queue.isEmpty()) {
        for (const QString& link : pages.value(queue.takeFirst()).links) {
            const QString file = link.section('#', 0, 0);
            // A page is marked when it is queued, not when it is read, so pages that link to each
            // other are queued once and the walk ends. Style sheets are not in the map and drop
            // out here.
            if (!file.isEmpty() && pages.contains(file) && !reached.contains(file)) {
                reached.insert(file);
                queue.append(file);
            }
        }
    }
    for (const QString& name : pages.keys())
        EXPECT_TRUE(reached.contains(name)) << name.toStdString() << " is not reachable from index.html";
}

TEST(HelpLinksTest, EveryPageHasATitleAndText)
{
    const QMap<QString, Page> pages = ReadPages();
    for (auto it = pages.cbegin(); it != pages.cend(); ++it) {
        QTextDocument document;
        document.setHtml(it->text);
        const std::string name = it.key().toStdString();
        // The title is read from the document's metadata, so it does not help the body to reach
        // the 11 characters that the next check needs.
        EXPECT_FALSE(document.metaInformation(QTextDocument::DocumentTitle).isEmpty()) << name;
        EXPECT_GT(document.toPlainText().trimmed().size(), 10) << name;
    }
}

} // namespace

// Chat panel speed: the history bulk of 10000 lines handed to the panel (stored, paged, the last page of
// 500 lines rendered line by line into the history view), next to the reference of setting that page's
// whole HTML into a QTextBrowser at once. The bulk figure carries its ratio to the reference.
// And one line of the longest kind this client sends (5000 characters) made of 800 web addresses,
// rendered into the history view, next to a line of the same length of plain words, next to the view's
// own import of the finished HTML, and next to the longest line the panel keeps (time must grow with
// the length, not its square).
#include "protocol/roomApi.h"
#include "store/attributeList.h"
#include "store/chatRecords.h"
#include "store/permissionIds.h"
#include "ui/chat/chatRecvText.h"
#include "ui/chat/chatWidget.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTextBrowser>

#include <memory>

namespace {

constexpr int kBulkLines = 10000;
constexpr int kLineAddresses = 800;

class BenchRoom : public RoomApi {
public:
    BenchRoom()
        : RoomApi(1000, 0, 0, 9)
    {
        uint8_t bytes[kPermissionAddressBytes] = {};
        constexpr int chat = int(RoomPermission::RoomChat);
        bytes[chat / 8] |= uint8_t(0x80 >> (chat % 8));
        setRoomSettings(MeetingRolePresenter, kPermissionAddressBytes, bytes, AttributeList());
    }
    void send(ObjMsg*, SendFlag, SendStream) override { }
    void sendToServer(ObjMsg*) override { }
    void sendToVideoAnalytics(ObjMsg*) override { }
};

QList<ChatRecord> bulk()
{
    QList<ChatRecord> lines;
    lines.reserve(kBulkLines);
    for (int i = 0; i < kBulkLines; ++i) {
        const uint64_t sender = 1000 + uint64_t(i % 3);
        lines << ChatRecord(QStringLiteral("User %1").arg(sender),
            QStringLiteral("Line %1 of the meeting chat, see www.example.com/page%1 for the notes").arg(i), QString(),
            sender, QStringLiteral("en"), 1700000000 + uint32_t(i * 40), ChatLineLanguage);
    }
    return lines;
}

// The HTML of the last page, as the panel renders it.
QString lastPageHtml(ChatWidget& panel)
{
    QString html;
    ChatRecvText* view = panel.historyView();
    view->clear();
    panel.onRecvList({}, true);
    const QList<ChatRecord> lines = bulk();
    for (int i = kBulkLines - kChatPageLines; i < kBulkLines; ++i)
        html += QStringLiteral("<p>") + panel.renderLine(lines.at(i), view, false) + QStringLiteral("</p>");
    return html;
}

double setHtmlMs(const QString& html)
{
    QTextBrowser browser;
    QElapsedTimer t;
    t.start();
    browser.setHtml(html);
    return double(t.nsecsElapsed()) / 1e6;
}

void BM_ChatHistoryBulk(benchmark::State& state)
{
    BenchRoom room;
    ChatWidget panel(&room, 1000, nullptr, nullptr);
    const QList<ChatRecord> lines = bulk();
    const QString reference = lastPageHtml(panel);
    double referenceMs = 0;
    for (int i = 0; i < 3; ++i)
        referenceMs += setHtmlMs(reference) / 3.0;
    double totalMs = 0;
    int64_t runs = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        panel.onRecvList(lines, true);
        totalMs += double(t.nsecsElapsed()) / 1e6;
        ++runs;
        benchmark::DoNotOptimize(panel.pageCount());
    }
    state.counters["ratio_to_setHtml"] = runs > 0 && referenceMs > 0 ? (totalMs / double(runs)) / referenceMs : 0;
    state.counters["setHtml_ms"] = referenceMs;
}

void BM_ChatPageSetHtmlReference(benchmark::State& state)
{
    BenchRoom room;
    ChatWidget panel(&room, 1000, nullptr, nullptr);
    const QString html = lastPageHtml(panel);
    for (auto _ : state) {
        QTextBrowser browser;
        browser.setHtml(html);
        benchmark::DoNotOptimize(browser.document()->blockCount());
    }
}

// A line of the given length: addresses of six characters with their blanks ("www.a "), then words to
// fill it; or words only.
QString longLine(int addresses, int length)
{
    QString text;
    for (int i = 0; i < addresses; ++i)
        text += QStringLiteral("www.%1 ").arg(QChar(QLatin1Char(char('a' + i % 26))));
    while (text.size() < length)
        text += QStringLiteral("plain ");
    text.truncate(length);
    return text;
}

ChatRecord longRecord(int addresses, int length)
{
    return ChatRecord(QStringLiteral("User 1001"), longLine(addresses, length), QString(), 1001, QStringLiteral("en"),
        1700000000, ChatLineLanguage);
}

void renderLongLine(benchmark::State& state, const ChatRecord& line)
{
    BenchRoom room;
    ChatWidget panel(&room, 1000, nullptr, nullptr);
    panel.onRecvList({}, true);
    ChatRecvText* view = panel.historyView();
    for (auto _ : state) {
        state.PauseTiming();
        view->clear();
        state.ResumeTiming();
        benchmark::DoNotOptimize(panel.renderLine(line, view, false));
    }
}

void BM_ChatLineOf800Addresses(benchmark::State& state)
{
    renderLongLine(state, longRecord(kLineAddresses, kChatMaxMessageChars));
}

void BM_ChatLinePlainTextReference(benchmark::State& state)
{
    renderLongLine(state, longRecord(0, kChatMaxMessageChars));
}

// The longest line the panel keeps: four times the characters and the addresses.
void BM_ChatLineOf3200Addresses(benchmark::State& state)
{
    renderLongLine(state, longRecord(4 * kLineAddresses, kChatMaxLineChars));
}

// What the history view alone takes for the finished HTML of the 800-address line: Qt's rich-text import
// costs some microseconds per link, which no rendering can go below.
void BM_ChatLineOf800AddressesAppendReference(benchmark::State& state)
{
    BenchRoom room;
    ChatWidget panel(&room, 1000, nullptr, nullptr);
    panel.onRecvList({}, true);
    ChatRecvText* view = panel.historyView();
    const QString html = panel.renderLine(longRecord(kLineAddresses, kChatMaxMessageChars), view, false);
    for (auto _ : state) {
        state.PauseTiming();
        view->clear();
        state.ResumeTiming();
        view->append(html);
        benchmark::DoNotOptimize(view->document()->blockCount());
    }
}

} // namespace

BENCHMARK(BM_ChatLineOf800Addresses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChatLinePlainTextReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChatLineOf3200Addresses)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChatLineOf800AddressesAppendReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChatHistoryBulk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChatPageSetHtmlReference)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Writing and reading 10 MB structured-item documents, next to Qt's own JSON parsing and serialising
// of the same texts: the reader parses with Qt, so its cost over fromJson alone is its own.
#include "store/jsonItems.h"
#include "store/jsonText.h"
#include "store/jsontransporter.h"
#include "store/loaderRegistry.h"

#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <limits>
#include <memory>

namespace {

// Every row works on one shared pair of documents, a table and a list, built in memory on first
// use, written to a temporary directory and read back as raw text. The writer and reader rows work
// through files, while the rows for Qt's parser and serialiser and for the text check start from
// the bytes in memory. This size is a floor: it is tested once per batch, so a finished file can
// exceed it by up to one batch.
constexpr qint64 kDocumentBytes = 10 * 1024 * 1024;

// A table of many cells, and a list whose entries carry timestamps above the signed 64-bit range
// (the reader then recovers them exactly from the text).
struct Documents {
    Documents()
    {
        table.m_name = "Bench table";
        for (int i = 0; i < 8; ++i) {
            auto* header = new JsonTableHeader;
            header->m_headerId = i;
            header->m_headerText = QStringLiteral("Column %1").arg(i);
            header->m_choices = QStringList { "yes", "no", "maybe" };
            table.m_headers.append(header);
        }
        list.m_name = "Bench list";
        list.m_categoryLabel = "Area";
        list.m_categories = QStringList { "red", "blue" };
        tablePath = dir.filePath("table.json");
        listPath = dir.filePath("list.json");
        // Grow each document until its file reaches the target size.
        for (int batch = 0; fileSize(tablePath) < kDocumentBytes; ++batch) {
            for (int i = 0; i < 4096; ++i) {
                auto* cell = new JsonTableCell;
                cell->m_headerId = i % 8;
                // Positions run on across batches while the column repeats every eight cells:
                // batch 2, i 5 gives position 8197 in column 5.
                cell->m_pos = batch * 4096 + i;
                // The quotes and the newline must be escaped in JSON, so the table also exercises
                // escaping on writing and unescaping on parsing.
                cell->m_text = QStringLiteral("Cell text \"%1\" with some words\n").arg(i);
                cell->m_by = QStringLiteral("participant%1@example.org").arg(i % 50);
                // The cast keeps the low eight bits, so the value wraps every 256 cells: 300
                // becomes 44.
                cell->m_red = quint8(i);
                cell->m_fontSize = 12;
                table.m_tableCells.append(cell);
            }
            write(table, tablePath);
        }
        for (int batch = 0; fileSize(listPath) < kDocumentBytes; ++batch) {
            for (int i = 0; i < 2048; ++i) {
                auto* entry = new JsonListItem;
                entry->m_itemText = QStringLiteral("Entry %1 of the list").arg(batch * 2048 + i);
                entry->m_itemSubmittedBy = QStringLiteral("Someone %1").arg(i % 30);
                // Counts down from 18446744073709551615; with i at most 2047 it stays far above
                // the signed limit.
                entry->m_itemTimestamp = std::numeric_limits<quint64>::max() - quint64(i);
                auto* resp = new JsonListResp;
                resp->m_respText = QStringLiteral("A response");
                // Starts at 9223372036854775808, one past the largest signed 64-bit value, so
                // every response needs the exact recovery too.
                resp->m_respTimestamp = (1ull << 63) + quint64(i);
                entry->m_responses.append(resp);
                list.m_listItems.append(entry);
            }
            write(list, listPath);
        }
        // Reading back the written files gives Qt's parser the same bytes that the reader rows
        // find on disk.
        QFile file(tablePath);
        if (file.open(QIODevice::ReadOnly))
            tableText = file.readAll();
        QFile listFile(listPath);
        if (listFile.open(QIODevice::ReadOnly))
            listText = listFile.readAll();
    }

    static qint64 fileSize(const QString& path) { return QFile::exists(path) ? QFile(path).size() : 0; }
    static void write(const Transportable& item, const QString& path)
    {
        // The writer is local, so it is destroyed before the caller measures the file.
        JsonWriter writer(path);
        writer.writeObject("Bench", &item);
    }

    QTemporaryDir dir;
    JsonTable table;
    JsonList list;
    QString tablePath;
    QString listPath;
    QByteArray tableText;
    QByteArray listText;
};

Documents& documents()
{
    // Built once, by whichever row runs first. Rows call this ahead of their timed loop, so the
    // set-up stays out of the figures.
    static Documents docs;
    return docs;
}

void BM_JsonWriterTable(benchmark::State& state)
{
    Documents& docs = documents();
    // A path of its own leaves the table file that the reader row loads untouched.
    const QString path = docs.dir.filePath("written.json");
    for (auto _ : state)
        Documents::write(docs.table, path);
    state.SetBytesProcessed(state.iterations() * Documents::fileSize(path));
}

void BM_JsonReaderTable(benchmark::State& state)
{
    Documents& docs = documents();
    for (auto _ : state) {
        JsonReader reader(docs.tablePath, &LoaderRegistry::instance());
        // The caller owns the returned item; freeing the whole tree falls inside the loop and is
        // part of the measured time.
        std::unique_ptr<Transportable> item(reader.readObject(reader.rootName()));
        benchmark::DoNotOptimize(item.get());
    }
    state.SetBytesProcessed(state.iterations() * Documents::fileSize(docs.tablePath));
}

void BM_JsonReaderListWithBigIntegers(benchmark::State& state)
{
    Documents& docs = documents();
    for (auto _ : state) {
        JsonReader reader(docs.listPath, &LoaderRegistry::instance());
        std::unique_ptr<Transportable> item(reader.readObject(reader.rootName()));
        benchmark::DoNotOptimize(item.get());
    }
    state.SetBytesProcessed(state.iterations() * Documents::fileSize(docs.listPath));
}

void BM_QJsonDocumentParseTable(benchmark::State& state)
{
    Documents& docs = documents();
    for (auto _ : state) {
        const QJsonDocument doc = QJsonDocument::fromJson(docs.tableText);
        benchmark::DoNotOptimize(doc.isObject());
    }
    state.SetBytesProcessed(state.iterations() * docs.tableText.size());
}

void BM_QJsonDocumentParseList(benchmark::State& state)
{
    Documents& docs = documents();
    for (auto _ : state) {
        const QJsonDocument doc = QJsonDocument::fromJson(docs.listText);
        benchmark::DoNotOptimize(doc.isObject());
    }
    state.SetBytesProcessed(state.iterations() * docs.listText.size());
}

// The reader's check for repeated member names alone, the part of its cost that text from outside adds.
void BM_JsonTextCheckTable(benchmark::State& state)
{
    Documents& docs = documents();
    for (auto _ : state)
        benchmark::DoNotOptimize(isAcceptableJsonText(docs.tableText));
    state.SetBytesProcessed(state.iterations() * docs.tableText.size());
}

void BM_QJsonDocumentSerialiseTable(benchmark::State& state)
{
    Documents& docs = documents();
    // Parsed once before the loop, so that only toJson is timed.
    const QJsonDocument doc = QJsonDocument::fromJson(docs.tableText);
    for (auto _ : state) {
        const QByteArray text = doc.toJson(QJsonDocument::Compact);
        benchmark::DoNotOptimize(text.constData());
    }
    // The rate counts the bytes of the source text, as in the parse row, and not the length of the
    // compact output.
    state.SetBytesProcessed(state.iterations() * docs.tableText.size());
}

} // namespace

BENCHMARK(BM_JsonWriterTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonReaderTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonReaderListWithBigIntegers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QJsonDocumentParseTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QJsonDocumentParseList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QJsonDocumentSerialiseTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonTextCheckTable)->Unit(benchmark::kMillisecond);

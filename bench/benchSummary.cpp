// Reads the JSON results of the benchmark programs and prints, for every goal of bench/goals.txt, the
// project figure, the reference, the ratio and whether the goal is met.
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTextStream>
#include <cstdio>

namespace {

double toNanoseconds(double value, const QString& unit)
{
    if (unit == QLatin1String("us"))
        return value * 1e3;
    if (unit == QLatin1String("ms"))
        return value * 1e6;
    if (unit == QLatin1String("s"))
        return value * 1e9;
    return value;
}

// Row name (without "/iterations:…" and the like) to its median result.
using Results = QHash<QString, QJsonObject>;

Results readResults(const QString& path)
{
    Results out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    // Google Benchmark writes the spread of a counter that is zero in every row as NaN, which JSON
    // (and Qt's reader, which then drops the whole file) does not allow.
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QRegularExpression(QStringLiteral(":\\s*-?(nan|NaN|inf|Infinity)\\b")), QStringLiteral(": null"));
    const QJsonArray rows
        = QJsonDocument::fromJson(text.toUtf8()).object().value(QLatin1String("benchmarks")).toArray();
    for (const QJsonValue& v : rows) {
        const QJsonObject row = v.toObject();
        const bool aggregate = row.value(QLatin1String("run_type")).toString() == QLatin1String("aggregate");
        if (aggregate && row.value(QLatin1String("aggregate_name")).toString() != QLatin1String("median"))
            continue;
        const QString name = row.value(QLatin1String("run_name")).toString().section(QLatin1Char('/'), 0, 0);
        if (aggregate || !out.contains(name))
            out.insert(name, row);
    }
    return out;
}

bool measure(const QJsonObject& row, const QString& what, double& value)
{
    if (row.isEmpty() || row.contains(QLatin1String("error_occurred")))
        return false;
    const QString unit = row.value(QLatin1String("time_unit")).toString();
    if (what == QLatin1String("real_time") || what == QLatin1String("cpu_time")) {
        value = toNanoseconds(row.value(what).toDouble(), unit);
        return true;
    }
    if (!row.contains(what))
        return false;
    value = row.value(what).toDouble();
    return true;
}

struct Goal {
    QString name, program, projectRow, referenceRow, what, rule;
    double limit = 0;
};

// Evaluates one goal on one run's results: false with "no result" when a row is missing.
bool evaluate(const Goal& g, const Results& r, bool& ok, QString& text)
{
    double project = 0;
    double reference = 1;
    const bool haveProject = measure(r.value(g.projectRow), g.what, project);
    const bool haveReference
        = g.referenceRow == QLatin1String("-") || measure(r.value(g.referenceRow), g.what, reference);
    if (!haveProject || !haveReference || reference == 0) {
        ok = false;
        text = QStringLiteral("no result (%1, %2)").arg(g.projectRow, g.referenceRow);
        return false;
    }
    if (g.rule == QLatin1String(">=") || g.rule == QLatin1String("<=")) {
        ok = g.rule == QLatin1String(">=") ? project >= g.limit : project <= g.limit;
        text = QStringLiteral("%1 %2 = %3 (goal %4 %5)")
                   .arg(g.projectRow, g.what)
                   .arg(project, 0, 'g', 4)
                   .arg(g.rule)
                   .arg(g.limit);
        return true;
    }
    const double ratio = project / reference;
    if (g.rule == QLatin1String("ratio")) {
        ok = true;
        text = QStringLiteral("%1 %2 = %3, %4 = %5, ratio %6 (a reference figure, no goal)")
                   .arg(g.projectRow, g.what)
                   .arg(project, 0, 'g', 4)
                   .arg(g.referenceRow)
                   .arg(reference, 0, 'g', 4)
                   .arg(ratio, 0, 'f', 3);
        return true;
    }
    ok = g.rule == QLatin1String("ratio>=") ? ratio >= g.limit : ratio <= g.limit;
    text = QStringLiteral("%1 %2 = %3, %4 = %5, ratio %6 (goal %7 %8)")
               .arg(g.projectRow, g.what)
               .arg(project, 0, 'g', 4)
               .arg(g.referenceRow)
               .arg(reference, 0, 'g', 4)
               .arg(ratio, 0, 'f', 3)
               .arg(g.rule.mid(5), QString::number(g.limit));
    return true;
}

// The regular expression that runs a goal's rows and nothing else (Google Benchmark's --benchmark_filter).
QString rowsFilter(const Goal& g)
{
    QString rows = QRegularExpression::escape(g.projectRow);
    if (g.referenceRow != QLatin1String("-") && g.referenceRow != g.projectRow)
        rows += QLatin1Char('|') + QRegularExpression::escape(g.referenceRow);
    return QStringLiteral("^(%1)(/|$)").arg(rows);
}

} // namespace

// bench_summary <goals file> <results folder> [--missed <file>] [--again <folder>]
// --missed writes, for every goal missed, a line "<goal number> <program> <row filter>" so that the rows can
// be run again alone; --again reads that second run (<folder>/goal-<number>.json) and prints it beside the
// first. A goal met only on its second run counts as met, and says so.
int main(int argc, char** argv)
{
    if (argc < 3 || argc % 2 == 0) {
        std::fprintf(stderr, "usage: %s <goals file> <results folder> [--missed <file>] [--again <folder>]\n", argv[0]);
        return 2;
    }
    QString missedPath;
    QString againPath;
    for (int i = 3; i + 1 < argc; i += 2) {
        if (qstrcmp(argv[i], "--missed") == 0)
            missedPath = QString::fromLocal8Bit(argv[i + 1]);
        else if (qstrcmp(argv[i], "--again") == 0)
            againPath = QString::fromLocal8Bit(argv[i + 1]);
        else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return 2;
        }
    }
    QFile goals(QString::fromLocal8Bit(argv[1]));
    if (!goals.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    QFile missed(missedPath);
    if (!missedPath.isEmpty() && !missed.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(missedPath));
        return 2;
    }
    const QDir results(QString::fromLocal8Bit(argv[2]));
    const QDir again(againPath);
    QHash<QString, Results> programs;
    QTextStream out(stdout);
    int total = 0;
    int met = 0;
    int metAgain = 0;
    out << "\n== Goals (medians)\n";
    while (!goals.atEnd()) {
        const QString line = QString::fromUtf8(goals.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QLatin1Char('|'));
        if (f.size() != 7) {
            out << "bad goal line: " << line << "\n";
            continue;
        }
        const Goal g { f[0].trimmed(), f[1].trimmed(), f[2].trimmed(), f[3].trimmed(), f[4].trimmed(), f[5].trimmed(),
            f[6].trimmed().toDouble() };
        if (!programs.contains(g.program))
            programs.insert(g.program, readResults(results.filePath(g.program + QStringLiteral(".json"))));
        bool ok = false;
        QString text;
        const bool measured = evaluate(g, programs[g.program], ok, text);
        if (g.rule == QLatin1String("ratio") && measured) {
            out << g.name << ": " << text << "\n";
            continue;
        }
        const int number = ++total;
        if (ok) {
            ++met;
            out << g.name << ": " << text << "  met\n";
            continue;
        }
        out << g.name << ": " << text << "  NOT MET\n";
        if (missed.isOpen() && measured)
            missed.write(QStringLiteral("%1 %2 %3\n").arg(number).arg(g.program, rowsFilter(g)).toUtf8());
        if (againPath.isEmpty())
            continue;
        const QString secondRun = again.filePath(QStringLiteral("goal-%1.json").arg(number));
        if (!QFile::exists(secondRun))
            continue;
        bool okAgain = false;
        evaluate(g, readResults(secondRun), okAgain, text);
        out << "    run again alone: " << text << (okAgain ? "  met\n" : "  NOT MET\n");
        if (okAgain) {
            ++met;
            ++metAgain;
        }
    }
    out << met << " of " << total << " goals met";
    if (metAgain)
        out << " (" << metAgain << " of them only when run again alone)";
    out << "\n";
    return 0;
}

// Reads the JSON results of the benchmark programs and prints, for every goal of bench/goals.txt, the
// project figure, the reference, the ratio and whether the goal is met.
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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
    const QJsonArray rows
        = QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("benchmarks")).toArray();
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

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <goals file> <results folder>\n", argv[0]);
        return 2;
    }
    QFile goals(QString::fromLocal8Bit(argv[1]));
    if (!goals.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    const QDir results(QString::fromLocal8Bit(argv[2]));
    QHash<QString, Results> programs;
    QTextStream out(stdout);
    int total = 0;
    int met = 0;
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
        const QString goal = f[0].trimmed(), program = f[1].trimmed(), projectRow = f[2].trimmed(),
                      referenceRow = f[3].trimmed(), what = f[4].trimmed(), rule = f[5].trimmed();
        const double limit = f[6].trimmed().toDouble();
        if (!programs.contains(program))
            programs.insert(program, readResults(results.filePath(program + QStringLiteral(".json"))));
        const Results& r = programs[program];
        ++total;
        double project = 0;
        double reference = 1;
        const bool haveProject = measure(r.value(projectRow), what, project);
        const bool haveReference
            = referenceRow == QLatin1String("-") || measure(r.value(referenceRow), what, reference);
        if (!haveProject || !haveReference || reference == 0) {
            out << goal << ": no result (" << projectRow << ", " << referenceRow << ")\n";
            continue;
        }
        bool ok = false;
        QString text;
        if (rule == QLatin1String(">=")) {
            ok = project >= limit;
            text = QStringLiteral("%1 %2 = %3 (goal >= %4)").arg(projectRow, what).arg(project, 0, 'g', 4).arg(limit);
        } else {
            const double ratio = project / reference;
            ok = rule == QLatin1String("ratio>=") ? ratio >= limit : ratio <= limit;
            text = QStringLiteral("%1 %2 = %3, %4 = %5, ratio %6 (goal %7 %8)")
                       .arg(projectRow, what)
                       .arg(project, 0, 'g', 4)
                       .arg(referenceRow)
                       .arg(reference, 0, 'g', 4)
                       .arg(ratio, 0, 'f', 3)
                       .arg(rule.mid(5), QString::number(limit));
        }
        out << goal << ": " << text << (ok ? "  met\n" : "  NOT MET\n");
        if (ok)
            ++met;
    }
    out << met << " of " << total << " goals met\n";
    return 0;
}

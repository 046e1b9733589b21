#include "base/logger.h"

#include "base/platform.h"

#include <QDateTime>
#include <QDir>
#include <QLoggingCategory>
#include <QSettings>
#include <cstdio>

uint32_t effectiveLogSizeLimit(uint32_t requested)
{
    return requested < kMinLogSizeLimit ? kDefaultLogSizeLimit : requested;
}

QString loggingRulesFromIni(const QString& iniPath)
{
    if (iniPath.isEmpty())
        return QString();
    QString rules = QStringLiteral("qt.widgets.painting.info=false\nqt.widgets.painting.warning=true");
    QSettings ini(iniPath, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("Logging Configuration"));
    for (const QString& key : ini.childKeys()) {
        if (key == QLatin1String("LOG_ROOM_MESSAGING_ROOMS")) // a room-messaging switch, not a rule
            continue;
        const QString value = ini.value(key).toString();
        if (value.isEmpty())
            continue;
        if (!rules.isEmpty())
            rules += QLatin1Char('\n');
        rules += key + QLatin1Char('=') + value;
    }
    return rules;
}

void applyLoggingConfiguration(const QString& iniPath)
{
    if (iniPath.isEmpty())
        return;
    QLoggingCategory::setFilterRules(loggingRulesFromIni(iniPath));
}

LogFileWriter::~LogFileWriter()
{
    close();
}

QString LogFileWriter::fileNameFor(const QString& directory, const QString& prefix, const QDateTime& localTime)
{
    const QString time
        = localTime.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")).replace(QLatin1Char(':'), QLatin1Char('-'));
    if (prefix.isEmpty())
        return directory + time + QLatin1String("_log.txt");
    return directory + QLatin1String("Palvek_") + prefix + QLatin1Char('_') + time + QLatin1String("_log.txt");
}

QByteArray LogFileWriter::toLatin1Text(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const uint c : text.toUcs4())
        bytes.append(c <= 0xFF ? char(c) : '?');
    return bytes;
}

void LogFileWriter::open(const QString& directory, const QString& prefix)
{
    m_enabled = true;
    m_directory = directory;
    m_prefix = prefix;
    openNewFile();
}

bool LogFileWriter::tryOpen(const QString& name)
{
    m_fileName = name;
    m_file.setFileName(name);
    return m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly);
}

void LogFileWriter::openNewFile()
{
    close();
    m_toStdout = false;
    if (tryOpen(makeUniqueFileName(fileNameFor(m_directory, m_prefix, QDateTime::currentDateTime()))))
        return;
    const QString home = userBaseDirectory();
    QDir().mkpath(home);
    if (tryOpen(makeUniqueFileName(home + QLatin1Char('/') + m_prefix + QLatin1String("_log.txt"))))
        return;
    std::printf("FAILED to open log file \"%s\"\n", m_fileName.toLocal8Bit().constData());
    std::fflush(stdout);
    m_toStdout = true;
}

void LogFileWriter::writeBytes(const QByteArray& bytes)
{
    if (m_file.isOpen()) {
        m_file.write(bytes);
        m_file.flush(); // a crash keeps everything logged before it
    } else if (m_toStdout) {
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fflush(stdout);
    }
}

void LogFileWriter::writeLine(const QString& line)
{
    if (!m_enabled)
        return;
    if (m_file.isOpen() && m_file.size() > m_sizeLimit)
        openNewFile();
    writeBytes(toLatin1Text(line));
}

void LogFileWriter::writeBlock(const QStringList& lines)
{
    if (!m_enabled)
        return;
    QByteArray bytes("\r\n");
    for (const QString& line : lines)
        bytes += toLatin1Text(line) + "\r\n";
    writeBytes(bytes);
}

void LogFileWriter::close()
{
    if (m_file.isOpen())
        m_file.close();
}

#pragma once
// Texts the user sees for server error and notification codes, and the web links of the client.
#include <QMap>
#include <QString>
#include <QStringList>

// Link tables, key to address. The server's table (filled from the manager's client-URL answer) is
// consulted before the built-in one, which initDefaultClientUrls rebuilds from gBaseUrl.
extern QMap<QString, QString> g_serverClientUrls;
extern QMap<QString, QString> g_defaultClientUrls;

// The message of a server error code; never empty.
QString errorText(int code);
// The message of a server notification code with its arguments in place of %1, %2 and %3.
QString notificationText(int code, const QStringList& args);

// Rebuilds the built-in link table from the current gBaseUrl and gIsVessra.
void initDefaultClientUrls(int clientType);
// The product's public web address, for a web base address nobody set.
QString builtInPublicWebAddress();
// The address of a link key: the server's table, else the built-in one, else gBaseUrl.
QString clientUrl(const QString& key);
// The same with every "{0}" replaced by arg; empty when neither table has the key.
QString clientUrlArg(const QString& key, const QString& arg);

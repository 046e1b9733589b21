#pragma once
// Remembered secrets (the sign-on password, the proxy password, the device tokens) live in the desktop's
// secret store: the Secret Service of GNOME Keyring or KeePassXC, or KWallet, through QtKeychain, under
// the product's name and a key made of the manager server, the account and the setting's name. Where no
// secret store answers, a secret goes into the settings store under its setting's name, enciphered with
// the install's own key and a fresh nonce (base/storedCipher.h); without such a key it is not written at
// all (secretNotKept). A value an older client left there (under the built-in key, or in the clear) is
// read once and moved, and the old one removed.
//
// The keychain's jobs run on a thread of their own; answers come back to the GUI thread as queued calls.
// Nothing waits for them: a flow that needs a secret asks for it (request, whenLoaded) and goes on when it
// has its answer. A read that gets no answer within kSecretReadBoundMs (a keyring's unlock prompt left
// open) is answered from the settings store, and the keychain is not asked again in this process.
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

class QThread;
class QTimer;
class KeychainWorker;
struct KeychainRequest;

constexpr int kSecretReadBoundMs = 20000;
constexpr unsigned long kSecretThreadStopWaitMs = 1000;

struct SecretName {
    // Its key in group "Settings": where older clients kept it, and where it goes without a secret store.
    QString settingsKey;
    // The manager server it belongs to; empty for a secret of the install (the proxy password).
    QString server;
    // The account it belongs to; empty for the install's and the device's secrets.
    QString account;

    // Its key in the secret store.
    QString id() const;
};

// What a settings value holds (openSettingsSecret).
enum class StoredSecretForm { None, Current, Old, Clear, Unreadable };
struct StoredSecret {
    QString text;
    StoredSecretForm form = StoredSecretForm::None;
};
// Reads a secret's settings value: this install's form, the older clients' form, or clear text.
StoredSecret openSettingsSecret(const QVariant& stored);

class SecretStore : public QObject {
    Q_OBJECT

public:
    enum class Keychain { Unknown, Answers, Silent };

    // Made by the first call; it lives on the application's thread.
    static SecretStore& instance();
    // The service name in the secret store: the product's.
    static QString serviceName();
    ~SecretStore() override;

    // GUI thread. Starts reading the secret unless it is known or being read.
    void request(const SecretName& name);
    // GUI thread. done runs on the GUI thread once every named secret has its answer (at once when they
    // all have), unless context is gone by then.
    void whenLoaded(const QList<SecretName>& names, QObject* context, std::function<void()> done);
    // Any thread.
    bool isLoaded(const SecretName& name) const;
    // Any thread: the secret as read or last stored; empty while it is not known.
    QString value(const SecretName& name) const;
    // GUI thread. An empty value removes the secret.
    void store(const SecretName& name, const QString& value);
    void remove(const SecretName& name);

    Keychain keychain() const { return m_keychain; }
    // Keychain jobs not answered yet (writes that land later among them).
    int pendingJobs() const { return int(m_pending.size()); }
    // Ends the keychain thread; what is still being written goes into the settings store. Run at exit.
    void shutdown();

    // Tests: forget what was read and what the keychain answered, as a new process would.
    void forgetLoaded();
    // Tests: the reads still waiting get the answer of a passed bound.
    void expireReadsForTest();

signals:
    void loaded(const QString& id);
    void jobAnswered();
    // Once in the process's life: a secret to be remembered could not be kept (no secret store answers
    // and the install has no key of its own to encipher it with), and so nothing of it was written.
    void secretNotKept();

private:
    struct Entry {
        SecretName name;
        QString value;
        bool loaded = false;
        uint64_t generation = 0;
    };
    struct Waiter {
        QStringList ids;
        QPointer<QObject> context;
        bool hasContext = false;
        std::function<void()> done;
    };
    struct Pending {
        std::unique_ptr<KeychainRequest> request;
        QTimer* bound = nullptr;
        bool abandoned = false;
    };

    SecretStore();
    void followInstall();
    void onAnswered(KeychainRequest* request);
    int startJob(int kind, const SecretName& name, const QString& value, uint64_t generation, bool bounded);
    void expire(int requestId);
    void answerRead(const QString& id, bool keychainAnswered, const QString& keychainValue);
    // error: a QKeychain::Error
    void finishWrite(const KeychainRequest& request, int error);
    void setLoaded(Entry& entry, const QString& value);
    void notifyWaiters();
    // replacing: the value takes the place of whatever the settings held (removed when it cannot be kept).
    void writeSettingsForm(const SecretName& name, const QString& value, bool replacing = true);
    void removeSettingsForm(const SecretName& name);
    bool useKeychain() const { return m_keychain != Keychain::Silent && !m_shutDown; }

    mutable std::mutex m_mutex; // m_entries, for readers on other threads
    QHash<QString, Entry> m_entries;
    std::vector<Waiter> m_waiters;
    std::unordered_map<int, Pending> m_pending;
    int m_nextRequestId = 1;
    Keychain m_keychain = Keychain::Unknown;
    bool m_shutDown = false;
    bool m_toldNotKept = false;
    QString m_install;
    QThread* m_thread = nullptr;
    KeychainWorker* m_worker = nullptr;
};

// The proxy password: a secret of the install, the same for both proxies and every server. Any thread may
// read it once it is loaded; the manager link's connection waits for that (VClientManager::connectToMgr).
constexpr const char* kProxyAuthPasswordKey = "ProxyAuthPassword";
SecretName proxyPasswordSecret();
// GUI thread; an empty password removes it.
void storeProxyPassword(const QString& password);
QString storedProxyPassword();

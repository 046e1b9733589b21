#include "base/secretStore.h"

#include "base/globals.h"
#include "base/log.h"
#include "base/platform.h"
#include "base/storedCipher.h"
#include "base/tsanAnnotations.h"
#include "base/userPrefs.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <qt5keychain/keychain.h>

namespace {
const char* const kSettingsGroup = "Settings";

enum JobKind { kReadJob, kWriteJob, kEraseJob };

SecretStore* gStore = nullptr;

void shutdownStore()
{
    if (gStore)
        gStore->shutdown();
}

QString detached(const QString& text)
{
    return QString(text.constData(), text.size());
}

// What a log line may say about a secret: only its name.
QString described(const SecretName& name)
{
    return name.settingsKey + (name.account.isEmpty() ? QString() : QStringLiteral(" of an account"));
}
} // namespace

// One keychain job; written by the GUI thread before it is handed over, answered by the keychain thread.
struct KeychainRequest {
    int id = 0;
    int kind = kReadJob;
    QString service;
    QString entryId;
    SecretName name;
    QString value;
    uint64_t generation = 0;
    // The answer.
    QKeychain::Error error = QKeychain::NoError;
    QString text;
};

// A request crossing between the GUI and the keychain thread inside a queued call. Qt copies the value in
// the sending thread and the receiver reads it through Qt's own uninstrumented queue: every copy is marked
// handed over once made and taken over before it is read (base/tsanAnnotations.h), which also orders what
// the sender wrote into the request before it sent it.
class KeychainHandle {
public:
    KeychainHandle() = default;
    explicit KeychainHandle(KeychainRequest* request)
        : m_request(request)
    {
        tsanHandOver(request);
        tsanHandOver(this);
    }
    KeychainHandle(const KeychainHandle& other)
        : m_request(other.get())
    {
        tsanHandOver(this);
    }
    KeychainHandle& operator=(const KeychainHandle& other)
    {
        tsanTakeOver(this);
        m_request = other.get();
        tsanHandOver(this);
        return *this;
    }
    ~KeychainHandle() { tsanTakeOver(this); }

    KeychainRequest* get() const
    {
        tsanTakeOver(this);
        if (m_request)
            tsanTakeOver(m_request);
        return m_request;
    }

private:
    KeychainRequest* m_request = nullptr;
};
Q_DECLARE_METATYPE(KeychainHandle)

// Lives in the keychain thread: QtKeychain's jobs and their D-Bus traffic run there.
class KeychainWorker : public QObject {
    Q_OBJECT

public slots:
    void run(const KeychainHandle& handle)
    {
        KeychainRequest* request = handle.get();
        // QtKeychain keeps copies of what it is given and frees them in this thread, with reference counts
        // of Qt's own; the request's strings stay the request's (detached), so each side frees only its own.
        const QString service = detached(request->service);
        QKeychain::Job* job = nullptr;
        if (request->kind == kReadJob) {
            job = new QKeychain::ReadPasswordJob(service, this);
        } else if (request->kind == kWriteJob) {
            auto* write = new QKeychain::WritePasswordJob(service, this);
            write->setTextData(detached(request->value));
            job = write;
        } else {
            job = new QKeychain::DeletePasswordJob(service, this);
        }
        job->setAutoDelete(true);
        job->setInsecureFallback(false);
        job->setKey(detached(request->entryId));
        connect(job, &QKeychain::Job::finished, this, [this, request](QKeychain::Job* done) {
            request->error = done->error();
            if (request->kind == kReadJob && done->error() == QKeychain::NoError)
                request->text = detached(static_cast<QKeychain::ReadPasswordJob*>(done)->textData());
            else if (done->error() != QKeychain::NoError)
                request->text = detached(done->errorString());
            emit answered(KeychainHandle(request));
        });
        job->start();
    }

signals:
    void answered(const KeychainHandle& handle);
};

// The keychain thread marks its end, so whoever saw it end may delete what it used.
class KeychainThread : public QThread {
protected:
    void run() override
    {
        exec();
        tsanHandOver(this);
    }
};

QString SecretName::id() const
{
    QStringList parts;
    for (const QString* part : { &server, &account, &settingsKey })
        if (!part->isEmpty())
            parts << *part;
    return parts.join(QLatin1Char('/'));
}

StoredSecret openSettingsSecret(const QVariant& stored)
{
    StoredSecret result;
    if (!stored.isValid())
        return result;
    if (stored.type() == QVariant::ByteArray) {
        const QByteArray bytes = stored.toByteArray();
        if (bytes.isEmpty())
            return result;
        result.text = decryptStoredString(bytes);
        if (!result.text.isEmpty()) {
            result.form = StoredSecretForm::Current;
            return result;
        }
        result.text = decryptOldStoredString(bytes);
        result.form = result.text.isEmpty() ? StoredSecretForm::Unreadable : StoredSecretForm::Old;
        return result;
    }
    // Older clients left the device token in the clear.
    result.text = stored.toString().trimmed();
    if (!result.text.isEmpty())
        result.form = StoredSecretForm::Clear;
    return result;
}

SecretStore& SecretStore::instance()
{
    static SecretStore* store = [] {
        auto* made = new SecretStore();
        gStore = made;
        qAddPostRoutine(shutdownStore);
        return made;
    }();
    return *store;
}

QString SecretStore::serviceName()
{
    return gProductName;
}

SecretStore::SecretStore()
{
    qRegisterMetaType<KeychainHandle>();
    if (QCoreApplication::instance() && thread() != QCoreApplication::instance()->thread())
        moveToThread(QCoreApplication::instance()->thread());
}

// The application's end shuts it down before (qAddPostRoutine); the store lives to the process's end.
SecretStore::~SecretStore()
{
    shutdown();
}

bool SecretStore::isLoaded(const SecretName& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_entries.constFind(name.id());
    return it != m_entries.constEnd() && it->loaded;
}

QString SecretStore::value(const SecretName& name) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = m_entries.constFind(name.id());
    return it != m_entries.constEnd() ? it->value : QString();
}

void SecretStore::followInstall()
{
    // What was read belongs to one data directory (its settings file and key): another product name or
    // home is another install.
    const QString install = userBaseDirectory() + QLatin1Char('\n') + gProductName;
    if (install == m_install)
        return;
    if (!m_install.isEmpty())
        forgetLoaded();
    m_install = install;
}

void SecretStore::request(const SecretName& name)
{
    followInstall();
    const QString id = name.id();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_entries.contains(id))
            return;
        Entry entry;
        entry.name = name;
        m_entries.insert(id, entry);
    }
    if (!useKeychain()) {
        answerRead(id, false, QString());
        return;
    }
    startJob(kReadJob, name, QString(), 0, true);
}

void SecretStore::whenLoaded(const QList<SecretName>& names, QObject* context, std::function<void()> done)
{
    Waiter waiter;
    for (const SecretName& name : names) {
        request(name);
        if (!isLoaded(name))
            waiter.ids << name.id();
    }
    if (waiter.ids.isEmpty()) {
        done();
        return;
    }
    waiter.context = context;
    waiter.hasContext = context != nullptr;
    waiter.done = std::move(done);
    m_waiters.push_back(std::move(waiter));
}

void SecretStore::store(const SecretName& name, const QString& value)
{
    followInstall();
    const QString text = value.trimmed();
    if (text.isEmpty()) {
        remove(name);
        return;
    }
    uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Entry& entry = m_entries[name.id()];
        entry.name = name;
        generation = ++entry.generation; // a read or write still on its way no longer counts
        setLoaded(entry, text);
    }
    if (useKeychain())
        startJob(kWriteJob, name, text, generation, true);
    else
        writeSettingsForm(name, text);
    notifyWaiters();
}

void SecretStore::remove(const SecretName& name)
{
    followInstall();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Entry& entry = m_entries[name.id()];
        entry.name = name;
        ++entry.generation;
        setLoaded(entry, QString());
    }
    removeSettingsForm(name);
    // Asked even when the keychain was silent so far: a copy an earlier run put there must not come back.
    if (!m_shutDown)
        startJob(kEraseJob, name, QString(), 0, false);
    notifyWaiters();
}

int SecretStore::startJob(int kind, const SecretName& name, const QString& value, uint64_t generation, bool bounded)
{
    if (!m_thread) {
        m_thread = new KeychainThread();
        m_thread->setObjectName(QStringLiteral("keychain"));
        m_worker = new KeychainWorker();
        m_worker->moveToThread(m_thread);
        connect(
            m_worker, &KeychainWorker::answered, this,
            [this](const KeychainHandle& handle) { onAnswered(handle.get()); }, Qt::QueuedConnection);
        m_thread->start();
    }
    auto request = std::make_unique<KeychainRequest>();
    request->id = m_nextRequestId++;
    request->kind = kind;
    request->service = serviceName();
    request->entryId = name.id();
    request->name = name;
    request->value = value;
    request->generation = generation;
    KeychainRequest* raw = request.get();
    Pending& pending = m_pending[raw->id];
    pending.request = std::move(request);
    if (bounded) {
        pending.bound = new QTimer(this);
        pending.bound->setSingleShot(true);
        const int id = raw->id;
        connect(pending.bound, &QTimer::timeout, this, [this, id] { expire(id); });
        pending.bound->start(kSecretReadBoundMs);
    }
    QMetaObject::invokeMethod(m_worker, "run", Qt::QueuedConnection, Q_ARG(KeychainHandle, KeychainHandle(raw)));
    return raw->id;
}

void SecretStore::onAnswered(KeychainRequest* answered)
{
    const auto it = m_pending.find(answered->id);
    if (it == m_pending.end())
        return;
    Pending pending = std::move(it->second);
    m_pending.erase(it);
    if (pending.bound)
        pending.bound->deleteLater();
    emit jobAnswered();
    if (pending.abandoned)
        return;
    const KeychainRequest& r = *pending.request;
    // "Not found" is an answer too: the store is there and holds nothing under the name.
    const bool answeredAtAll = r.error == QKeychain::NoError || r.error == QKeychain::EntryNotFound;
    if (r.kind == kReadJob) {
        if (!answeredAtAll)
            VLOG << "Secret store did not answer (" << r.text << "); secrets stay in the settings file";
        answerRead(r.entryId, answeredAtAll, r.error == QKeychain::NoError ? r.text : QString());
        return;
    }
    if (r.kind == kWriteJob) {
        if (!answeredAtAll)
            VLOG << "Secret store refused " << described(r.name) << " (" << r.text << ")";
        finishWrite(r, r.error);
    }
}

void SecretStore::expire(int requestId)
{
    const auto it = m_pending.find(requestId);
    if (it == m_pending.end() || it->second.abandoned)
        return;
    Pending& pending = it->second;
    // The keychain thread still holds the request: it is freed when its late answer comes.
    pending.abandoned = true;
    if (pending.bound) {
        pending.bound->deleteLater();
        pending.bound = nullptr;
    }
    const KeychainRequest& r = *pending.request;
    VLOG << "Secret store gave no answer in " << int32_t(kSecretReadBoundMs) << " ms";
    if (r.kind == kReadJob)
        answerRead(r.entryId, false, QString());
    else if (r.kind == kWriteJob)
        finishWrite(r, QKeychain::OtherError); // the answer fields are still the keychain thread's
}

void SecretStore::expireReadsForTest()
{
    std::vector<int> ids;
    for (const auto& p : m_pending)
        if (!p.second.abandoned && p.second.bound)
            ids.push_back(p.first);
    for (int id : ids)
        expire(id);
}

void SecretStore::answerRead(const QString& id, bool keychainAnswered, const QString& keychainValue)
{
    SecretName name;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_entries.find(id);
        if (it == m_entries.end() || it->loaded)
            return; // stored or removed meanwhile: that is newer
        name = it->name;
    }
    if (keychainAnswered)
        m_keychain = Keychain::Answers;
    else if (!m_shutDown)
        m_keychain = Keychain::Silent;

    PVQSettings settings;
    settings.beginGroup(QLatin1String(kSettingsGroup));
    const StoredSecret stored = openSettingsSecret(settings.value(name.settingsKey));
    settings.endGroup();

    // A value in the settings file is newer than the keychain's: one that reached the keychain is removed
    // from the file.
    const bool inFile = !stored.text.isEmpty();
    const QString value = inFile ? stored.text : keychainValue;
    uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Entry& entry = m_entries[id];
        generation = entry.generation;
        setLoaded(entry, value);
    }
    if (inFile && stored.form != StoredSecretForm::Current)
        VLOG << "Moving " << described(name) << " out of its older stored form";
    if (inFile && keychainAnswered)
        startJob(kWriteJob, name, value, generation, true);
    else if (keychainAnswered && stored.form == StoredSecretForm::Unreadable)
        removeSettingsForm(name); // another install's, or damaged: of no use to anyone
    else if (inFile && stored.form != StoredSecretForm::Current)
        writeSettingsForm(name, value, false);
    emit loaded(id);
    notifyWaiters();
}

void SecretStore::finishWrite(const KeychainRequest& r, int error)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_entries.constFind(r.entryId);
        if (it == m_entries.constEnd() || it->generation != r.generation)
            return; // stored again or removed since
    }
    if (error == QKeychain::NoError) {
        m_keychain = Keychain::Answers;
        removeSettingsForm(r.name);
        return;
    }
    if (error != QKeychain::AccessDeniedByUser && error != QKeychain::AccessDenied)
        m_keychain = Keychain::Silent;
    writeSettingsForm(r.name, r.value);
}

void SecretStore::setLoaded(Entry& entry, const QString& value)
{
    entry.value = value;
    entry.loaded = true;
}

void SecretStore::notifyWaiters()
{
    std::vector<Waiter> ready;
    for (auto it = m_waiters.begin(); it != m_waiters.end();) {
        bool all = true;
        for (const QString& id : it->ids) {
            std::lock_guard<std::mutex> lock(m_mutex);
            const auto e = m_entries.constFind(id);
            if (e == m_entries.constEnd() || !e->loaded) {
                all = false;
                break;
            }
        }
        const bool gone = it->hasContext && !it->context;
        if (all || gone) {
            if (!gone)
                ready.push_back(std::move(*it));
            it = m_waiters.erase(it);
        } else {
            ++it;
        }
    }
    for (Waiter& w : ready)
        if (!w.hasContext || w.context)
            w.done();
}

void SecretStore::writeSettingsForm(const SecretName& name, const QString& value, bool replacing)
{
    std::unique_ptr<QByteArray> sealed(encryptStoredString(value));
    if (!sealed) {
        // Never the clear text, nor a key every install shares, in its place. A value being moved out of
        // an older form stays as it was: nothing better can take its place.
        VLOG << "Could not encipher " << described(name) << "; it is not stored";
        if (!replacing)
            return;
        removeSettingsForm(name);
        if (!m_toldNotKept) {
            m_toldNotKept = true;
            emit secretNotKept();
        }
        return;
    }
    PVQSettings settings;
    settings.beginGroup(QLatin1String(kSettingsGroup));
    settings.setValue(name.settingsKey, *sealed);
    settings.endGroup();
}

void SecretStore::removeSettingsForm(const SecretName& name)
{
    PVQSettings settings;
    settings.beginGroup(QLatin1String(kSettingsGroup));
    settings.remove(name.settingsKey);
    settings.endGroup();
}

void SecretStore::forgetLoaded()
{
    for (auto& p : m_pending) {
        p.second.abandoned = true;
        if (p.second.bound) {
            p.second.bound->deleteLater();
            p.second.bound = nullptr;
        }
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_entries.clear();
    }
    m_waiters.clear();
    m_keychain = Keychain::Unknown;
}

void SecretStore::shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    // Writes the keychain has not confirmed go into the settings file, so nothing remembered is lost.
    std::vector<int> writes;
    for (const auto& p : m_pending)
        if (!p.second.abandoned && p.second.request->kind == kWriteJob)
            writes.push_back(p.first);
    for (int id : writes)
        expire(id);
    if (!m_thread)
        return;
    m_thread->quit();
    if (!m_thread->wait(kSecretThreadStopWaitMs)) {
        VLOG << "Keychain thread did not end in " << int32_t(kSecretThreadStopWaitMs) << " ms";
        return; // left with what it holds
    }
    tsanTakeOver(m_thread);
    delete m_worker;
    m_worker = nullptr;
    delete m_thread;
    m_thread = nullptr;
    m_pending.clear();
}

SecretName proxyPasswordSecret()
{
    return { QLatin1String(kProxyAuthPasswordKey), QString(), QString() };
}

void storeProxyPassword(const QString& password)
{
    SecretStore::instance().store(proxyPasswordSecret(), password);
}

QString storedProxyPassword()
{
    return SecretStore::instance().value(proxyPasswordSecret());
}

#include "secretStore.moc"

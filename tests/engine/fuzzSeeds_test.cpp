// Seeds of the fuzz targets for the media link's datagrams, the socket read paths, the files a user or
// another program hands the client and the settings readers (see tests/support/fuzzSeeds.h). Each seed
// is built here from the formats the code itself writes, so the targets start from inputs that reach
// past the first checks.
#include "base/objMsg.h"
#include "engine/linkKeys.h"
#include "fuzz/fuzzInput.h"
#include "protocol/opcodes.h"
#include "store/cache.h"
#include "store/dbItem.h"
#include "support/fuzzSeeds.h"
#include "support/testGuid.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testsupport::filledGuid;

const QByteArray kSeedKey(kRoomKeyBytes, 'k'); // the fuzz targets' room key
const QByteArray kSecondSeedKey(kRoomKeyBytes, 'n');

QByteArray bytesOf(ObjMsg* msg)
{
    const QByteArray out(reinterpret_cast<const char*>(msg->buffer()), msg->end());
    msg->release();
    return out;
}

ObjMsg* ping()
{
    auto* m = new ObjMsg(OP_PING);
    m->writeIPv4(0x7f000001);
    m->writeUShort(4000);
    return m;
}

ObjMsg* roomMessage(uint16_t opcode, const QByteArray& body)
{
    auto* m = new ObjMsg(opcode);
    m->writeBytes(body.constData(), int32_t(body.size()));
    return m;
}

// Messages sealed one after another under one key, as a link sends them.
QList<QByteArray> sealedRun(const QByteArray& key, const QList<ObjMsg*>& messages)
{
    LinkKeys keys;
    keys.addKey(key);
    QList<QByteArray> out;
    for (ObjMsg* m : messages) {
        keys.seal(m);
        out.append(bytesOf(m));
    }
    return out;
}

QByteArray plain(ObjMsg* m)
{
    m->finalize();
    return bytesOf(m);
}

QByteArray withSwitch(char first, const QByteArray& rest)
{
    return QByteArray(1, first) + rest;
}

// The files of the content cache, as a cache with its disk store on writes them.
struct CacheFiles {
    QByteArray data;
    QByteArray item;
};

CacheFiles cacheFiles()
{
    fuzzinput::useSeedStoredValueKey();
    QTemporaryDir dir;
    Cache cache;
    cache.enableDiskCache(dir.path() + QLatin1Char('/'));
    const Guid dataId = filledGuid(0x3d);
    const Guid itemId = filledGuid(0x1e);
    DBData block(dataId, 2, "cached bytes", 12);
    EXPECT_TRUE(cache.writeDataFile(&block));
    DBSubItem sub(filledGuid(0x2f), itemId, 9, 2, "file sub-item", 13, filledGuid(0x4a), 12);
    cache.addSubItem(&sub, false, false);
    CacheFiles out;
    QFile data(cache.cacheFilePath(dataId, false));
    QFile item(cache.cacheFilePath(itemId, false));
    EXPECT_TRUE(data.open(QIODevice::ReadOnly) && item.open(QIODevice::ReadOnly));
    out.data = data.readAll();
    out.item = item.readAll();
    return out;
}

const char* const kSeedCertificate = "-----BEGIN CERTIFICATE-----\n"
                                     "MIIBkjCCATmgAwIBAgIUTDGD3Zd+KWvdQnVMmHD/xcKv4QYwCgYIKoZIzj0EAwIw\n"
                                     "HjEcMBoGA1UEAwwTUGFsdmVrIEZ1enogU2VlZCBDQTAgFw0yNjEyMTcwMzI5Mjda\n"
                                     "GA8yMTI2MTEyMzAzMjkyN1owHjEcMBoGA1UEAwwTUGFsdmVrIEZ1enogU2VlZCBD\n"
                                     "QTBZMBMGByqGSM49AgEGCCqGSM49AwEHA0IABAfFXRpQfzickdz6XMQ0F7H+3Uyk\n"
                                     "i+mFURINul/wvpROTt5JC7plXDPpkjYHodO7IMCgWTxXKcDAxFhztRXnwGajUzBR\n"
                                     "MB0GA1UdDgQWBBTbyxVnZsxH9X7NBihglJo7G7bkTDAfBgNVHSMEGDAWgBTbyxVn\n"
                                     "ZsxH9X7NBihglJo7G7bkTDAPBgNVHRMBAf8EBTADAQH/MAoGCCqGSM49BAMCA0cA\n"
                                     "MEQCIHNXlQkrjrv/v67HIYnhOC/WpSYrONdSbrg1ssVgFj5EAiAvYdDwrHhXDAmG\n"
                                     "wk45Ixv1eUpvwPYqHsvCJEIos/20nw==\n"
                                     "-----END CERTIFICATE-----\n";

QByteArray records(const QList<QByteArray>& parts)
{
    return fuzzinput::recordsOf(parts);
}

} // namespace

TEST(FuzzSeeds, UdpDatagrams)
{
    const QList<QByteArray> run = sealedRun(kSeedKey,
        { ping(), new ObjMsg(OP_KEEPALIVE), roomMessage(31, "media"), roomMessage(31, "after a loss"),
            roomMessage(31, "next") });
    ASSERT_EQ(run.size(), 5);
    const QByteArray forged = QByteArray::fromHex("000000141f00219a7bc0ffee0011223344556677");
    checkFuzzSeeds(QStringLiteral("udpSocket"),
        {
            { "ping-answered", withSwitch(1, records({ run[0] })) },
            { "ping-not-answered", withSwitch(0, records({ run[0], run[1] })) },
            { "stream-in-order", withSwitch(1, records({ run[0], run[1], run[2], run[3], run[4] })) },
            { "stream-with-a-loss", withSwitch(1, records({ run[0], run[1], run[3], run[4] })) },
            { "stream-reordered", withSwitch(1, records({ run[0], run[2], run[1], run[3] })) },
            { "forged-between", withSwitch(1, records({ run[0], forged, run[1], run[2] })) },
            { "second-key", withSwitch(2, records(sealedRun(kSecondSeedKey, { roomMessage(31, "rotated") }))) },
            { "too-short", withSwitch(0, records({ QByteArray("\x00\x01\x02", 3) })) },
        });
}

TEST(FuzzSeeds, SocketReadPaths)
{
    const QByteArray frames = plain(roomMessage(31, "one")) + plain(new ObjMsg(OP_KEEPALIVE));
    const QList<QByteArray> tcp
        = sealedRun(kSeedKey, { new ObjMsg(OP_IS_VALID_LINK), roomMessage(31, "over tcp"), roomMessage(32, "x") });
    QByteArray garbageFrames;
    for (int i = 0; i < 7; ++i)
        garbageFrames += QByteArray::fromHex("000000000c") + QByteArray(7, char(0x40 + i));
    checkFuzzSeeds(QStringLiteral("socketRead"),
        {
            { "plain-frames", withSwitch(0, frames + plain(roomMessage(33, "cut")).left(9)) },
            { "plain-huge-length", withSwitch(0, QByteArray::fromHex("007fffffff0001")) },
            { "tcp-sealed", withSwitch(1, tcp[0] + tcp[1] + tcp[2]) },
            { "tcp-bad-messages", withSwitch(1, garbageFrames) },
            { "link-plain", withSwitch(2, plain(new ObjMsg(OP_IS_VALID_LINK)) + frames) },
            { "link-zero-length", withSwitch(2, QByteArray::fromHex("00000000000001")) },
        });
}

TEST(FuzzSeeds, FilesHandedToTheClient)
{
    const CacheFiles files = cacheFiles();
    ASSERT_FALSE(files.data.isEmpty());
    ASSERT_FALSE(files.item.isEmpty());
    QByteArray damaged = files.data;
    damaged[damaged.size() - 1] = char(damaged[damaged.size() - 1] ^ 0x5a);
    const QByteArray edition = "[General]\nProductName=Palvek Fuzz\nCompanyName=Ostrel\nIMServer=mgr.example.test\n"
                               "BaseURL=https://example.test/\nPALVEK_logfile_SIZELIMIT=5000000\nIs_Vessra=true\n"
                               "AllowUDP=false\nVideoAnalyticsServer=va.example.test\nVideoAnalyticsServerPort=9\n";
    checkFuzzSeeds(QStringLiteral("configFiles"),
        {
            { "edition", withSwitch(0, records({ edition })) },
            { "edition-broken", withSwitch(0, records({ "[General\nProductName\n=\n\xff\xfe" })) },
            { "logging",
                withSwitch(1, records({ "[Logging Configuration]\n*.debug=true\ncontent.download=false\n" })) },
            { "private-ca",
                withSwitch(2,
                    records({ "[General]\nUsingPalvekPrivateCert=true\nPrivateServerName=meet.example.test\n",
                        kSeedCertificate })) },
            { "private-ca-absolute-path",
                withSwitch(2, records({ "[General]\nPrivateCACertificates=/nonexistent/ca.pem\n", "" })) },
            { "cache-data", withSwitch(3, records({ files.data })) },
            { "cache-data-damaged", withSwitch(3, records({ damaged })) },
            { "cache-item", withSwitch(4, records({ files.item })) },
        });
}

TEST(FuzzSeeds, SettingsReaders)
{
    const QByteArray store
        = "[General]\nFileCacheVersion=12.13.0.0749\n"
          "[Settings]\nautoDiscoverConx=false\nHttpsProxyName=proxy.example.test\nHttpsProxyPort=3128\n"
          "SocksProxyName=socks.example.test\nSocksProxyPort=1080\nProxyAuthName=user\n"
          "ProxyAuthPassword=@ByteArray(\\x1\\x2\\x3\\x4)\nlastProxyName=last.example.test\n"
          "lastProxyPort=8080\nlastProxyType=3\nrecordDevice=mic\nmicVolume=90\nplayDevice=spk\n"
          "spkrVolume=70\nvideo_device=cam\nmicrophone_list=a, b\ntwovideos=true\nlang=es\n"
          "useQtAudio=true\nhd_video=1\nFlip_Camera_Vertically=true\n"
          // secrets as older clients left them: under the built-in key, and in the clear
          "validation=@ByteArray(\\xca\\xe2R\\xbb\\x8eUyzj<)\nhardwareToken=legacy-token\n"
          "deviceToken=@ByteArray(\\x2\\x1\\x2\\x3\\x4\\x5\\x6\\x7\\x8\\x9\\xa\\xb\\xc\\xd)\n";
    checkFuzzSeeds(QStringLiteral("settings"),
        {
            { "store", records({ store, "12.13.0.0749", "10.5.0.0401" }) },
            { "old-cache-version", records({ "[General]\nFileCacheVersion=10.4.9.9999\n", "9.99.0.0", "1.2.3" }) },
            { "odd-values",
                records({ "[Settings]\nmicVolume=loud\nHttpsProxyPort=-1\nlastProxyType=99\n", "x.y.z.w",
                    "18446744073709551616.0.0.0" }) },
        });
}

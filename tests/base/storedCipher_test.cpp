/*
 * Checks how short texts such as passwords are enciphered for storage and read back under a key
 * belonging to this install. encryptStoredString trims the text and returns a marker byte, a nonce
 * and the enciphered rest; decryptStoredString opens that form and gives empty text when it
 * cannot. The key is shared by the whole process: it comes from a key file, setStoredValueKey can
 * put another in its place, and resetStoredValueKey drops it so that the next use goes back to the
 * file. decryptOldStoredString handles the separate form that older clients stored.
 */
#include "base/storedCipher.h"

#include "base/globals.h"
#include "base/secure.h"
#include "support/secretService.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <memory>

namespace {

// Takes ownership of the array encryptStoredString allocates. The pointer is null when there is no
// key to encipher with, so callers test it before using it.
std::unique_ptr<QByteArray> seal(const QString& text)
{
    return std::unique_ptr<QByteArray>(encryptStoredString(text));
}

class StoredCipher : public ::testing::Test {
protected:
    // A test may have set a key of its own; without the reset the next test would go on using it.
    void TearDown() override { resetStoredValueKey(); }
};

} // namespace

TEST_F(StoredCipher, RoundTripsTrimmedText)
{
    // Blanks, tabs and line breaks go from both ends, while the blank inside "pass word" stays.
    // The text with umlauts is split into two literals because a hex escape takes in every hex
    // digit after it, so "\x9f" followed directly by "e" would be read as one number.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        { "secret", "secret" },
        { " pass word ", "pass word" },
        { "\t\r\nline\n", "line" },
        { "Gr\xc3\xb6\xc3\x9f"
          "e \xe2\x82\xac",
            "Gr\xc3\xb6\xc3\x9f"
            "e \xe2\x82\xac" },
        { "", "" },
        { " \t \n", "" },
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const auto sealed = seal(text);
        ASSERT_TRUE(sealed) << c.text;
        // marker, the value's 8-byte nonce, the 4-byte check word, the text
        EXPECT_EQ(sealed->size(), QString::fromUtf8(c.expected).toUtf8().size() + 13) << c.text;
        EXPECT_EQ(sealed->at(0), '\x02') << c.text;
        // Every byte array contains the empty one, so the search for clear text makes sense just
        // for texts that are not empty.
        if (*c.expected) {
            EXPECT_FALSE(sealed->contains(QByteArray(c.expected))) << "stored in the clear: " << c.text;
            EXPECT_EQ(decryptStoredString(*sealed), QString::fromUtf8(c.expected)) << c.text;
        } else {
            EXPECT_TRUE(decryptStoredString(*sealed).isEmpty());
        }
    }
}

TEST_F(StoredCipher, EveryValueHasANonceOfItsOwnUnderTheInstallKey)
{
    // The stored bytes are VCipher::encrypt under the install's key with the nonce stored before them.
    const QByteArray key = storedValueKey();
    // setKey below reads 32 bytes through a bare pointer, so the length has to be certain first.
    ASSERT_EQ(key.size(), kStoredValueKeyBytes);
    EXPECT_NE(key, QByteArray::fromHex("111a863f7de779a7a27f4f811cba9fb2b6884dde2bd1716c4ceb3c2f62b408b6"));
    const auto first = seal(QStringLiteral("  proxy-pass\n"));
    const auto second = seal(QStringLiteral("proxy-pass"));
    ASSERT_TRUE(first && second);
    // Both inputs trim to the same text, so the stored bytes differ because of the nonce alone.
    // With a repeated nonce, equal texts would be recognisable by their equal bytes.
    EXPECT_NE(first->mid(1, 8), second->mid(1, 8));
    EXPECT_NE(first->mid(9), second->mid(9));
    // The nonce is stored with its highest byte first: six zero bytes, then 01 and 02, would give
    // 258. The cast to uint8_t keeps a byte of 0x80 or more from being sign-extended over the bits
    // already gathered.
    uint64_t nonce = 0;
    for (int i = 1; i <= 8; ++i)
        nonce = (nonce << 8) | uint8_t(first->at(i));
    VCipher cipher;
    ASSERT_TRUE(cipher.setKey(reinterpret_cast<const uint8_t*>(key.constData()), 32, nonce));
    const QByteArray plain("proxy-pass");
    int32_t n = 0;
    // encrypt returns an array the caller must free with delete[] and puts its length in n: 4
    // bytes of check word and 10 of text here.
    uint8_t* expected = cipher.encrypt(reinterpret_cast<const uint8_t*>(plain.constData()), plain.size(), n);
    ASSERT_TRUE(expected);
    EXPECT_EQ(first->mid(9), QByteArray(reinterpret_cast<const char*>(expected), n));
    delete[] expected;
}

TEST_F(StoredCipher, TheInstallKeyIsMadeOnceInAnOwnerOnlyFile)
{
    // The first use of the key makes the file if there is none, so this call has to come before
    // the file is opened.
    const QByteArray key = storedValueKey();
    QFile file(installKeyPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << installKeyPath().toStdString();
    EXPECT_EQ(file.readAll(), key);
    // Masks out the owner's read and write bits. Whatever remains, for the group, for others or
    // for execution, fails the comparison.
    EXPECT_EQ(file.permissions()
            & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser),
        QFileDevice::Permissions());
    // Read again, not made again.
    resetStoredValueKey();
    // The reset dropped the key from memory, so an equal key must have come from the file. A new
    // one would make every value stored so far unreadable.
    EXPECT_EQ(storedValueKey(), key);
    // A key file others could read is made owner-only.
    ASSERT_TRUE(file.setPermissions(file.permissions() | QFileDevice::ReadOther | QFileDevice::ReadGroup));
    resetStoredValueKey();
    EXPECT_EQ(storedValueKey(), key);
    EXPECT_FALSE(QFile(installKeyPath()).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup));
}

TEST_F(StoredCipher, OlderClientsValuesAreReadUnderTheBuiltInKey)
{
    // Bytes an older client stored for "secret", under the key and nonce every install shared.
    const QByteArray old = QByteArray::fromHex("caf27d410695f73a1f50");
    // The old form has no marker and no nonce: 10 bytes for the 6 of "secret", where the present
    // form takes 19. Each reader refuses the other's form, as the next checks show.
    EXPECT_EQ(decryptOldStoredString(old), QStringLiteral("secret"));
    EXPECT_TRUE(decryptStoredString(old).isEmpty());
    EXPECT_TRUE(decryptOldStoredString(old.left(4)).isEmpty());
    const auto sealed = seal(QStringLiteral("secret"));
    ASSERT_TRUE(sealed);
    EXPECT_TRUE(decryptOldStoredString(*sealed).isEmpty());
}

TEST_F(StoredCipher, RefusesDamagedShortOrForeignData)
{
    const auto sealed = seal(QStringLiteral("hunter2"));
    ASSERT_TRUE(sealed);
    // Flips one bit in each of the 20 bytes in turn, so marker, nonce, check word and text are all
    // covered.
    for (int i = 0; i < sealed->size(); ++i) {
        QByteArray damaged = *sealed;
        damaged[i] = char(damaged[i] ^ 0x01);
        EXPECT_EQ(decryptStoredString(damaged), QString()) << "byte " << i;
    }
    EXPECT_EQ(decryptStoredString(QByteArray()), QString());
    // The first 13 bytes are the marker, the nonce and the check word of a text that is no longer
    // there.
    EXPECT_EQ(decryptStoredString(sealed->left(13)), QString());
    EXPECT_EQ(decryptStoredString(QByteArray("plain text")), QString());

    // Under another key the value cannot be read.
    ASSERT_TRUE(setStoredValueKey(QByteArray(32, '\x5a'), 7));
    EXPECT_EQ(decryptStoredString(*sealed), QString());
    const auto other = seal(QStringLiteral("hunter2"));
    ASSERT_TRUE(other);
    EXPECT_EQ(decryptStoredString(*other), QStringLiteral("hunter2"));
    // Goes back to the install's key, so the first value can be read again and the one made under
    // the other key cannot.
    resetStoredValueKey();
    EXPECT_EQ(decryptStoredString(*sealed), QStringLiteral("hunter2"));
    EXPECT_EQ(decryptStoredString(*other), QString());
}

TEST_F(StoredCipher, KeySettingIsChecked)
{
    const QByteArray before = storedValueKey();
    const uint64_t nonceBefore = storedValueNonce();
    // A key one byte too short or too long, or a nonce above the limit, is refused as a whole: the
    // key and the nonce in use both stay as they were.
    EXPECT_FALSE(setStoredValueKey(QByteArray(31, 'k'), 1));
    EXPECT_FALSE(setStoredValueKey(QByteArray(33, 'k'), 1));
    EXPECT_FALSE(setStoredValueKey(QByteArray(32, 'k'), kMaxStoredValueNonce + 1));
    EXPECT_EQ(storedValueKey(), before);
    EXPECT_EQ(storedValueNonce(), nonceBefore);
    // The limit itself is still accepted, and asking for the nonce afterwards does not use it up.
    EXPECT_TRUE(setStoredValueKey(QByteArray(32, 'k'), kMaxStoredValueNonce));
    EXPECT_EQ(storedValueKey(), QByteArray(32, 'k'));
    EXPECT_EQ(storedValueNonce(), kMaxStoredValueNonce);
}

// With no data directory there is no key of the install's: nothing is enciphered or deciphered, under the
// key built into every copy least of all, and the cache gets no cipher.
TEST_F(StoredCipher, WithoutAnInstallKeyNothingIsEncipheredOrDeciphered)
{
    // Made while the install's key is still available, to show later that the value cannot be read
    // without it.
    const auto before = seal(QStringLiteral("hunter2"));
    ASSERT_TRUE(before);
    const QString home = testsupport::useFreshHome();
    ASSERT_FALSE(home.isEmpty());
    // An ordinary file takes the name of the data directory, so the directory, and the key file in
    // it, cannot be made.
    QFile blocker(home + QStringLiteral("/.ostrel") + gProductName.toLower());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Without this the key loaded earlier would still be in memory and the blocked directory would
    // go unnoticed.
    resetStoredValueKey();

    EXPECT_FALSE(useInstallKey());
    EXPECT_TRUE(storedValueKey().isEmpty());
    EXPECT_FALSE(seal(QStringLiteral("hunter2")));
    // Even empty text gives null here, whereas with a key it gives 13 bytes, so null means failure
    // and not an empty value.
    EXPECT_FALSE(seal(QString()));
    VCipher cache;
    EXPECT_FALSE(initStoredValueCipher(cache));
    EXPECT_TRUE(decryptStoredString(*before).isEmpty());
    // The same bytes the build's key would have made for this install read as nothing either.
    ASSERT_TRUE(setStoredValueKey(
        QByteArray::fromHex("111a863f7de779a7a27f4f811cba9fb2b6884dde2bd1716c4ceb3c2f62b408b6"), 0x4c2d));
    const auto underBuiltIn = seal(QStringLiteral("hunter2"));
    ASSERT_TRUE(underBuiltIn);
    resetStoredValueKey();
    EXPECT_TRUE(decryptStoredString(*underBuiltIn).isEmpty());
    // Older clients' values are still read, to be moved once a key can be made.
    EXPECT_EQ(decryptOldStoredString(QByteArray::fromHex("caf27d410695f73a1f50")), QStringLiteral("secret"));

    // Leaves a home directory without the blocking file, so that the tests after this one can get
    // a key again.
    ASSERT_FALSE(testsupport::useFreshHome().isEmpty());
}

TEST_F(StoredCipher, TextEndsAtFirstZeroByte)
{
    // The length 7 is passed because fromUtf8 would otherwise stop at the zero byte. Sealing keeps
    // all 7 bytes, as the size of 20 shows, and the text is cut when it is read.
    const auto sealed = seal(QString::fromUtf8("abc\0def", 7));
    ASSERT_TRUE(sealed);
    EXPECT_EQ(sealed->size(), 7 + 13);
    EXPECT_EQ(decryptStoredString(*sealed), QStringLiteral("abc"));
}

#include "base/storedCipher.h"

#include "base/secure.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <memory>

namespace {

std::unique_ptr<QByteArray> seal(const QString& text)
{
    return std::unique_ptr<QByteArray>(encryptStoredString(text));
}

class StoredCipher : public ::testing::Test {
protected:
    void TearDown() override { resetStoredValueKey(); }
};

} // namespace

TEST_F(StoredCipher, RoundTripsTrimmedText)
{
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
        EXPECT_EQ(sealed->size(), QString::fromUtf8(c.expected).toUtf8().size() + 4) << c.text;
        if (*c.expected)
            EXPECT_FALSE(sealed->contains(QByteArray(c.expected))) << "stored in the clear: " << c.text;
        EXPECT_EQ(decryptStoredString(*sealed), QString::fromUtf8(c.expected)) << c.text;
    }
}

TEST_F(StoredCipher, StoredFormatIsTheCipherOverUtf8)
{
    // The stored bytes are exactly VCipher::encrypt under the stored-value key, so values and cache files
    // written before stay readable.
    const QByteArray key = storedValueKey();
    ASSERT_EQ(key.size(), kStoredValueKeyBytes);
    EXPECT_LE(storedValueNonce(), kMaxStoredValueNonce);
    VCipher cipher;
    ASSERT_TRUE(cipher.setKey(reinterpret_cast<const uint8_t*>(key.constData()), 32, storedValueNonce()));
    const QByteArray plain("proxy-pass");
    int32_t n = 0;
    uint8_t* expected = cipher.encrypt(reinterpret_cast<const uint8_t*>(plain.constData()), plain.size(), n);
    ASSERT_TRUE(expected);
    const auto sealed = seal(QStringLiteral("  proxy-pass\n"));
    ASSERT_TRUE(sealed);
    EXPECT_EQ(*sealed, QByteArray(reinterpret_cast<const char*>(expected), n));
    delete[] expected;

    // A value stored by an earlier run under the default key.
    EXPECT_EQ(decryptStoredString(QByteArray::fromHex("cae252bb8e55797a6a3c")), QStringLiteral("secret"));
}

TEST_F(StoredCipher, RefusesDamagedShortOrForeignData)
{
    const auto sealed = seal(QStringLiteral("hunter2"));
    ASSERT_TRUE(sealed);
    for (int i = 0; i < sealed->size(); ++i) {
        QByteArray damaged = *sealed;
        damaged[i] = char(damaged[i] ^ 0x01);
        EXPECT_EQ(decryptStoredString(damaged), QString()) << "byte " << i;
    }
    EXPECT_EQ(decryptStoredString(QByteArray()), QString());
    EXPECT_EQ(decryptStoredString(sealed->left(4)), QString());
    EXPECT_EQ(decryptStoredString(QByteArray("plain text")), QString());

    // Under another key the old value cannot be read.
    ASSERT_TRUE(setStoredValueKey(QByteArray(32, '\x5a'), 7));
    EXPECT_EQ(decryptStoredString(*sealed), QString());
    const auto other = seal(QStringLiteral("hunter2"));
    ASSERT_TRUE(other);
    EXPECT_NE(*other, *sealed);
    EXPECT_EQ(decryptStoredString(*other), QStringLiteral("hunter2"));
    resetStoredValueKey();
    EXPECT_EQ(decryptStoredString(*sealed), QStringLiteral("hunter2"));
}

TEST_F(StoredCipher, KeySettingIsChecked)
{
    const QByteArray before = storedValueKey();
    const uint64_t nonceBefore = storedValueNonce();
    EXPECT_FALSE(setStoredValueKey(QByteArray(31, 'k'), 1));
    EXPECT_FALSE(setStoredValueKey(QByteArray(33, 'k'), 1));
    EXPECT_FALSE(setStoredValueKey(QByteArray(32, 'k'), kMaxStoredValueNonce + 1));
    EXPECT_EQ(storedValueKey(), before);
    EXPECT_EQ(storedValueNonce(), nonceBefore);
    EXPECT_TRUE(setStoredValueKey(QByteArray(32, 'k'), kMaxStoredValueNonce));
    EXPECT_EQ(storedValueKey(), QByteArray(32, 'k'));
    EXPECT_EQ(storedValueNonce(), kMaxStoredValueNonce);
}

TEST_F(StoredCipher, TextEndsAtFirstZeroByte)
{
    const auto sealed = seal(QString::fromUtf8("abc\0def", 7));
    ASSERT_TRUE(sealed);
    EXPECT_EQ(sealed->size(), 7 + 4);
    EXPECT_EQ(decryptStoredString(*sealed), QStringLiteral("abc"));
}

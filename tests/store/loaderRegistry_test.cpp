/*
 * Checks a registry that finds a loader object by type name or by numeric code. A
 * default-constructed registry already holds the built-in loaders, so the tests that register more
 * build their own and leave the one from instance() unchanged. Each registration is judged twice:
 * by the text it logs and by what both lookups return afterwards.
 */
#include "store/loaderRegistry.h"

#include "jsonTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct RegisteredType {
    const char* name;
    quint16 code;
};

const RegisteredType kRegistered[] = {
    { "Survey.ContentType.Palvek", 13 },
    { "Timer.ContentType.Palvek", 12 },
    { "URL.ContentType.Palvek", 25 },
    { "Profile.ContentType.Palvek", 26 },
    { "ListResp.ContentType.Palvek", 16411 },
    { "ListItem.ContentType.Palvek", 24599 },
    { "List.ContentType.Palvek", 27 },
    { "TableHeader.ContentType.Palvek", 16412 },
    { "TableCell.ContentType.Palvek", 24604 },
    { "Table.ContentType.Palvek", 28 },
    { "Directory.ContentType.Palvek", 2989 },
};

class TestLoader : public TransportLoader {
public:
    TestLoader(const char* name, quint16 code)
        : m_name(name)
        , m_code(code)
    {
    }
    const char* typeName() const override { return m_name; }
    quint16 typeCode() const override { return m_code; }
    Transportable* load(TransportReader&) const override { return nullptr; }

private:
    const char* m_name;
    quint16 m_code;
};

} // namespace

TEST(LoaderRegistry, HoldsTheElevenRegisteredTypesByNameAndCode)
{
    const LoaderRegistry& registry = LoaderRegistry::instance();
    for (const RegisteredType& type : kRegistered) {
        SCOPED_TRACE(type.name);
        TransportLoader* byName = registry.findByName(type.name);
        ASSERT_NE(byName, nullptr);
        EXPECT_STREQ(byName->typeName(), type.name);
        EXPECT_EQ(byName->typeCode(), type.code);
        // Comparing pointers proves that both lookups lead to the same loader object, not to two
        // that look alike.
        EXPECT_EQ(registry.findByCode(type.code), byName);
    }
    EXPECT_EQ(&LoaderRegistry::instance(), &registry);
}

TEST(LoaderRegistry, UnregisteredAndMiscasedNamesAndCodesAreNotFound)
{
    const LoaderRegistry& registry = LoaderRegistry::instance();
    EXPECT_EQ(registry.findByName("Urls.ContentType.Palvek"), nullptr);
    EXPECT_EQ(registry.findByName("HostedVideo.ContentType.Palvek"), nullptr);
    // Same letters as the registered URL name but in lower case: name lookup is case-sensitive.
    EXPECT_EQ(registry.findByName("url.contenttype.palvek"), nullptr);
    EXPECT_EQ(registry.findByName(""), nullptr);
    EXPECT_EQ(registry.findByName(nullptr), nullptr);
    EXPECT_EQ(registry.findByCode(19), nullptr);
    EXPECT_EQ(registry.findByCode(31), nullptr);
    // 0x601B is 24603, one below the registered TableCell code 24604, so a near miss must not
    // match.
    EXPECT_EQ(registry.findByCode(0x601B), nullptr);
}

TEST(LoaderRegistry, DuplicateCodeIsLoggedAndLeftOut)
{
    LoaderRegistry registry;
    TransportLoader* list = registry.findByCode(27);
    ASSERT_NE(list, nullptr);
    TestLoader extra("Extra.ContentType.Palvek", 27);
    // Capture starts right before the registration, so the exact comparison below sees one message
    // from that call and no earlier output.
    LogCapture log;
    registry.registerLoader(extra);
    EXPECT_EQ(log.messages(),
        QStringList { "Duplicate Transportable code.  Only one loader for type(27) is allowed!   Loader "
                      "registration failed." });
    // The name was free and only the code clashed, yet the name must not be found either: a
    // refused loader is entered under neither key.
    EXPECT_EQ(registry.findByName("Extra.ContentType.Palvek"), nullptr);
    EXPECT_EQ(registry.findByCode(27), list);
}

TEST(LoaderRegistry, DuplicateNameAndCodeReportsOnlyTheName)
{
    LoaderRegistry registry;
    TransportLoader* list = registry.findByName("List.ContentType.Palvek");
    // Both keys clash here. The single expected message is about the name, so a name clash ends
    // the registration before the code is reported.
    TestLoader again("List.ContentType.Palvek", 27);
    LogCapture log;
    registry.registerLoader(again);
    EXPECT_EQ(log.messages(),
        QStringList { "Duplicate Transportable name.   Only one loader for \"List.ContentType.Palvek\" is "
                      "allowed!   Loader registration failed." });
    EXPECT_EQ(registry.findByName("List.ContentType.Palvek"), list);
    EXPECT_EQ(registry.findByCode(27), list);
}

TEST(LoaderRegistry, NewNameAndCodeAreAdded)
{
    LoaderRegistry registry;
    TestLoader extra("Extra.ContentType.Palvek", 4000);
    LogCapture log;
    registry.registerLoader(extra);
    EXPECT_TRUE(log.messages().isEmpty());
    EXPECT_EQ(registry.findByName("Extra.ContentType.Palvek"), &extra);
    EXPECT_EQ(registry.findByCode(4000), &extra);
}

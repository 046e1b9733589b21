/*
 * Fills two maps, by type name and by type code, with the loaders of the item types, and answers
 * lookups from them. The constructor registers the loaders in a fixed order through
 * registerLoader, so on a clash the earlier line wins. An unknown name or code gives null, which
 * callers must handle.
 */
#include "store/loaderRegistry.h"

#include "base/log.h"
#include "store/jsonCollabItems.h"
#include "store/jsonItems.h"
#include "store/urlItem.h"

LoaderRegistry& LoaderRegistry::instance()
{
    // Built on the first call; C++ guarantees that concurrent first calls construct it once.
    static LoaderRegistry registry;
    return registry;
}

LoaderRegistry::LoaderRegistry()
{
    registerLoader(SurveyItem::typeLoader());
    registerLoader(TimerItem::typeLoader());
    registerLoader(JsonURL::typeLoader());
    registerLoader(UrlItem::typeLoader());
    registerLoader(JsonProfile::typeLoader());
    registerLoader(JsonListResp::typeLoader());
    registerLoader(JsonListItem::typeLoader());
    registerLoader(JsonList::typeLoader());
    registerLoader(JsonTableHeader::typeLoader());
    registerLoader(JsonTableCell::typeLoader());
    registerLoader(JsonTable::typeLoader());
    registerLoader(JsonDirectory::typeLoader());
}

void LoaderRegistry::registerLoader(TransportLoader& loader)
{
    const QString name = QString::fromUtf8(loader.typeName());
    const quint16 code = loader.typeCode();
    // Both checks come before either insert, so a refused loader enters neither map and the two
    // maps hold the same loaders.
    if (m_byName.contains(name)) {
        VLOG << "Duplicate Transportable name.   Only one loader for \"" << name
             << "\" is allowed!   Loader registration failed.";
        return;
    }
    if (m_byCode.contains(code)) {
        VLOG << "Duplicate Transportable code.  Only one loader for type(" << uint32_t(code)
             << ") is allowed!   Loader registration failed.";
        return;
    }
    m_byName.insert(name, &loader);
    m_byCode.insert(code, &loader);
}

TransportLoader* LoaderRegistry::findByCode(quint16 code) const
{
    return m_byCode.value(code, nullptr);
}

TransportLoader* LoaderRegistry::findByName(const char* typeName) const
{
    if (!typeName)
        return nullptr;
    return m_byName.value(QString::fromUtf8(typeName), nullptr);
}

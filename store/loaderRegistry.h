#pragma once
// Finds the loader of a structured item type by its type name or type code.
#include "store/transportable.h"

#include <QMap>
#include <QString>

// The lookup interface a reader is given.
class TransportableLoaderRegistry {
public:
    virtual TransportLoader* findByCode(quint16 code) const = 0;
    virtual TransportLoader* findByName(const char* typeName) const = 0;

protected:
    ~TransportableLoaderRegistry() = default;
};

class LoaderRegistry : public TransportableLoaderRegistry {
public:
    // The process-wide registry, filled with every registered item type on first use.
    static LoaderRegistry& instance();

    LoaderRegistry();
    LoaderRegistry(const LoaderRegistry&) = delete;
    LoaderRegistry& operator=(const LoaderRegistry&) = delete;

    // A repeated name or code is logged and the loader left out; the earlier one stays.
    void registerLoader(TransportLoader& loader);

    TransportLoader* findByCode(quint16 code) const override;
    // Exact, case-sensitive; the name is UTF-8.
    TransportLoader* findByName(const char* typeName) const override;

private:
    // The loaders are function-local statics; none of them is owned here.
    QMap<QString, TransportLoader*> m_byName;
    QMap<quint16, TransportLoader*> m_byCode;
};
